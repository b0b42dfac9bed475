// CPanelService: the host's "QGUI_Panel009", the tree of panels. It keeps one
// record per live panel handle of the UI system: parent, children in drawing
// order (sorted by z position, equal ones in the order they came), position
// relative to the parent (a popup's is on the screen), size and minimum size,
// insets, visibility, enabled state, popup flag and input enables. Clip
// rectangles are the panel's screen rectangle cut by each ancestor's; a popup
// is cut by the screen only. Calls that answer for the panel itself go to its
// qgui::IClientPanel.
#pragma once

#include "interfaces/iqguipanel.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class CPanelService final : public IQGuiPanel
{
public:
	void Init(HPanel panel, qgui::IClientPanel *pClientPanel) override;

	void SetPos(HPanel panel, int x, int y) override;
	void GetPos(HPanel panel, int &x, int &y) override;
	void SetSize(HPanel panel, int wide, int tall) override;
	void GetSize(HPanel panel, int &wide, int &tall) override;
	void SetMinimumSize(HPanel panel, int wide, int tall) override;
	void GetMinimumSize(HPanel panel, int &wide, int &tall) override;
	void SetZPos(HPanel panel, int z) override;
	int GetZPos(HPanel panel) override;
	void GetAbsPos(HPanel panel, int &x, int &y) override;
	void GetClipRect(HPanel panel, int &x0, int &y0, int &x1, int &y1) override;
	void SetInset(HPanel panel, int left, int top, int right, int bottom) override;
	void GetInset(HPanel panel, int &left, int &top, int &right, int &bottom) override;

	void SetVisible(HPanel panel, bool bState) override;
	bool IsVisible(HPanel panel) override;
	void SetEnabled(HPanel panel, bool bState) override;
	bool IsEnabled(HPanel panel) override;
	void SetKeyBoardInputEnabled(HPanel panel, bool bState) override;
	bool IsKeyBoardInputEnabled(HPanel panel) override;
	void SetMouseInputEnabled(HPanel panel, bool bState) override;
	bool IsMouseInputEnabled(HPanel panel) override;
	bool IsPopup(HPanel panel) override;
	void SetPopup(HPanel panel, bool bState) override;

	void SetParent(HPanel panel, HPanel newParent) override;
	HPanel GetParent(HPanel panel) override;
	int GetChildCount(HPanel panel) override;
	HPanel GetChild(HPanel panel, int index) override;
	void MoveToFront(HPanel panel) override;
	void MoveToBack(HPanel panel) override;
	bool HasParent(HPanel panel, HPanel potentialParent) override;

	const char *GetName(HPanel panel) override;
	const char *GetClassName(HPanel panel) override;
	HScheme GetScheme(HPanel panel) override;
	bool IsProportional(HPanel panel) override;
	bool IsAutoDeleteSet(HPanel panel) override;
	void DeletePanel(HPanel panel) override;
	void Think(HPanel panel) override;
	void PaintTree(HPanel panel, bool bRepaint, bool bAllowForce) override;
	HPanel FindPanelAt(HPanel panel, int x, int y, bool bIncludePopups) override;
	bool RequestInfo(HPanel panel, KeyValues *pOutputData) override;
	bool RequestFocusPrev(HPanel panel, HPanel existing) override;
	bool RequestFocusNext(HPanel panel, HPanel existing) override;
	void SendMessage(HPanel panel, KeyValues *pParams, HPanel from) override;
	qgui::IClientPanel *Client(HPanel panel) override;
	qgui::Panel *GetPanel(HPanel panel, const char *pszModuleName) override;

	// The UI system's side: a handle it has just handed out gets a record
	// (visible, enabled, taking keyboard and mouse input, at 0, 0 with size 0, 0);
	// a freed one leaves the tree, its children left without a parent.
	void AddPanel(HPanel panel);
	void RemovePanel(HPanel panel);
	bool HasPanel(HPanel panel) const { return m_Panels.contains(panel); }
	// The live panels without a parent, in the order they were made.
	std::vector<HPanel> ParentlessPanels() const;

private:
	// A parent's children in drawing order. A child leaving is only marked (its
	// slot becomes 0), so deleting a panel of many children stays linear: slots
	// before m_nHead are gone, a removed child at either end is dropped at once,
	// and the marks between (m_nHoles, the lowest at m_nFirstHole) are closed up
	// once a read by index reaches them or a child is placed between the ends.
	// Every child knows its slot in the parent's list (m_nSlotInParent), which is
	// renumbered whenever slots move.
	struct PanelChildren
	{
		std::vector<HPanel> m_Slots;
		size_t m_nHead = 0;
		size_t m_nHoles = 0;
		size_t m_nFirstHole = 0;
	};

	struct PanelRecord
	{
		qgui::IClientPanel *m_pClient = nullptr;
		HPanel m_hParent = 0;
		PanelChildren m_Children;
		size_t m_nSlotInParent = 0;
		int m_nX = 0;
		int m_nY = 0;
		int m_nWide = 0;
		int m_nTall = 0;
		int m_nMinWide = 0;
		int m_nMinTall = 0;
		int m_nZ = 0;
		int m_nInsetLeft = 0;
		int m_nInsetTop = 0;
		int m_nInsetRight = 0;
		int m_nInsetBottom = 0;
		bool m_bVisible = true;
		bool m_bEnabled = true;
		bool m_bPopup = false;
		bool m_bKeyboardInput = true;
		bool m_bMouseInput = true;
	};

	PanelRecord *Find(HPanel panel);
	// Puts the child among the parent's children after every sibling of its z
	// position or lower (bFront), or before every sibling of its z or higher.
	void PlaceAmongSiblings(PanelRecord &parent, HPanel child, int z, bool bFront);
	void Unlink(PanelRecord &parent, HPanel child);
	static size_t LiveChildCount(const PanelChildren &children);
	// Gives the children from slot nFrom on their slots again after slots moved.
	void RenumberChildren(PanelChildren &children, size_t nFrom);
	// Closes the marks between the ends up, keeping the order.
	void CloseChildHoles(PanelChildren &children);
	// Drops the slots before the head as well: the live children start at slot 0.
	void DropRemovedHead(PanelChildren &children);

	std::unordered_map<HPanel, PanelRecord> m_Panels;
};

// The one panel service; GuiPanels() is the same object.
CPanelService &GuiPanelTree();
