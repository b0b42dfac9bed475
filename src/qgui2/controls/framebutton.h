// qgui::FrameButton: a button of a frame's title bar (minimise, maximise,
// minimise to tray, close). It draws in the title-button colours and borders,
// dims to its unfocused look while its frame does not hold the focus, and is
// pressed without taking the keyboard focus from the frame.
#pragma once

#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/button.h"

class IQGuiBorder;

namespace qgui
{
class FrameButton : public Button
{
public:
	FrameButton(Panel *pParent, const char *pszName, const char *pszText);

	using Button::GetBorder;

	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnMousePressed(MouseCode_t code) override;
	void PerformLayout() override;
	IQGuiBorder *GetBorder(bool bDepressed, bool bArmed, bool bSelected, bool bKeyFocus) override;

	// Added after the button's operations: every colour pair becomes the
	// unfocused colours when set, the normal ones otherwise.
	virtual void SetUnfocusedLook(bool bState);

	bool HasUnfocusedLook() const { return m_bUnfocusedLook; }

private:
	IQGuiBorder *m_pNormalBorder = nullptr;
	IQGuiBorder *m_pDepressedBorder = nullptr;
	IQGuiBorder *m_pUnfocusedBorder = nullptr;
	Color m_FgColor;
	Color m_BgColor;
	Color m_UnfocusedFgColor;
	Color m_UnfocusedBgColor;
	bool m_bUnfocusedLook = true;
};
} // namespace qgui
