// CNavProgress: the viewport panel "nav_progress", a small frame with a title,
// a line of text and a progress bar showing how far a long server task (the
// navigation mesh's generation) has come; the task sends "msg", "total" and
// "current". Laid out by "Resource/UI/NavProgress.res".
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"
#include "qgui2/controls/frame.h"

class IViewPort;

namespace qgui
{
class Label;
}

class CNavProgress : public qgui::Frame, public IViewPortPanel
{
public:
	explicit CNavProgress(IViewPort *pViewPort);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// The bar covers the sizer's share current / total.
	void PerformLayout() override;

	const char *GetName() override { return "nav_progress"; }
	// "msg" (text), "total" and "current" (integers); nothing for no data.
	void SetData(KeyValues *pData) override;
	void Reset() override {}
	void Update() override {}
	bool NeedsUpdate() override { return false; }
	bool HasInputElements() override { return true; }
	// The viewport's background comes and goes with the panel.
	void ShowPanel(bool bShow) override;
	HPanel GetPanelHandle() override { return qgui::Frame::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Frame::IsVisible(); }
	// The panel's own SetParent (a panel) stays in reach beside the viewport's (a handle).
	using qgui::Frame::SetParent;
	void SetParent(HPanel parent) override { SetParentHandle(parent); }

	// The text line shows the text; the total is kept at 1 or more and the
	// current value between 0 and the total.
	void SetProgress(const char *pszText, int nTotal, int nCurrent);
	int GetProgressTotal() const { return m_nProgressTotal; }
	int GetProgressCurrent() const { return m_nProgressCurrent; }

private:
	IViewPort *m_pViewPort;
	int m_nProgressTotal = 1;
	int m_nProgressCurrent = 0;
	qgui::Label *m_pTextLabel;
	qgui::Panel *m_pBarBorder;
	qgui::Panel *m_pBar;
	// Laid out by the resource file over the bar's whole length; never drawn.
	qgui::Panel *m_pBarSizer;
};
