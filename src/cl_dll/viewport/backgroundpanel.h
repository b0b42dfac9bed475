// CBaseViewport::CBackGroundPanel: the viewport's full-screen backdrop behind
// dialog-like viewport panels. It covers the whole screen, takes its colour
// from the scheme and lets every mouse event pass to what lies under it.
#pragma once

#include "cl_dll/viewport/baseviewport.h"
#include "qgui2/controls/frame.h"

class CBaseViewport::CBackGroundPanel final : public qgui::Frame
{
public:
	// "ViewPortBackGround" in "ClientScheme": no title bar, neither movable nor sizable, proportional.
	explicit CBackGroundPanel(qgui::Panel *pParent);

	// Always the whole screen as the surface reports it.
	void PerformLayout() override;
	// The scheme's "ViewportBG"; no colour at all when the scheme lacks it.
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	// The frame's think, keeping the viewport colour against the frame's focus colours.
	void OnThink() override;
	void OnMousePressed(MouseCode_t) override {}
	// Never the panel under the cursor.
	HPanel FindPanelAt(int, int, bool) override { return 0; }

private:
	Color m_ViewportColor = Color(0, 0, 0, 0);
	// The frame shows its focus look again at the next think: after a scheme and when the focus moves.
	bool m_bFocusLookPending = true;
	bool m_bHadFocus = false;
	// The scheme has the frame fade to its focus colours.
	bool m_bFocusFades = false;
};
