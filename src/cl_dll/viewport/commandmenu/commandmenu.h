// CommandMenu: a pop-up menu built from a key-values file. Each entry becomes
// a row that runs a console command, switches a console variable between 0
// and 1 (with a check mark), opens a cascading submenu of the entry's own
// blocks, or is left to a derived class as a custom row; "rule" and
// "ruledata" keep an entry to one team or one map.
#pragma once

#include "qgui2/controls/menu.h"

#include <vector>

class IViewPort;
class KeyValues;

namespace qgui
{
class MenuItem;
}

class CommandMenu : public qgui::Menu
{
public:
	// Entries nest at most this deep below the top level.
	static constexpr int MAX_MENU_DEPTH = 100;

	CommandMenu(qgui::Panel *pParent, const char *pszName, IViewPort *pViewPort);
	~CommandMenu() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	// A chosen row's message is a copy of its entry: the variable toggled, the
	// command run or the custom row handled, then "CommandMenuClosed" to the parent.
	void OnMessage(KeyValues *pParams, HPanel from) override;
	// The records of the rows go with the rows.
	void DeleteAllItems() override;

	// Reads the file (path id "GAME") into a tree named after it and builds from it; false when it does not load.
	bool LoadFromFile(const char *pszFileName);
	// Adds the tree's blocks as entries, keeping a copy of the tree for
	// rebuilding; the team and map rules test the local player and the level of
	// now. False for no tree.
	bool LoadFromKeyValues(KeyValues *pKeys);
	// Every row deleted and the kept tree loaded again; false without one.
	bool RebuildMenu();
	// Hides the menu, forgets its rows and its tree, and marks it for deletion.
	void ClearMenu();
	// Check marks follow their variables; custom rows are updated by the derived class.
	void UpdateMenu();

	// Added after the menu's operations, in this order.
	// A row for an entry with "custom"; answers its item ID in the parent menu (0 here: no row).
	virtual int AddCustomItem(KeyValues *pEntry, qgui::Menu *pParentMenu);
	virtual void UpdateCustomItem(KeyValues *pEntry, qgui::MenuItem *pItem);
	virtual void OnCustomItem(KeyValues *pEntry);
	// True unless the rule is "team" or "map" and its data is not the current team or map.
	virtual bool CheckRules(const char *pszRule, const char *pszRuleData);

	IViewPort *GetViewPort() const { return m_pViewPort; }
	const char *GetCurrentTeam() const { return m_szCurrentTeam; }
	const char *GetCurrentMap() const { return m_szCurrentMap; }
	KeyValues *GetMenuKeys() const { return m_pMenuKeys; }
	// The rows made from entries, in the order made: the menu of each and its ID there.
	struct MenuRecord_t
	{
		qgui::Menu *m_pMenu;
		int m_nItemID;
	};
	const std::vector<MenuRecord_t> &GetMenuRecords() const { return m_MenuItems; }

private:
	// One entry at a depth below the top level; false once the depth is too great.
	bool LoadFromKeyValueInternal(KeyValues *pEntry, int nDepth);
	void ReleaseMenuKeys();

	IViewPort *m_pViewPort = nullptr;
	qgui::Menu *m_pCurrentMenu = nullptr;
	// Wide enough for any team number, so that a large one is never cut into another's.
	char m_szCurrentTeam[12] = {};
	char m_szCurrentMap[256] = {};
	KeyValues *m_pMenuKeys = nullptr;
	std::vector<qgui::Menu *> m_MenuStack;
	std::vector<MenuRecord_t> m_MenuItems;
};
