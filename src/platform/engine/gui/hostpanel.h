// CHostPanel: a panel of the engine's own (the root panels, the test panel):
// the qgui::IClientPanel half of a handle the host makes itself. It paints its
// tree and finds the panel under a point as the UI library's panels do, at
// full alpha, without border or scheme; a focus request climbs to the parent;
// a change of screen size reaches the children, and a panel covering the old
// screen grows to the new one. Derived panels paint and take messages through
// the protected hooks.
#pragma once

#include "interfaces/iclientpanel.h"

#include <string>

class CHostPanel : public qgui::IClientPanel
{
public:
	// A new handle of the UI system, linked to this panel; at 0, 0 with size 0, 0.
	CHostPanel(const char *pszName, const char *pszClassName);
	virtual ~CHostPanel();
	CHostPanel(const CHostPanel &) = delete;
	CHostPanel &operator=(const CHostPanel &) = delete;

	HPanel GetPanelHandle() override { return m_hPanel; }
	void Think() override {}
	void ApplySchemeSettingsIfNeeded() override {}
	void PaintTree(bool bRepaint, bool bAllowForce) override;
	void Repaint() override;
	HPanel FindPanelAt(int x, int y, bool bIncludePopups) override;
	void GetInset(int &left, int &top, int &right, int &bottom) override;
	void GetClipRect(int &x0, int &y0, int &x1, int &y1) override;
	void OnChildAdded(HPanel) override {}
	void OnSizeChanged(int, int) override {}
	void OnFocusChanged(HPanel) override {}
	// "alpha" answers 255; other questions go to the parent.
	bool RequestInfo(KeyValues *pOutputData) override;
	void RequestFocus(int direction) override;
	bool RequestFocusPrev(HPanel existing) override;
	bool RequestFocusNext(HPanel existing) override;
	void OnMessage(KeyValues *pParams, HPanel from) override;
	HPanel GetCurrentKeyFocus() override { return 0; }
	int GetTabPosition() override { return 0; }
	const char *GetName() override { return m_Name.c_str(); }
	const char *GetClassName() override { return m_ClassName.c_str(); }
	// The parent's scheme, or the scheme manager's default at the top.
	HScheme GetScheme() override;
	bool IsProportional() override { return false; }
	bool IsAutoDeleteSet() override { return true; }
	// Host panels are not the UI library's objects.
	void *QueryInterface(int) override { return nullptr; }
	qgui::Panel *GetPanel() override { return nullptr; }
	const char *GetModuleName() override { return "ENGINE"; }

	// Screen point inside the clip rectangle.
	bool IsWithin(int x, int y);

protected:
	// Between the surface's BeginPanelPaint and EndPanelPaint, without and then with insets.
	virtual void PaintBackground() {}
	virtual void Paint() {}
	// Each message first; true when the panel acted on it.
	virtual bool OnHostMessage(KeyValues *, HPanel) { return false; }
	// "OnRequestFocus": passed on to the parent.
	virtual void OnRequestFocus(HPanel subFocus, HPanel defaultPanel);
	// Sent to the parent at once; the message is deleted afterwards.
	void SendToParent(KeyValues *pMessage);

private:
	void OnScreenSizeChanged(int nOldWide, int nOldTall);

	HPanel m_hPanel;
	std::string m_Name;
	std::string m_ClassName;
	bool m_bNeedsRepaint = false;
};
