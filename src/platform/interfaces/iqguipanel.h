// IQGuiPanel, "QGUI_Panel009": the tree of panels. Each panel handle has a
// parent, children in drawing order (later ones on top), a position relative
// to its parent, a size and minimum size, a z position, insets, visibility,
// enabled state, a popup flag and its keyboard and mouse input enables. The
// calls that answer for the panel itself (its scheme, painting, hit test,
// messages) reach its qgui::IClientPanel. An unknown or freed handle is
// ignored and answers 0, false or nothing.
#pragma once

#include "interfaces/qguihandles.h"

class KeyValues;

namespace qgui
{
class IClientPanel;
class Panel;
} // namespace qgui

#define QGUI_PANEL_INTERFACE_VERSION "QGUI_Panel009"

class IQGuiPanel
{
public:
	// Links the handle to the panel whose operations the service then calls.
	virtual void Init(HPanel panel, qgui::IClientPanel *pClientPanel) = 0;

	virtual void SetPos(HPanel panel, int x, int y) = 0;
	virtual void GetPos(HPanel panel, int &x, int &y) = 0;
	// Tells the panel (OnSizeChanged) when its size changes.
	virtual void SetSize(HPanel panel, int wide, int tall) = 0;
	virtual void GetSize(HPanel panel, int &wide, int &tall) = 0;
	// SetSize keeps the size at least this large.
	virtual void SetMinimumSize(HPanel panel, int wide, int tall) = 0;
	virtual void GetMinimumSize(HPanel panel, int &wide, int &tall) = 0;
	// Children of one parent with higher z positions are drawn over lower ones.
	virtual void SetZPos(HPanel panel, int z) = 0;
	virtual int GetZPos(HPanel panel) = 0;
	// The panel's position on the screen.
	virtual void GetAbsPos(HPanel panel, int &x, int &y) = 0;
	// The panel's rectangle on the screen cut by its parents'.
	virtual void GetClipRect(HPanel panel, int &x0, int &y0, int &x1, int &y1) = 0;
	virtual void SetInset(HPanel panel, int left, int top, int right, int bottom) = 0;
	virtual void GetInset(HPanel panel, int &left, int &top, int &right, int &bottom) = 0;

	virtual void SetVisible(HPanel panel, bool bState) = 0;
	virtual bool IsVisible(HPanel panel) = 0;
	virtual void SetEnabled(HPanel panel, bool bState) = 0;
	virtual bool IsEnabled(HPanel panel) = 0;
	virtual void SetKeyBoardInputEnabled(HPanel panel, bool bState) = 0;
	virtual bool IsKeyBoardInputEnabled(HPanel panel) = 0;
	virtual void SetMouseInputEnabled(HPanel panel, bool bState) = 0;
	virtual bool IsMouseInputEnabled(HPanel panel) = 0;
	virtual bool IsPopup(HPanel panel) = 0;
	virtual void SetPopup(HPanel panel, bool bState) = 0;

	// Moves the panel in the tree (0 detaches it); the new parent hears of it
	// through OnChildAdded. A panel never becomes its own ancestor.
	virtual void SetParent(HPanel panel, HPanel newParent) = 0;
	virtual HPanel GetParent(HPanel panel) = 0;
	virtual int GetChildCount(HPanel panel) = 0;
	// 0 for an index out of range.
	virtual HPanel GetChild(HPanel panel, int index) = 0;
	// Last among its siblings (drawn on top).
	virtual void MoveToFront(HPanel panel) = 0;
	virtual void MoveToBack(HPanel panel) = 0;
	// Whether potentialParent is an ancestor of the panel.
	virtual bool HasParent(HPanel panel, HPanel potentialParent) = 0;

	// Through the panel's own operations.
	virtual const char *GetName(HPanel panel) = 0;
	virtual const char *GetClassName(HPanel panel) = 0;
	virtual HScheme GetScheme(HPanel panel) = 0;
	virtual bool IsProportional(HPanel panel) = 0;
	virtual bool IsAutoDeleteSet(HPanel panel) = 0;
	virtual void DeletePanel(HPanel panel) = 0;
	virtual void Think(HPanel panel) = 0;
	virtual void PaintTree(HPanel panel, bool bRepaint, bool bAllowForce) = 0;
	virtual HPanel FindPanelAt(HPanel panel, int x, int y, bool bIncludePopups) = 0;
	virtual bool RequestInfo(HPanel panel, KeyValues *pOutputData) = 0;
	virtual bool RequestFocusPrev(HPanel panel, HPanel existing) = 0;
	virtual bool RequestFocusNext(HPanel panel, HPanel existing) = 0;
	// Calls the panel's OnMessage at once; the caller keeps the message.
	virtual void SendMessage(HPanel panel, KeyValues *pParams, HPanel from) = 0;
	// The panel's code; null before Init.
	virtual qgui::IClientPanel *Client(HPanel panel) = 0;
	// The panel object when the handle's panel belongs to that module; else null.
	virtual qgui::Panel *GetPanel(HPanel panel, const char *pszModuleName) = 0;

protected:
	~IQGuiPanel() = default;
};
