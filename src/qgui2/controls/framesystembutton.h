// qgui::FrameSystemButton: the icon at the left of a frame's title bar. It
// opens the frame's system menu, closes the frame on a double click, shows
// its icon only while the frame holds the focus, and can be made to ignore
// clicks altogether.
#pragma once

#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/menubutton.h"

namespace qgui
{
class IImage;

class FrameSystemButton : public MenuButton
{
public:
	FrameSystemButton(Panel *pParent, const char *pszName);

	using Button::GetBorder;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void SetEnabled(bool bState) override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	// None: the button draws only its icon.
	IQGuiBorder *GetBorder(bool bDepressed, bool bArmed, bool bSelected, bool bKeyFocus) override;

	// Whether clicks reach the button at all.
	void SetResponsive(bool bState) { m_bResponsive = bState; }
	bool IsResponsive() const { return m_bResponsive; }

private:
	IImage *m_pIcon = nullptr;
	IImage *m_pDisabledIcon = nullptr;
	Color m_EnabledColor;
	Color m_DisabledColor;
	bool m_bResponsive = true;
};
} // namespace qgui
