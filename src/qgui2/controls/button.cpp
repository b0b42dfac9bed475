/*
 * Runs a push button as a small state machine laid over a text label. Mouse, key and hotkey events
 * change the armed, selected and forced-depressed flags, and a depressed flag is worked out from
 * those and from whether the button is enabled. A change of flag only marks the layout as stale;
 * PerformLayout later picks the border and colours from the flags. Key presses are turned into
 * left mouse presses and releases, so both inputs share the same checks and end in DoClick, which
 * posts a copy of the stored command to the action-signal targets. The button owns that command
 * message.
 */
#include "qgui2/controls/button.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qstdlib/strtools.h"

#include <cstddef>
#include <cstdio>

namespace qgui
{
namespace buttonimpl
{
constexpr std::size_t BUTTON_DESCRIPTION_SIZE = 1024;
// Extra room SizeToContents gives around the content, in each direction.
constexpr int BUTTON_CONTENT_MARGIN = 8;

// The sound file names of every button, case-sensitive; made on first use and
// kept until the program exits.
CSymbolTable &ButtonSoundTable()
{
	static CSymbolTable s_Table(0, 32, false);
	return s_Table;
}

// A null name gives a default symbol, which PlayButtonSound finds invalid and so plays nothing.
CUtlSymbol ButtonSoundSymbol(const char *pszFileName)
{
	return pszFileName ? ButtonSoundTable().AddString(pszFileName) : CUtlSymbol();
}

bool IsButtonPressKey(KeyCode_t code)
{
	return code == KEY_ENTER || code == KEY_SPACE;
}
} // namespace buttonimpl

Button::Button(Panel *pParent, const char *pszName, const char *pszText, Panel *pActionSignalTarget,
			   const char *pszCmd)
	: Label(pParent, pszName, pszText)
{
	ConstructButton(pActionSignalTarget, pszCmd);
}

Button::Button(Panel *pParent, const char *pszName, const wchar_t *pszText, Panel *pActionSignalTarget,
			   const char *pszCmd)
	: Label(pParent, pszName, pszText)
{
	ConstructButton(pActionSignalTarget, pszCmd);
}

// Shared by both constructors. The static initialiser runs once per program, at the first button
// made, so the handlers are not added to the shared map again for every later button.
void Button::ConstructButton(Panel *pActionSignalTarget, const char *pszCmd)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("Button", "Label");
		pMap->m_Entries.push_back(PanelMessage("PressButton", &Button::DoClick));
		pMap->m_Entries.push_back(PanelMessage("Hotkey", &Button::OnHotkeyPressed));
		pMap->m_Entries.push_back(PanelMessage("SetAsDefaultButton", &Button::SetAsDefaultButton, "state"));
		pMap->m_Entries.push_back(
			PanelMessage("SetAsCurrentDefaultButton", &Button::SetAsCurrentDefaultButton, "state"));
		pMap->m_Entries.push_back(PanelMessage("SetState", &Button::OnSetState, "state"));
		RegisterPanelAnimationMap("Button", "Label");
		return true;
	}();
	(void)s_bRegistered;

	SetTextInset(6, 0);
	SetMouseClickEnabled(MOUSE_LEFT, true);
	SetButtonActivationType(CLICK_ON_RELEASE_AFTER_PRESS);
	SetPaintBackgroundEnabled(true);
	// Target and command go together: with either one null, neither is stored, and the button
	// stays without a command until SetCommand or ApplySettings supplies one.
	if (pActionSignalTarget && pszCmd)
	{
		AddActionSignalTarget(pActionSignalTarget);
		SetCommand(pszCmd);
	}
}

Button::~Button()
{
	if (m_pCommand)
		m_pCommand->Destroy();
	m_pCommand = nullptr;
}

PanelMessageMap *Button::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("Button");
	return s_pMap;
}

PanelAnimationMap *Button::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("Button");
	return s_pMap;
}

// The early return also keeps the armed sound to real changes: arming an armed button again, as
// OnKeyCodeReleased may do, plays nothing.
void Button::SetArmed(bool bState)
{
	if (m_bArmed == bState)
		return;
	m_bArmed = bState;
	RecalculateDepressedState();
	InvalidateLayout(false, false);
	if (m_bArmed)
		PlayButtonSound(m_ArmedSound);
}

bool Button::IsArmed()
{
	return m_bArmed;
}

bool Button::IsDepressed()
{
	return m_bDepressed;
}

void Button::ForceDepressed(bool bState)
{
	if (m_bForceDepressed == bState)
		return;
	m_bForceDepressed = bState;
	RecalculateDepressedState();
	InvalidateLayout(false, false);
}

void Button::RecalculateDepressedState()
{
	// Being disabled beats the other flags, even a forced press. An enabled button that is armed
	// but not selected, such as one merely hovered over, is not depressed.
	m_bDepressed = IsEnabled() && (m_bForceDepressed || (m_bArmed && m_bSelected));
}

void Button::SetSelected(bool bState)
{
	if (m_bSelected == bState)
		return;
	m_bSelected = bState;
	RecalculateDepressedState();
	InvalidateLayout(false, false);
}

bool Button::IsSelected()
{
	return m_bSelected;
}

void Button::SetUseCaptureMouse(bool bState)
{
	m_bUseCaptureMouse = bState;
}

bool Button::IsUseCaptureMouse()
{
	return m_bUseCaptureMouse;
}

// Leaves the button unselected whatever it was before. When a mouse press has already selected it,
// the first call returns early and only the last one changes the state.
void Button::DoClick()
{
	SetSelected(true);
	FireActionSignal();
	PlayButtonSound(m_ReleasedSound);
	SetSelected(false);
}

void Button::OnHotkeyPressed()
{
	DoClick();
}

// Each mouse code has its own bit, one place up: code 0 uses bit 1 (mask value 2) and code 30 uses
// bit 31. Code 31 would need a shift by 32, past the width of the int, so codes outside 0 to 30
// are ignored here and reported as disabled by IsMouseClickEnabled.
void Button::SetMouseClickEnabled(int code, bool bState)
{
	if (code < 0 || code >= 31)
		return;
	const int bit = 1 << (code + 1);
	m_nMouseClickMask = bState ? m_nMouseClickMask | bit : m_nMouseClickMask & ~bit;
}

bool Button::IsMouseClickEnabled(int code)
{
	return code >= 0 && code < 31 && (m_nMouseClickMask & (1 << (code + 1))) != 0;
}

void Button::SetButtonActivationType(int type)
{
	m_nActivationType = type;
}

void Button::FireActionSignal()
{
	// The stored message stays with the button, ready for the next click; without a command a
	// click posts nothing.
	if (m_pCommand)
		PostActionSignal(m_pCommand->DeepCopy());
}

bool Button::CanBeDefaultButton()
{
	return true;
}

// Both default-button setters come here and differ only in the message the parent gets. The parent
// is told only when the flag goes from off to on; switching it off, or repeating the present
// state, posts nothing.
void Button::ChangeDefaultButton(int state, const char *pszMessageName)
{
	const bool bState = state != 0;
	if (m_bDefaultButton == bState)
		return;
	m_bDefaultButton = bState;
	const HPanel parent = GetParentHandle();
	if (bState && parent != 0)
	{
		KeyValues *pMessage = new KeyValues(pszMessageName);
		// Converted to Panel * first because the message holds an untyped pointer, and the
		// receiver must read it back as the same type to get a valid address.
		pMessage->SetPointer("button", static_cast<Panel *>(this));
		UiSystem().PostMessage(parent, pMessage, GetPanelHandle(), 0.0f);
	}
	InvalidateLayout();
	Repaint();
}

void Button::SetAsDefaultButton(int state)
{
	ChangeDefaultButton(state, "DefaultButtonSet");
}

void Button::SetAsCurrentDefaultButton(int state)
{
	ChangeDefaultButton(state, "CurrentDefaultButtonSet");
}

void Button::SetKeyFocusBorderEnabled(bool bState)
{
	if (m_bKeyFocusBorderEnabled == bState)
		return;
	m_bKeyFocusBorderEnabled = bState;
	InvalidateLayout();
}

void Button::SetDefaultColor(Color fgColor, Color bgColor)
{
	if (m_DefaultFgColor == fgColor && m_DefaultBgColor == bgColor)
		return;
	m_DefaultFgColor = fgColor;
	m_DefaultBgColor = bgColor;
	InvalidateLayout();
}

void Button::SetArmedColor(Color fgColor, Color bgColor)
{
	if (m_ArmedFgColor == fgColor && m_ArmedBgColor == bgColor)
		return;
	m_ArmedFgColor = fgColor;
	m_ArmedBgColor = bgColor;
	InvalidateLayout();
}

void Button::SetDepressedColor(Color fgColor, Color bgColor)
{
	if (m_DepressedFgColor == fgColor && m_DepressedBgColor == bgColor)
		return;
	m_DepressedFgColor = fgColor;
	m_DepressedBgColor = bgColor;
	InvalidateLayout();
}

Color Button::GetButtonFgColor()
{
	return m_bDepressed ? m_DepressedFgColor : m_bArmed ? m_ArmedFgColor : m_DefaultFgColor;
}

Color Button::GetButtonBgColor()
{
	return m_bDepressed ? m_DepressedBgColor : m_bArmed ? m_ArmedBgColor : m_DefaultBgColor;
}

void Button::SetDefaultBorder(IQGuiBorder *pBorder)
{
	m_pDefaultBorder = pBorder;
	InvalidateLayout();
}

void Button::SetDepressedBorder(IQGuiBorder *pBorder)
{
	m_pDepressedBorder = pBorder;
	InvalidateLayout();
}

void Button::SetKeyFocusBorder(IQGuiBorder *pBorder)
{
	m_pKeyFocusBorder = pBorder;
	InvalidateLayout();
}

void Button::SetCommand(KeyValues *pMessage)
{
	// Setting the message already held must not destroy it, or the button would keep a dangling
	// pointer.
	if (m_pCommand && m_pCommand != pMessage)
		m_pCommand->Destroy();
	m_pCommand = pMessage;
}

void Button::SetCommand(const char *pszCommand)
{
	SetCommand(new KeyValues("Command", "command", pszCommand ? pszCommand : ""));
}

// The right and bottom edges are exclusive. For a button of 100 by 24, Paint passes 3, 3, 96, 22,
// so the last column drawn is 95 and the last row is 21.
void Button::DrawFocusBorder(int x0, int y0, int x1, int y1)
{
	surface()->DrawSetColor(m_FocusBorderColor);
	DrawDashedLine(x0, y0, x1, y0 + 1, 1, 1);
	DrawDashedLine(x0, y0, x0 + 1, y1, 1, 1);
	DrawDashedLine(x0, y1 - 1, x1, y1, 1, 1);
	DrawDashedLine(x1 - 1, y0, x1, y1, 1, 1);
}

// The order of the tests is the priority: depressed first, then the switch that turns the focus
// border off, then real key focus. An enabled default button borrows the focus border even without
// focus.
IQGuiBorder *Button::GetBorder(bool bDepressed, bool, bool, bool bKeyFocus)
{
	if (bDepressed)
		return m_pDepressedBorder;
	if (!m_bKeyFocusBorderEnabled)
		return m_pDefaultBorder;
	if (bKeyFocus)
		return m_pKeyFocusBorder;
	if (m_bDefaultButton && IsEnabled())
		return m_pKeyFocusBorder;
	return m_pDefaultBorder;
}

void Button::OnSetState(int state)
{
	SetSelected(state != 0);
	Repaint();
}

void Button::SetArmedSound(const char *pszFileName)
{
	m_ArmedSound = buttonimpl::ButtonSoundSymbol(pszFileName);
}

void Button::SetDepressedSound(const char *pszFileName)
{
	m_DepressedSound = buttonimpl::ButtonSoundSymbol(pszFileName);
}

void Button::SetReleasedSound(const char *pszFileName)
{
	m_ReleasedSound = buttonimpl::ButtonSoundSymbol(pszFileName);
}

void Button::PlayButtonSound(CUtlSymbol sound)
{
	if (sound.IsValid() && surface())
		surface()->PlaySound(buttonimpl::ButtonSoundTable().String(sound));
}

// Answers are written into the query itself, and true means it was understood. Names are compared
// without regard to case; anything unknown goes on to the label.
bool Button::RequestInfo(KeyValues *pOutputData)
{
	if (pOutputData)
	{
		const char *pszName = pOutputData->GetName();
		if (Q_stricmp(pszName, "CanBeDefaultButton") == 0)
		{
			pOutputData->SetInt("result", CanBeDefaultButton() ? 1 : 0);
			return true;
		}
		if (Q_stricmp(pszName, "GetState") == 0)
		{
			pOutputData->SetInt("state", IsSelected() ? 1 : 0);
			return true;
		}
		if (Q_stricmp(pszName, "GetCommand") == 0)
		{
			pOutputData->SetString("command", m_pCommand ? m_pCommand->GetString("command", "") : "");
			return true;
		}
	}
	return Label::RequestInfo(pOutputData);
}

void Button::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Label::ApplySchemeSettings(pScheme);

	SetDefaultBorder(pScheme->GetBorder("ButtonBorder"));
	SetDepressedBorder(pScheme->GetBorder("ButtonDepressedBorder"));
	SetKeyFocusBorder(pScheme->GetBorder("ButtonKeyFocusBorder"));

	const Color defaultFg = GetSchemeColorDefault("Button.TextColor", Color(255, 255, 255, 255), pScheme);
	const Color defaultBg = GetSchemeColorDefault("Button.BgColor", Color(0, 0, 0, 255), pScheme);
	SetDefaultColor(defaultFg, defaultBg);
	// Armed and depressed colours fall back to the default pair just read, so a scheme naming only
	// the default colours gives a button that looks the same in all three states.
	SetArmedColor(GetSchemeColorDefault("Button.ArmedTextColor", defaultFg, pScheme),
				  GetSchemeColorDefault("Button.ArmedBgColor", defaultBg, pScheme));
	SetDepressedColor(GetSchemeColorDefault("Button.DepressedTextColor", defaultFg, pScheme),
					  GetSchemeColorDefault("Button.DepressedBgColor", defaultBg, pScheme));
	m_FocusBorderColor = GetSchemeColorDefault("Button.FocusBorderColor", Color(0, 0, 0, 255), pScheme);
	InvalidateLayout();
}

void Button::ApplySettings(KeyValues *pInResourceData)
{
	Label::ApplySettings(pInResourceData);

	// An empty or absent command leaves the present one in place, and a zero "default" does not
	// clear the flag.
	const char *pszCommand = pInResourceData->GetString("command", "");
	if (pszCommand[0])
		SetCommand(pszCommand);
	if (pInResourceData->GetInt("default", 0) != 0 && CanBeDefaultButton())
		SetAsDefaultButton(1);
}

void Button::GetSettings(KeyValues *pOutResourceData)
{
	Label::GetSettings(pOutResourceData);

	if (m_pCommand)
		pOutResourceData->SetString("command", m_pCommand->GetString("command", ""));
	pOutResourceData->SetInt("default", m_bDefaultButton ? 1 : 0);
}

// Adds the button's own fields to the label's list. The buffer is shared by all buttons and
// rewritten by each call, so copy the text to keep it; anything over 1023 characters is cut off.
const char *Button::GetDescription()
{
	static char s_szDescription[buttonimpl::BUTTON_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription), "%s, string command, int default",
				  Label::GetDescription());
	return s_szDescription;
}

void Button::OnSetFocus()
{
	// PerformLayout chooses the border from HasFocus, so a change of focus needs a new layout.
	InvalidateLayout();
	Label::OnSetFocus();
}

void Button::OnKillFocus()
{
	InvalidateLayout();
	Label::OnKillFocus();
}

void Button::OnCursorEntered()
{
	if (IsEnabled())
		SetArmed(true);
}

void Button::OnCursorExited()
{
	// While Enter or Space is held down, the pointer leaving must not disarm the button, since the
	// key press does not depend on where the pointer is.
	if (!m_bKeyPressPending)
		SetArmed(false);
}

void Button::OnMousePressed(MouseCode_t code)
{
	if (!IsEnabled() || !IsMouseClickEnabled(code))
		return;
	if (m_nActivationType == CLICK_ON_PRESS)
	{
		DoClick();
		return;
	}
	PlayButtonSound(m_DepressedSound);
	// Selecting the button here is what lets the matching release count as a click. Capturing the
	// mouse brings that release to this button even if the pointer has moved off it.
	if (m_bUseCaptureMouse && m_nActivationType == CLICK_ON_RELEASE_AFTER_PRESS)
	{
		RequestFocus();
		SetSelected(true);
		Repaint();
		input()->SetMouseCapture(GetPanelHandle());
	}
}

void Button::OnMouseDoublePressed(MouseCode_t code)
{
	OnMousePressed(code);
}

void Button::OnMouseReleased(MouseCode_t code)
{
	// Capture is given up before any early return, so no path leaves the mouse held.
	if (m_bUseCaptureMouse)
		input()->SetMouseCapture(0);
	if (m_nActivationType == CLICK_ON_PRESS || !IsMouseClickEnabled(code))
		return;
	if (!IsSelected() && m_nActivationType == CLICK_ON_RELEASE_AFTER_PRESS)
		return;
	// Pressing, dragging off and releasing elsewhere only deselects the button. A release that
	// comes from a key skips the pointer test.
	if (IsEnabled() && (input()->GetMouseOver() == GetPanelHandle() || m_bKeyPressPending))
		DoClick();
	else
		SetSelected(false);
	Repaint();
}

void Button::OnKeyCodePressed(KeyCode_t code)
{
	if (!buttonimpl::IsButtonPressKey(code))
	{
		m_bKeyPressPending = false;
		Label::OnKeyCodePressed(code);
		return;
	}
	// A key press acts as a left press, so switching off MOUSE_LEFT also stops Enter and Space
	// from clicking. The capture taken by OnMousePressed is dropped at once, because the key's
	// release arrives without it.
	SetArmed(true);
	m_bKeyPressPending = true;
	OnMousePressed(MOUSE_LEFT);
	if (m_bUseCaptureMouse)
		input()->SetMouseCapture(0);
}

void Button::OnKeyCodeTyped(KeyCode_t code)
{
	if (m_bKeyPressPending && buttonimpl::IsButtonPressKey(code))
		return;
	Label::OnKeyCodeTyped(code);
}

void Button::OnKeyCodeReleased(KeyCode_t code)
{
	if (m_bKeyPressPending && buttonimpl::IsButtonPressKey(code))
	{
		SetArmed(true);
		// The pending flag must still be set during this call, as it stands in for the pointer
		// being over the button; it is cleared only afterwards.
		OnMouseReleased(MOUSE_LEFT);
	}
	else
	{
		Label::OnKeyCodeReleased(code);
	}
	m_bKeyPressPending = false;
	SetArmed(false);
}

void Button::Paint()
{
	// The label is painted first so that the dashed focus frame lies on top of it.
	Label::Paint();
	if (HasFocus() && IsEnabled())
	{
		int wide, tall;
		GetSize(wide, tall);
		DrawFocusBorder(3, 3, wide - 4, tall - 2);
	}
}

void Button::PerformLayout()
{
	SetBorder(GetBorder(m_bDepressed, m_bArmed, m_bSelected, HasFocus()));
	SetFgColor(GetButtonFgColor());
	SetBgColor(GetButtonBgColor());
	Label::PerformLayout();
}

// The margin is added once to each dimension, not once per side: content of 60 by 16 gives a
// button of 68 by 24.
void Button::SizeToContents()
{
	int wide, tall;
	GetContentSize(wide, tall);
	SetSize(wide + buttonimpl::BUTTON_CONTENT_MARGIN, tall + buttonimpl::BUTTON_CONTENT_MARGIN);
}
} // namespace qgui
