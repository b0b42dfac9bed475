// qgui::IClientPanel: the program's half of a panel as the UI services call it:
// the panel service links each panel handle to one of these and calls its
// operations to make it think, paint, hit-test, take messages and answer
// questions. The services call these 27 operations by their place, so their
// order is fixed.
#pragma once

#include "interfaces/qguihandles.h"

class KeyValues;

namespace qgui
{
class Panel;

class IClientPanel
{
public:
	virtual HPanel GetPanelHandle() = 0;
	// Once a frame, visible or not.
	virtual void Think() = 0;
	virtual void ApplySchemeSettingsIfNeeded() = 0;
	// Paints the panel and its children (parents first).
	virtual void PaintTree(bool bRepaint, bool bAllowForce) = 0;
	virtual void Repaint() = 0;
	// The panel under the screen point in this subtree; 0 for none.
	virtual HPanel FindPanelAt(int x, int y, bool bIncludePopups) = 0;
	virtual void GetInset(int &left, int &top, int &right, int &bottom) = 0;
	// The panel's visible rectangle on the screen.
	virtual void GetClipRect(int &x0, int &y0, int &x1, int &y1) = 0;
	virtual void OnChildAdded(HPanel child) = 0;
	virtual void OnSizeChanged(int newWide, int newTall) = 0;
	virtual void OnFocusChanged(HPanel lost) = 0;
	virtual bool RequestInfo(KeyValues *pOutputData) = 0;
	virtual void RequestFocus(int direction) = 0;
	virtual bool RequestFocusPrev(HPanel existing) = 0;
	virtual bool RequestFocusNext(HPanel existing) = 0;
	// A message for the panel; the caller keeps the message.
	virtual void OnMessage(KeyValues *pParams, HPanel from) = 0;
	virtual HPanel GetCurrentKeyFocus() = 0;
	virtual int GetTabPosition() = 0;
	virtual const char *GetName() = 0;
	virtual const char *GetClassName() = 0;
	virtual HScheme GetScheme() = 0;
	virtual bool IsProportional() = 0;
	virtual bool IsAutoDeleteSet() = 0;
	// Deletes the panel object.
	virtual void DeletePanel() = 0;
	virtual void *QueryInterface(int id) = 0;
	virtual Panel *GetPanel() = 0;
	// The module the panel's code lives in ("CLIENT").
	virtual const char *GetModuleName() = 0;

protected:
	~IClientPanel() = default;
};
} // namespace qgui
