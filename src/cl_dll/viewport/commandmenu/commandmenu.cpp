/*
 * Builds a menu of commands, variable toggles and submenus from a key-values tree and acts on the
 * chosen rows. Loading keeps a copy of the tree, walks it recursively and records the menu and
 * item ID of each row, and UpdateMenu goes through those records to refresh the check marks.
 * Command and toggle rows in submenus also name this menu as their target, so OnMessage handles
 * them at every level.
 */
#include "cl_dll/viewport/commandmenu/commandmenu.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/viewport/levelbasename.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menuitem.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace commandmenu
{
// Whether the entry's key holds any text (cut to 255 characters, as the entries' action keys are read, it holds
// some just when it holds any).
bool HasText(KeyValues *pEntry, const char *pszKey)
{
	return pEntry->GetString(pszKey, "")[0] != '\0';
}

// A console variable by name: the engine's console when there is one, else the library's own list.
ConVar *FindConsoleVariable(const char *pszName)
{
	if (g_pCVar)
		return g_pCVar->FindVar(pszName);
	// This list holds commands as well as variables, so the cast is made only once the entry is
	// known not to be a command.
	ConCommandBase *pEntry = ConCommandBase::FindCommand(pszName);
	return pEntry && !pEntry->IsCommand() ? static_cast<ConVar *>(pEntry) : nullptr;
}
} // namespace commandmenu

CommandMenu::CommandMenu(qgui::Panel *pParent, const char *pszName, IViewPort *pViewPort)
	: qgui::Menu(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CommandMenu", "Menu");
		qgui::RegisterPanelAnimationMap("CommandMenu", "Menu");
		return true;
	}();
	(void)s_bRegistered;
	// Without a viewport the menu is not hidden here and has no current menu until
	// LoadFromKeyValues sets one.
	if (!pViewPort)
		return;
	m_pViewPort = pViewPort;
	SetVisible(false);
	m_pCurrentMenu = this;
}

CommandMenu::~CommandMenu()
{
	ReleaseMenuKeys();
}

qgui::PanelMessageMap *CommandMenu::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CommandMenu");
	return s_pMap;
}

qgui::PanelAnimationMap *CommandMenu::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CommandMenu");
	return s_pMap;
}

void CommandMenu::ReleaseMenuKeys()
{
	if (m_pMenuKeys)
		m_pMenuKeys->Destroy();
	// Resetting the pointer lets ClearMenu and later the destructor both call this without
	// destroying the tree twice.
	m_pMenuKeys = nullptr;
}

bool CommandMenu::LoadFromFile(const char *pszFileName)
{
	if (!pszFileName || !g_pFileSystem)
		return false;
	KeyValues *pKeys = new KeyValues(pszFileName);
	const bool bLoaded = pKeys->LoadFromFile(g_pFileSystem, pszFileName, "GAME") && LoadFromKeyValues(pKeys);
	// LoadFromKeyValues builds from its own copy, so the tree read from the file can go whether or
	// not loading succeeded.
	pKeys->Destroy();
	return bLoaded;
}

bool CommandMenu::LoadFromKeyValues(KeyValues *pKeys)
{
	if (!pKeys)
		return false;
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	// Kept as text because CheckRules compares it with the entry's string; without a local player
	// the team is "0".
	Q_snprintf(m_szCurrentTeam, sizeof(m_szCurrentTeam), "%i", pPlayer ? pPlayer->GetTeamNumber() : 0);
	LevelBaseName(m_szCurrentMap, sizeof(m_szCurrentMap));

	// RebuildMenu passes the kept tree itself, which is then used in place.
	if (pKeys != m_pMenuKeys)
	{
		// The given tree may be a block of the kept one: copy it before letting that go.
		KeyValues *pCopy = pKeys->DeepCopy();
		ReleaseMenuKeys();
		m_pMenuKeys = pCopy;
	}
	if (!m_pCurrentMenu)
		m_pCurrentMenu = this;
	for (KeyValues *pEntry = m_pMenuKeys->GetFirstBlock(); pEntry; pEntry = pEntry->GetNextBlock())
	{
		if (!LoadFromKeyValueInternal(pEntry, 0))
			return false;
	}
	UpdateMenu();
	return true;
}

bool CommandMenu::LoadFromKeyValueInternal(KeyValues *pEntry, int nDepth)
{
	// Top-level entries have depth 0, so an entry at depth 100 still loads and one at 101 is
	// refused.
	if (nDepth > MAX_MENU_DEPTH)
	{
		Msg("CommandMenu::LoadFromKeyValueInternal: depth > 100.\n");
		return false;
	}
	const char *pszLabel = pEntry->GetString("label", "");
	// Tested before the rules, so a custom entry reaches AddCustomItem whatever its "rule" says.
	if (commandmenu::HasText(pEntry, "custom"))
	{
		m_MenuItems.push_back({m_pCurrentMenu, AddCustomItem(pEntry, m_pCurrentMenu)});
		return true;
	}
	// An entry ruled out is skipped together with its child blocks, and that counts as success, so
	// loading goes on.
	if (!CheckRules(pEntry->GetString("rule", nullptr), pEntry->GetString("ruledata", nullptr)))
		return true;
	if (commandmenu::HasText(pEntry, "toggle"))
	{
		// The row's message is a copy of the entry, read by OnMessage, while its user data is the
		// entry itself, read by UpdateMenu.
		const int nItemID = m_pCurrentMenu->AddCheckableMenuItem(pszLabel, pEntry->DeepCopy(), this, pEntry);
		m_MenuItems.push_back({m_pCurrentMenu, nItemID});
		return true;
	}
	if (commandmenu::HasText(pEntry, "command"))
	{
		const int nItemID = m_pCurrentMenu->AddMenuItem(pszLabel, pEntry->DeepCopy(), this, pEntry);
		m_MenuItems.push_back({m_pCurrentMenu, nItemID});
		return true;
	}

	qgui::Menu *pSubMenu = new qgui::Menu(this, pEntry->GetString("name", ""));
	const int nItemID = m_pCurrentMenu->AddCascadingMenuItem(pszLabel, this, pSubMenu, pEntry);
	m_MenuItems.push_back({m_pCurrentMenu, nItemID});
	// The parent waits on the stack while the children fill the submenu. After the pop the entry's
	// next sibling lands in the parent again, however deep the cascade went.
	m_MenuStack.push_back(m_pCurrentMenu);
	m_pCurrentMenu = pSubMenu;
	// A child past the depth limit is left out with its message; its siblings still load.
	for (KeyValues *pChild = pEntry->GetFirstBlock(); pChild; pChild = pChild->GetNextBlock())
		LoadFromKeyValueInternal(pChild, nDepth + 1);
	m_pCurrentMenu = m_MenuStack.back();
	m_MenuStack.pop_back();
	return true;
}

bool CommandMenu::RebuildMenu()
{
	if (!m_pMenuKeys)
		return false;
	// Loading only appends rows, so the old ones have to go first or they would stay beside the
	// new.
	DeleteAllItems();
	return LoadFromKeyValues(m_pMenuKeys);
}

void CommandMenu::DeleteAllItems()
{
	m_MenuItems.clear();
	m_MenuStack.clear();
	m_pCurrentMenu = this;
	qgui::Menu::DeleteAllItems();
}

void CommandMenu::ClearMenu()
{
	SetVisible(false);
	m_MenuItems.clear();
	m_MenuStack.clear();
	MarkForDeletion();
	// With the tree gone, RebuildMenu returns false from here on.
	ReleaseMenuKeys();
}

void CommandMenu::UpdateMenu()
{
	for (const MenuRecord_t &record : m_MenuItems)
	{
		qgui::MenuItem *pItem = record.m_pMenu ? record.m_pMenu->GetMenuItem(record.m_nItemID) : nullptr;
		// A cascading row answers for its submenu's rows, which have records of their own.
		if (!pItem || pItem->HasMenu())
			continue;
		KeyValues *pEntry = pItem->GetUserData();
		if (!pEntry)
			continue;
		if (commandmenu::HasText(pEntry, "custom"))
		{
			UpdateCustomItem(pEntry, pItem);
		}
		else if (commandmenu::HasText(pEntry, "toggle"))
		{
			// A variable that is not found leaves the check mark as it was.
			if (ConVar *pVariable = commandmenu::FindConsoleVariable(pEntry->GetString("toggle")))
				record.m_pMenu->SetMenuItemChecked(record.m_nItemID, pVariable->GetFloat() != 0.0f);
		}
	}
}

int CommandMenu::AddCustomItem(KeyValues *, qgui::Menu *)
{
	return 0;
}

void CommandMenu::UpdateCustomItem(KeyValues *, qgui::MenuItem *)
{
}

void CommandMenu::OnCustomItem(KeyValues *)
{
}

bool CommandMenu::CheckRules(const char *pszRule, const char *pszRuleData)
{
	if (!pszRule || !pszRuleData)
		return true;
	// Both rules compare exact text: for team 2 the data "2" passes and "02" does not, and map
	// names must agree in letter case. An unknown rule lets the entry through.
	if (std::strcmp(pszRule, "team") == 0)
		return std::strcmp(pszRuleData, m_szCurrentTeam) == 0;
	if (std::strcmp(pszRule, "map") == 0)
		return std::strcmp(pszRuleData, m_szCurrentMap) == 0;
	return true;
}

void CommandMenu::OnMessage(KeyValues *pParams, HPanel from)
{
	if (!pParams)
		return;
	bool bActed = false;
	// The three keys are tested independently, so an entry with both "toggle" and "command"
	// becomes one checkable row that does both when chosen.
	if (commandmenu::HasText(pParams, "toggle"))
	{
		bActed = true;
		const char *pszName = pParams->GetString("toggle");
		// Any value other than zero counts as on: 0.5 becomes 0, and 0 becomes 1.
		if (ConVar *pVariable = commandmenu::FindConsoleVariable(pszName))
			pVariable->SetValue(pVariable->GetFloat() != 0.0f ? "0" : "1");
		else
			Msg("CommandComboBox::OnMessage: cvar %s not found.\n", pszName);
	}
	if (commandmenu::HasText(pParams, "command"))
	{
		bActed = true;
		if (g_pEngineClient)
			g_pEngineClient->ClientCmd(pParams->GetString("command"));
	}
	if (commandmenu::HasText(pParams, "custom"))
	{
		bActed = true;
		OnCustomItem(pParams);
	}
	// Sent once however many keys acted, and also when the variable to toggle was not found.
	if (bActed)
		PostMessage(GetParent(), new KeyValues("CommandMenuClosed"));
	qgui::Menu::OnMessage(pParams, from);
}
