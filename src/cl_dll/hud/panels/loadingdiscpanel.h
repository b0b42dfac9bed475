// CLoadingDiscPanel: one of the loading disc's panels, a small box centred on
// the screen over a half-dark background, laid out by
// "resource/LoadingDiscPanel.res", with one text label "LoadingLabel".
#pragma once

#include "cl_dll/hud/panels/screenpanelsetup.h"
#include "interfaces/qguihandles.h"
#include "qgui2/controls/editablepanel.h"

namespace qgui
{
class Label;
}

class CLoadingDiscPanel : public qgui::EditablePanel
{
public:
	explicit CLoadingDiscPanel(HPanel parent);

	static const char *GetPanelClassName() { return "CLoadingDiscPanel"; }
	static const char *GetPanelBaseClassName() { return "EditablePanel"; }

	qgui::PanelMessageMap *GetMessageMap() override { return ScreenPanelMessageMap<CLoadingDiscPanel>(); }
	qgui::PanelAnimationMap *GetAnimMap() override { return ScreenPanelAnimationMap<CLoadingDiscPanel>(); }
	void PaintBackground() override;

	// The label's text; a "#token" shows the token's localised text.
	void SetText(const char *pszText);
	qgui::Label *GetLabel() const { return m_pLabel; }

private:
	qgui::Label *m_pLabel = nullptr;
};
