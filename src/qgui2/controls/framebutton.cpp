/*
 * Keeps normal and unfocused colours and borders read from the scheme and picks between them by
 * one flag. SetUnfocusedLook copies the chosen colours into the button's default, armed and
 * depressed pairs, while GetBorder reads the flag at each call. The flag starts set, so a new
 * button looks unfocused until told otherwise.
 */
#include "qgui2/controls/framebutton.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/boundinterfaces.h"

namespace qgui
{
namespace framebuttonimpl
{
constexpr int FRAME_BUTTON_SIZE = 18;
constexpr int FRAME_BUTTON_TEXT_INSET_X = 2;
constexpr int FRAME_BUTTON_TEXT_INSET_Y = 1;
} // namespace framebuttonimpl

FrameButton::FrameButton(Panel *pParent, const char *pszName, const char *pszText)
	: Button(pParent, pszName, pszText)
{
	SetSize(framebuttonimpl::FRAME_BUTTON_SIZE, framebuttonimpl::FRAME_BUTTON_SIZE);
	SetContentAlignment(CONTENT_NORTH_WEST);
	SetTextInset(framebuttonimpl::FRAME_BUTTON_TEXT_INSET_X, framebuttonimpl::FRAME_BUTTON_TEXT_INSET_Y);
}

void FrameButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Button::ApplySchemeSettings(pScheme);
	m_FgColor = GetSchemeColor("FrameTitleButton.FgColor", pScheme);
	m_BgColor = GetSchemeColor("FrameTitleButton.BgColor", pScheme);
	m_UnfocusedFgColor = GetSchemeColor("FrameTitleButton.DisabledFgColor", pScheme);
	m_UnfocusedBgColor = GetSchemeColor("FrameTitleButton.DisabledBgColor", pScheme);
	if (pScheme)
	{
		m_pNormalBorder = pScheme->GetBorder("TitleButtonBorder");
		m_pDepressedBorder = pScheme->GetBorder("TitleButtonDepressedBorder");
		m_pUnfocusedBorder = pScheme->GetBorder("TitleButtonDisabledBorder");
	}
	// The colours just read are only stored in fields, so the current state is applied again to
	// hand them to the button.
	SetUnfocusedLook(m_bUnfocusedLook);
}

void FrameButton::SetUnfocusedLook(bool bState)
{
	m_bUnfocusedLook = bState;
	const Color fgColor = bState ? m_UnfocusedFgColor : m_FgColor;
	const Color bgColor = bState ? m_UnfocusedBgColor : m_BgColor;
	SetDefaultColor(fgColor, bgColor);
	SetArmedColor(fgColor, bgColor);
	SetDepressedColor(fgColor, bgColor);
}

IQGuiBorder *FrameButton::GetBorder(bool bDepressed, bool, bool, bool)
{
	// The unfocused look outranks a press: with both true the unfocused border is returned, not
	// the depressed one.
	if (m_bUnfocusedLook)
		return m_pUnfocusedBorder;
	if (bDepressed)
		return m_pDepressedBorder;
	return m_pNormalBorder;
}

void FrameButton::OnMousePressed(MouseCode_t code)
{
	if (!IsEnabled() || !IsMouseClickEnabled(code) || !IsUseCaptureMouse())
		return;
	// The frame keeps the keyboard focus: the press selects without asking for it.
	SetSelected(true);
	Repaint();
	// With the capture held, the release reaches this button even if the cursor has left it by
	// then.
	input()->SetMouseCapture(GetPanelHandle());
}

void FrameButton::PerformLayout()
{
	Button::PerformLayout();
	Repaint();
}
} // namespace qgui
