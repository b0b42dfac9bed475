/*
 * Builds a popup window out of child panels the constructor makes: grips, title-bar buttons, a
 * system-menu button and a title image. Close requests from the button, Alt+F4 or a command meet
 * in OnClose, which saves the user configuration and then hides the frame or starts a fade-out.
 * OnThink carries the state forward: it ends a fade-out, starts a fade-in and switches the focus
 * look when the focus comes or goes. ApplySchemeSettings supplies the fonts, colours, insets and
 * fade times that layout, painting and thinking read, and clears a flag so that the next think
 * shows the new colours.
 */
#include "qgui2/controls/frame.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/qguicursors.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/framebutton.h"
#include "qgui2/controls/framegrip.h"
#include "qgui2/controls/framesystembutton.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/modifierkeys.h"
#include "qgui2/controls/textimage.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <limits>

namespace qgui
{
namespace frameimpl
{
constexpr int FRAME_MIN_WIDE = 128;
constexpr int FRAME_MIN_TALL = 66;
// Grip thickness along the edges, and the size of the corner grips.
constexpr int FRAME_EDGE_GRIP = 5;
constexpr int FRAME_CORNER_GRIP = 8;
// Larger than the other corner grips, so the bottom and right edge grips stop this far short of
// the corner instead of at FRAME_CORNER_GRIP.
constexpr int FRAME_SIZING_CORNER = 18;
constexpr int FRAME_CAPTION_TALL = 23;
// The title bar's inset from the frame's edges and its height in base units.
constexpr int FRAME_TITLE_BAR_INSET = 5;
constexpr int FRAME_TITLE_BAR_TALL = 28;
constexpr int FRAME_TITLE_TEXT_Y = 9;
// What the title text leaves to the buttons at the right.
constexpr int FRAME_TITLE_TEXT_RESERVE = 72;
// Below the title text, the client area starts this much further down.
constexpr int FRAME_CLIENT_TITLE_GAP = 8;
// The title-bar buttons before scaling: spacing, top and right margin, size.
constexpr float FRAME_BUTTON_STEP = 20.0f;
constexpr float FRAME_BUTTON_TOP = 8.0f;
constexpr float FRAME_BUTTON_MARGIN = 5.0f;
constexpr float FRAME_BUTTON_SIZE = 18.0f;
constexpr int FRAME_MENU_BUTTON_X = 7;
constexpr int FRAME_MENU_BUTTON_Y = 8;
constexpr int FRAME_MENU_BUTTON_SIZE = 18;
// A flashing window flashes again after this many seconds.
constexpr float FRAME_FLASH_INTERVAL = 1.8f;
constexpr std::size_t FRAME_TITLE_TOKEN_CHARS = 128;
// Counted in bytes, unlike the token limit above: 256 bytes hold 128 wide characters of two bytes
// or 64 of four.
constexpr std::size_t FRAME_TITLE_CONVERT_BYTES = 256;
constexpr std::size_t FRAME_TITLE_VARIABLES_BYTES = 2048;
constexpr std::size_t FRAME_TITLE_SETTING_CHARS = 256;
constexpr std::size_t FRAME_DESCRIPTION_SIZE = 512;

// The longest fade the scheme may ask of a frame, in seconds, and the widest inset, in pixels.
constexpr double FRAME_TRANSITION_TIME_LIMIT = 10.0;
constexpr double FRAME_INSET_LIMIT = 1024.0;

// A scheme resource string as a number held to [flLowest, flHighest]; false when the scheme does not have
// it or its number is not finite (an infinite or undefined time would leave a fade running for ever), and
// then flValue is left as it was. Out-of-range numbers are held to the range rather than taken as they are.
bool ReadFrameSchemeNumber(IQGuiScheme *pScheme, const char *pszKey, double flLowest, double flHighest,
						   float &flValue)
{
	const char *pszValue = pScheme->GetResourceString(pszKey);
	if (!pszValue || !pszValue[0])
		return false;
	// atof gives 0 for text that is not a number, so such a value counts as read and sets 0 (held
	// to the range) rather than keeping the old number.
	const double flNumber = std::atof(pszValue);
	if (!std::isfinite(flNumber))
		return false;
	// With the limits 0 and 10, a scheme value of "25" becomes 10 and "-3" becomes 0.
	flValue = static_cast<float>(std::clamp(flNumber, flLowest, flHighest));
	return true;
}

// One axis of a saved placement inside the work area: a span of nLength at nPos reaching past nExtent is
// pulled back to end at nOrigin + nExtent, then nothing starts before nOrigin. Sums are taken in 64 bits:
// the numbers come from the user's file.
int PlaceFrameSpanInWorkArea(int nPos, int nLength, int nOrigin, int nExtent)
{
	// With origin 0 and extent 1920, a span of 400 at 1800 would end at 2200, so it is moved to
	// 1520.
	long long nPlaced = nPos;
	if (nPlaced + nLength > nExtent)
		nPlaced = static_cast<long long>(nOrigin) + nExtent - nLength;
	// Done after the pull-back, so a span longer than the work area starts at the origin and runs
	// over the far end: 2500 in 1920 gives -580, then 0.
	nPlaced = std::max<long long>(nPlaced, nOrigin);
	// Only the upper end needs holding before the cast, since the step above already keeps the
	// value at or above nOrigin, an int.
	return static_cast<int>(std::min<long long>(nPlaced, std::numeric_limits<int>::max()));
}
} // namespace frameimpl

// The frame starts hidden and is shown by Activate or ActivateMinimized. The order of the steps
// matters: the system menu reads the visibility of the title-bar buttons, and the grip cursors
// need the grips, so both come after the panels they use.
Frame::Frame(Panel *pParent, const char *pszName, bool bShowTaskbarIcon) : EditablePanel(pParent, pszName)
{
	// The static's initialiser runs once per process, at the first frame constructed, so the
	// message entries are not added again for each later frame.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("Frame", "EditablePanel");
		pMap->m_Entries.push_back(PanelMessage("Close", &Frame::OnClose));
		pMap->m_Entries.push_back(PanelMessage("Minimize", &Frame::OnMinimize));
		pMap->m_Entries.push_back(PanelMessage("CloseFrameButtonPressed", &Frame::OnCloseFrameButtonPressed));
		pMap->m_Entries.push_back(PanelMessage("SetTitle", &Frame::SetTitleText, "text"));
		pMap->m_Entries.push_back(PanelMessage("FlashWindow", &Frame::FlashWindowStep));
		pMap->m_Entries.push_back(PanelMessage("DialogVariables", &Frame::RelocalizeTitle));
		RegisterPanelAnimationMap("Frame", "EditablePanel");
		return true;
	}();
	(void)s_bRegistered;

	SetVisible(false);
	MakePopup(bShowTaskbarIcon, false);
	// Makes the title image. Only a frame without a parent also passes its title on to the
	// surface.
	SetTitle("#Frame_Untitled", pParent == nullptr);
	SetMinimumSize(frameimpl::FRAME_MIN_WIDE, frameimpl::FRAME_MIN_TALL);
	// A top-level group does not hand the focus search on to the parent, so tabbing stays inside
	// this frame.
	GetFocusNavGroup().SetFocusTopLevel(true);

	m_pTopGrip = new GripPanel(this, 0, -1);
	m_pBottomGrip = new GripPanel(this, 0, 1);
	m_pLeftGrip = new GripPanel(this, -1, 0);
	m_pRightGrip = new GripPanel(this, 1, 0);
	m_pTopLeftGrip = new GripPanel(this, -1, -1);
	m_pTopRightGrip = new GripPanel(this, 1, -1);
	m_pBottomLeftGrip = new GripPanel(this, -1, 1);
	m_pBottomRightGrip = new GripPanel(this, 1, 1);
	m_pCaptionGrip = new CaptionGripPanel(this);
	m_pCaptionGrip->SetCursor(CURSOR_ARROW);

	// The title-bar controls are unnamed, as the grips are: a build-mode save
	// of the frame leaves them out of its resource file.
	m_pMinimizeButton = new FrameButton(this, nullptr, "0");
	m_pMinimizeButton->AddActionSignalTarget(this);
	m_pMinimizeButton->SetCommand(new KeyValues("Minimize"));
	m_pMaximizeButton = new FrameButton(this, nullptr, "1");
	m_pMaximizeButton->SetVisible(false);
	m_pMinimizeToSysTrayButton = new FrameButton(this, nullptr, "o");
	m_pMinimizeToSysTrayButton->SetCommand("MinimizeToSysTray");
	m_pMinimizeToSysTrayButton->SetVisible(false);
	m_pCloseButton = new FrameButton(this, nullptr, "r");
	m_pCloseButton->AddActionSignalTarget(this);
	m_pCloseButton->SetCommand(new KeyValues("CloseFrameButtonPressed"));
	// A frame inside another panel offers no minimise or maximise button, and neither does one on
	// a surface that lacks the feature.
	if (!surface()->SupportsFeature(SURFACE_FEATURE_FRAME_MINIMIZE_MAXIMIZE) || pParent)
	{
		m_pMinimizeButton->SetVisible(false);
		m_pMaximizeButton->SetVisible(false);
	}

	m_pMenuButton = new FrameSystemButton(this, nullptr);
	// GetSysMenu makes the menu here, so m_pMenuButton must already be set: that method hands the
	// menu to the button itself.
	m_pMenuButton->SetMenu(GetSysMenu());
	SetupGripCursors();
}

Frame::~Frame()
{
	// The system menu lives below the system-menu button and goes with it.
	delete m_pTopGrip;
	delete m_pBottomGrip;
	delete m_pLeftGrip;
	delete m_pRightGrip;
	delete m_pTopLeftGrip;
	delete m_pTopRightGrip;
	delete m_pBottomLeftGrip;
	delete m_pBottomRightGrip;
	delete m_pCaptionGrip;
	delete m_pMinimizeButton;
	delete m_pMaximizeButton;
	delete m_pMinimizeToSysTrayButton;
	delete m_pCloseButton;
	delete m_pMenuButton;
	delete m_pTitle;
	m_pTitle = nullptr;
}

PanelMessageMap *Frame::GetMessageMap()
{
	// Looked up once and kept for later calls, as is the animation map below.
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("Frame");
	return s_pMap;
}

PanelAnimationMap *Frame::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("Frame");
	return s_pMap;
}

// Run again on each change of m_bSizeable. A frame of fixed size keeps its grips but shows the
// plain arrow over them, and its sizing corner is not drawn.
void Frame::SetupGripCursors()
{
	const bool bSizeable = m_bSizeable;
	m_pTopGrip->SetCursor(bSizeable ? CURSOR_SIZE_NS : CURSOR_ARROW);
	m_pBottomGrip->SetCursor(bSizeable ? CURSOR_SIZE_NS : CURSOR_ARROW);
	m_pLeftGrip->SetCursor(bSizeable ? CURSOR_SIZE_WE : CURSOR_ARROW);
	m_pRightGrip->SetCursor(bSizeable ? CURSOR_SIZE_WE : CURSOR_ARROW);
	m_pTopLeftGrip->SetCursor(bSizeable ? CURSOR_SIZE_NWSE : CURSOR_ARROW);
	m_pBottomRightGrip->SetCursor(bSizeable ? CURSOR_SIZE_NWSE : CURSOR_ARROW);
	m_pTopRightGrip->SetCursor(bSizeable ? CURSOR_SIZE_NESW : CURSOR_ARROW);
	m_pBottomLeftGrip->SetCursor(bSizeable ? CURSOR_SIZE_NESW : CURSOR_ARROW);
	m_pBottomRightGrip->SetPaintEnabled(bSizeable);
	m_pBottomRightGrip->SetPaintBackgroundEnabled(bSizeable);
}

// ---- title ----

void Frame::ApplyTitleToSurface(const wchar_t *pwszTitle)
{
	surface()->SetTitle(GetPanelHandle(), pwszTitle);
}

// Text starting with '#' is a localization token, anything else is literal text. The title image
// gets the string as given, while the surface needs the finished wide text, so that is worked out
// separately here. Null counts as an empty title.
void Frame::SetTitle(const char *pszTitle, bool bSurfaceTitle)
{
	if (!pszTitle)
		pszTitle = "";
	if (!m_pTitle)
		m_pTitle = new TextImage(pszTitle);
	else
		m_pTitle->SetText(pszTitle);

	// Room for a token's string of the longest kept length, and for a converted text.
	wchar_t wszTitle[std::max(frameimpl::FRAME_TITLE_TOKEN_CHARS + 1,
							  frameimpl::FRAME_TITLE_CONVERT_BYTES / sizeof(wchar_t))] = {};
	// The conversion below is told it may write this many bytes. The array has 129 elements with
	// either common wchar_t size: 258 bytes at two bytes each, 516 at four.
	static_assert(sizeof(wszTitle) >= frameimpl::FRAME_TITLE_CONVERT_BYTES);
	if (pszTitle[0] == '#')
	{
		// An unknown token leaves the window's title empty.
		if (const wchar_t *pwszFound = localize()->Find(pszTitle + 1))
		{
			// A string of 200 characters is cut to 128, which leaves the last of the 129 elements
			// for the terminator.
			const std::size_t nChars = std::min(std::wcslen(pwszFound), frameimpl::FRAME_TITLE_TOKEN_CHARS);
			const std::size_t nKept = std::min(nChars, std::size(wszTitle) - 1);
			std::wmemcpy(wszTitle, pwszFound, nKept);
			wszTitle[nKept] = L'\0';
		}
	}
	else
		localize()->ConvertANSIToUnicode(pszTitle, wszTitle, frameimpl::FRAME_TITLE_CONVERT_BYTES);
	if (bSurfaceTitle)
		ApplyTitleToSurface(wszTitle);
	Repaint();
}

void Frame::SetTitleWide(const wchar_t *pwszTitle, bool bSurfaceTitle)
{
	if (!pwszTitle)
		pwszTitle = L"";
	if (!m_pTitle)
		m_pTitle = new TextImage(pwszTitle);
	else
		m_pTitle->SetText(pwszTitle);
	if (bSurfaceTitle)
		ApplyTitleToSurface(pwszTitle);
	Repaint();
}

void Frame::SetTitleText(const char *pszText)
{
	SetTitle(pszText, true);
}

// Rebuilds the title from its token with the given variables filled in. A title set as literal
// text has no token and stays as it is.
void Frame::RelocalizeTitle(KeyValues *pVariables)
{
	if (!m_pTitle)
		return;
	const HLocalizedString token = m_pTitle->GetUnlocalizedTextSymbol();
	if (token == INVALID_LOCALIZED_STRING)
		return;
	const char *pszName = localize()->GetNameByIndex(token);
	if (!pszName)
		return;
	wchar_t wszTitle[frameimpl::FRAME_TITLE_VARIABLES_BYTES / sizeof(wchar_t)] = {};
	// The size is passed in bytes, not characters.
	localize()->ConstructString(wszTitle, sizeof(wszTitle), pszName, pVariables);
	SetTitleWide(wszTitle, true);
}

// ---- showing, closing, flashing ----

void Frame::Activate()
{
	// Brings back a frame that is hidden, minimised or in the middle of closing.
	MoveToFront();
	RequestFocus();
	SetVisible(true);
	SetEnabled(true);
	// Calls off a close under way, which would otherwise hide the frame once its alpha runs out.
	// With m_bFadingIn cleared too, the next think starts a fresh fade-in if the scheme sets a
	// transition time.
	if (m_bFadingOut)
	{
		m_bFadingOut = false;
		m_bFadingIn = false;
	}
	surface()->SetMinimized(GetPanelHandle(), false);
}

void Frame::ActivateMinimized()
{
	// A frame already open on the screen is activated in the normal way rather than minimised
	// under the user.
	if (IsVisible() && !IsMinimized())
	{
		Activate();
		return;
	}
	PanelTree().MoveToBack(GetPanelHandle());
	surface()->SetMinimized(GetPanelHandle(), true);
	SetVisible(true);
	SetEnabled(true);
	if (m_bFadingOut)
	{
		m_bFadingOut = false;
		m_bFadingIn = false;
	}
	// The frame is not in view, so flashing is what draws attention to it; it goes on until the
	// frame gets the focus or FlashWindowStop is called.
	FlashWindow();
}

void Frame::OnClose()
{
	SaveUserConfigOnClose();
}

void Frame::SaveUserConfigOnClose()
{
	// Released only when this frame holds it, so that closing one frame leaves another's modal
	// hold alone. It comes before the fade, so other windows take input again while this one fades
	// out.
	IQGuiInput *pInput = input();
	if (pInput->GetAppModalSurface() == GetPanelHandle())
		pInput->ReleaseAppModalSurface();
	// Saved while the frame is still visible and before FinishClose can mark it for deletion.
	EditablePanel::SaveUserConfigOnClose();
	// A hidden frame has nothing to fade out: its close finishes at once as well.
	if (m_flTransitionEffectTime <= 0.0f || !IsVisible())
	{
		FinishClose();
		return;
	}
	GetAnimationController()->RunAnimationCommand(this, "alpha", 0.0f, 0.0f, m_flTransitionEffectTime,
												   INTERPOLATOR_LINEAR);
	// From here on OnThink watches the alpha and calls FinishClose once it falls below 1.
	m_bFadingOut = true;
	surface()->Invalidate(GetPanelHandle());
}

// Clearing both fade flags lets the next showing fade in from the start. The deletion is only
// marked here, so callers such as OnThink must check for it before going on with the frame.
void Frame::FinishClose()
{
	SetVisible(false);
	m_bFadingIn = false;
	m_bFadingOut = false;
	if (m_bDeleteSelfOnClose)
		MarkForDeletion();
}

void Frame::SetDeleteSelfOnClose(bool bState)
{
	m_bDeleteSelfOnClose = bState;
}

// Goes through OnCommand instead of calling OnClose, so a subclass that handles the "Close"
// command also sees the close button and Alt+F4.
void Frame::OnCloseFrameButtonPressed()
{
	OnCommand("Close");
}

void Frame::OnMinimize()
{
	surface()->SetMinimized(GetPanelHandle(), true);
}

void Frame::OnMinimizeToSysTray()
{
}

bool Frame::IsMinimized()
{
	return surface()->IsMinimized(GetPanelHandle());
}

void Frame::FlashWindow()
{
	m_bFlashing = true;
	// While a step is on its way, that step goes on flashing: the window flashes once per interval however
	// often flashing is asked for (the first flash then comes with that step, not at once).
	if (!m_bFlashStepPending)
		FlashWindowStep();
}

void Frame::FlashWindowStep()
{
	// The step on its way has arrived, so the flag is cleared before anything else; left set, it
	// would keep FlashWindow from ever starting a new chain.
	m_bFlashStepPending = false;
	if (!m_bFlashing)
		return;
	surface()->FlashWindow(GetPanelHandle(), true);
	// The message comes back to this method through the message map, which makes flashing a chain
	// of delayed steps. Each step checks m_bFlashing first, so the chain ends by itself after a
	// stop.
	PostMessage(this, new KeyValues("FlashWindow"), frameimpl::FRAME_FLASH_INTERVAL);
	m_bFlashStepPending = true;
}

// The step already posted is not recalled: it arrives, finds m_bFlashing false and posts no other.
// If flashing is asked for again before then, that same step carries it on.
void Frame::FlashWindowStop()
{
	surface()->FlashWindow(GetPanelHandle(), false);
	m_bFlashing = false;
}

// ---- placement and behaviour switches ----

void Frame::MoveToCenterOfScreen()
{
	int wx = 0, wy = 0, ww = 0, wh = 0;
	surface()->GetWorkspaceBounds(wx, wy, ww, wh);
	SetPos((ww - GetWide()) / 2, (wh - GetTall()) / 2);
}

void Frame::SetMoveable(bool bState)
{
	m_bMoveable = bState;
}

bool Frame::IsMoveable()
{
	return m_bMoveable;
}

void Frame::SetSizeable(bool bState)
{
	m_bSizeable = bState;
	SetupGripCursors();
}

bool Frame::IsSizeable()
{
	return m_bSizeable;
}

void Frame::SetMenuButtonVisible(bool bState)
{
	m_pMenuButton->SetVisible(bState);
}

void Frame::SetMinimizeButtonVisible(bool bState)
{
	m_pMinimizeButton->SetVisible(bState);
}

void Frame::SetMaximizeButtonVisible(bool bState)
{
	m_pMaximizeButton->SetVisible(bState);
}

void Frame::SetMinimizeToSysTrayButtonVisible(bool bState)
{
	m_pMinimizeToSysTrayButton->SetVisible(bState);
}

void Frame::SetCloseButtonVisible(bool bState)
{
	m_pCloseButton->SetVisible(bState);
}

void Frame::SetMenuButtonResponsive(bool bState)
{
	m_pMenuButton->SetResponsive(bState);
}

// Overrides what the single setters chose for these four buttons, so a button meant to stay hidden
// must be hidden again after the bar is shown.
void Frame::SetTitleBarVisible(bool bState)
{
	m_bTitleBarVisible = bState;
	m_pMenuButton->SetVisible(bState);
	m_pMinimizeButton->SetVisible(bState);
	m_pMaximizeButton->SetVisible(bState);
	m_pCloseButton->SetVisible(bState);
}

Menu *Frame::GetSysMenu()
{
	if (Panel *pExisting = m_SysMenu.Get())
		return static_cast<Menu *>(pExisting);
	Menu *pMenu = new Menu(this, nullptr);
	pMenu->SetVisible(false);
	pMenu->AddActionSignalTarget(this);
	const int minimizeID = pMenu->AddMenuItem("Minimize", "#SysMenu_Minimize", "Minimize", this);
	const int maximizeID = pMenu->AddMenuItem("Maximize", "#SysMenu_Maximize", "Maximize", this);
	const int closeID = pMenu->AddMenuItem("Close", "#SysMenu_Close", "Close", this);
	// The items take their enabled state from the buttons at the moment the menu is made; showing
	// or hiding a button later does not change them.
	pMenu->SetItemEnabled(minimizeID, m_pMinimizeButton->IsVisible());
	pMenu->SetItemEnabled(maximizeID, m_pMaximizeButton->IsVisible());
	pMenu->SetItemEnabled(closeID, m_pCloseButton->IsVisible());
	m_SysMenu = pMenu;
	m_pMenuButton->SetMenu(pMenu);
	return pMenu;
}

void Frame::SetSysMenu(Menu *pMenu)
{
	Panel *pCurrent = m_SysMenu.Get();
	// Without this check, setting the same menu again would mark for deletion the very menu being
	// installed.
	if (pMenu == pCurrent)
		return;
	// The frame disposes of the menu it replaces, so a caller must not go on using a menu after
	// setting another one.
	if (pCurrent)
		pCurrent->MarkForDeletion();
	// Null is allowed and leaves the frame without a menu until GetSysMenu makes the standard one
	// again.
	m_SysMenu = pMenu;
	m_pMenuButton->SetMenu(pMenu);
}

void Frame::LoadControlSettingsAndFocus(const char *pszResourceName, const char *pszPathId)
{
	// Loaded first, since the search for the first tab panel can only find children with the tab
	// positions from the resource file.
	LoadControlSettings(pszResourceName, pszPathId);
	if (Panel *pFirst = GetFocusNavGroup().GetFirstTabPanel())
		pFirst->RequestFocus();
}

// Asked by ApplyUserConfigSettings only for a moveable frame without a saved "xpos". An override
// that returns true fills in the references, though a sizeable frame's saved width and height
// still replace its own.
bool Frame::GetDefaultScreenPosition(int &, int &, int &, int &)
{
	return false;
}

// With a title font 16 tall and insets of 5, a frame of 400 by 300 gives y = 16 + 5 + 8 = 29, a
// height of 300 - 34 = 266 and a width of 390.
void Frame::GetClientArea(int &x, int &y, int &wide, int &tall)
{
	x = m_nClientInsetX;
	GetSize(wide, tall);
	if (m_bTitleBarVisible)
	{
		const int titleTall = m_pTitle ? surface()->GetFontTall(m_pTitle->GetFont()) : 0;
		y = titleTall + m_nClientInsetY + frameimpl::FRAME_CLIENT_TITLE_GAP;
		tall -= m_nClientInsetY + y;
	}
	else
	{
		// Without a title bar the client area starts at the inset, as it does
		// at the sides; the height stays the frame's.
		y = m_nClientInsetY;
	}
	wide -= x + m_nClientInsetX;
}

// ---- frame work ----

void Frame::OnThink()
{
	EditablePanel::OnThink();
	// A close under way finishes whatever the transition time has become since (a scheme read again may
	// have set it to 0 while the fade-out runs on), and at once when the frame was hidden meanwhile.
	if (m_bFadingOut)
	{
		// A fade-out never reaches this point with the frame still shown and alpha at 1 or more,
		// so the frame stays up and keeps its flags until the animation has run down.
		if (!IsVisible() || GetAlpha() < 1)
		{
			FinishClose();
			// A frame about to go needs no focus look; one that is only hidden carries on below.
			if (IsMarkedForDeletion())
				return;
		}
	}
	else if (IsVisible() && m_flTransitionEffectTime > 0.0f)
	{
		// The flag means that the fade-in was started, not that it is still running. It stays set
		// while the frame is open, so the alpha is reset and animated once per showing and not at
		// each think.
		if (!m_bFadingIn)
		{
			m_bFadingIn = true;
			SetAlpha(0);
			GetAnimationController()->RunAnimationCommand(this, "alpha", 255.0f, 0.0f, m_flTransitionEffectTime,
														   INTERPOLATOR_LINEAR);
		}
	}

	const bool bHasFocus = HasFocusWithin();
	// The look is applied only on a change, or when the scheme was applied since, because it
	// starts animations and lays out the buttons again.
	if (bHasFocus != m_bHasFocus || !m_bFocusLookShown)
	{
		m_bHasFocus = bHasFocus;
		m_bFocusLookShown = true;
		ApplyFocusLook(bHasFocus);
	}
}

void Frame::ApplyFocusLook(bool bHasFocus)
{
	for (FrameButton *pButton : {m_pMinimizeButton, m_pMaximizeButton, m_pCloseButton, m_pMinimizeToSysTrayButton})
	{
		pButton->SetUnfocusedLook(!bHasFocus);
		pButton->InvalidateLayout();
	}
	m_pMenuButton->SetEnabled(bHasFocus);
	m_pMenuButton->InvalidateLayout();

	if (m_pTitle)
		m_pTitle->SetColor(bHasFocus ? m_TitleBarFgColor : m_TitleBarDisabledFgColor);

	const Color background = bHasFocus ? m_InFocusBgColor : m_OutOfFocusBgColor;
	if (m_flFocusTransitionEffectTime <= 0.0f)
		SetBgColor(background);
	else
		GetAnimationController()->RunAnimationCommand(this, "BgColor", background, 0.0f, m_flTransitionEffectTime,
													   INTERPOLATOR_LINEAR);

	// Getting the focus answers the call for attention.
	if (bHasFocus && m_bFlashing)
		FlashWindowStop();
	Repaint();
}

void Frame::OnCommand(const char *pszCommand)
{
	if (!pszCommand)
		return;
	if (Q_stricmp(pszCommand, "Close") == 0)
		OnClose();
	else if (Q_stricmp(pszCommand, "Minimize") == 0)
		OnMinimize();
	else if (Q_stricmp(pszCommand, "MinimizeToSysTray") == 0)
		OnMinimizeToSysTray();
	else
		EditablePanel::OnCommand(pszCommand);
}

void Frame::OnMousePressed(MouseCode_t code)
{
	// In build mode a click is for editing the layout and must not move the focus. Otherwise the
	// frame takes the focus only when nothing inside it has it, so a click on the background does
	// not take it from a child.
	if (!IsBuildModeActive())
	{
		if (!HasFocusWithin())
			RequestFocus();
	}
	EditablePanel::OnMousePressed(code);
}

// Escape becomes a "Cancel" command on surfaces that support it. Other keys stop here, as the base
// class is not called.
void Frame::OnKeyCodePressed(KeyCode_t code)
{
	if (code == KEY_ESCAPE && surface()->SupportsFeature(SURFACE_FEATURE_ESCAPE_KEY))
		PostMessage(this, new KeyValues("Command", "command", "Cancel"));
}

void Frame::OnKeyCodeTyped(KeyCode_t code)
{
	IQGuiInput *pInput = input();
	const bool bShift = IsModifierDown(pInput, KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT);
	const bool bControl = IsModifierDown(pInput, KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL);
	const bool bAlt = IsModifierDown(pInput, KEY_LEFT_ALT, KEY_RIGHT_ALT);
	// Ctrl, Alt and Shift together with B open build mode, and with R they reload the schemes.
	if (bShift && bControl && bAlt)
	{
		if (code == KEY_B)
		{
			ActivateBuildMode();
			return;
		}
		if (code == KEY_R)
		{
			scheme()->ReloadSchemes();
			// The topmost panel of this module above the frame stands for the
			// module's root client panel.
			Panel *pRoot = this;
			for (HPanel parent = GetParentHandle(); parent != 0; parent = PanelTree().GetParent(parent))
			{
				// Panels that belong to another module give null and are passed over, but the walk
				// goes on above them, so pRoot ends as the highest one found.
				if (Panel *pPanel = PanelTree().GetPanel(parent, GetModuleName()))
					pRoot = pPanel;
			}
			pRoot->InvalidateLayout(false, true);
			return;
		}
	}
	if (bAlt && code == KEY_F4)
	{
		PostMessage(this, new KeyValues("CloseFrameButtonPressed"));
		return;
	}
	if (code == KEY_ENTER)
	{
		const HPanel button = GetFocusNavGroup().GetCurrentDefaultButton();
		// The default button can be hidden or disabled after it was chosen, and Enter must not
		// press it then.
		if (button != 0 && PanelTree().IsVisible(button) && PanelTree().IsEnabled(button))
			PostMessageToHandle(button, new KeyValues("Hotkey"));
	}
}

void Frame::OnKeyTyped(wchar_t unichar)
{
	if (Panel *pPanel = GetFocusNavGroup().FindPanelByHotkey(unichar))
		PostMessage(pPanel, new KeyValues("Hotkey"));
}

void Frame::OnKeyCodeReleased(KeyCode_t)
{
}

void Frame::OnKeyFocusTicked()
{
}

// ---- layout and painting ----

void Frame::PerformLayout()
{
	EditablePanel::PerformLayout();
	int wide = 0, tall = 0;
	GetSize(wide, tall);

	using namespace frameimpl;
	// For a frame of 400 by 300, the top grip runs from x = 8 over 384 pixels and the bottom grip
	// from x = 8 over 374, ending at 382, where the sizing corner of 18 by 18 begins.
	m_pTopGrip->SetBounds(FRAME_CORNER_GRIP, 0, wide - 2 * FRAME_CORNER_GRIP, FRAME_EDGE_GRIP);
	m_pLeftGrip->SetBounds(0, FRAME_CORNER_GRIP, FRAME_EDGE_GRIP, tall - 2 * FRAME_CORNER_GRIP);
	m_pTopLeftGrip->SetBounds(0, 0, FRAME_CORNER_GRIP, FRAME_CORNER_GRIP);
	m_pTopRightGrip->SetBounds(wide - FRAME_CORNER_GRIP, 0, FRAME_CORNER_GRIP, FRAME_CORNER_GRIP);
	m_pBottomLeftGrip->SetBounds(0, tall - FRAME_CORNER_GRIP, FRAME_CORNER_GRIP, FRAME_CORNER_GRIP);
	m_pBottomGrip->SetBounds(FRAME_CORNER_GRIP, tall - FRAME_EDGE_GRIP, wide - FRAME_CORNER_GRIP - FRAME_SIZING_CORNER,
							 FRAME_EDGE_GRIP);
	m_pRightGrip->SetBounds(wide - FRAME_EDGE_GRIP, FRAME_CORNER_GRIP, FRAME_EDGE_GRIP,
							tall - FRAME_CORNER_GRIP - FRAME_SIZING_CORNER);
	m_pBottomRightGrip->SetBounds(wide - FRAME_SIZING_CORNER, tall - FRAME_SIZING_CORNER, FRAME_SIZING_CORNER,
								  FRAME_SIZING_CORNER);
	m_pCaptionGrip->SetSize(wide - 2 * FRAME_EDGE_GRIP, FRAME_CAPTION_TALL);

	// Each call puts its panel in front of those before it, so the buttons, which come last, end
	// up above the grips.
	for (Panel *pPanel : {static_cast<Panel *>(m_pTopGrip), static_cast<Panel *>(m_pBottomGrip),
						  static_cast<Panel *>(m_pLeftGrip), static_cast<Panel *>(m_pRightGrip),
						  static_cast<Panel *>(m_pTopLeftGrip), static_cast<Panel *>(m_pTopRightGrip),
						  static_cast<Panel *>(m_pBottomLeftGrip), static_cast<Panel *>(m_pBottomRightGrip),
						  static_cast<Panel *>(m_pMaximizeButton), static_cast<Panel *>(m_pMenuButton),
						  static_cast<Panel *>(m_pMinimizeButton), static_cast<Panel *>(m_pMinimizeToSysTrayButton)})
		pPanel->MoveToFront();

	m_pMenuButton->SetBounds(FRAME_MENU_BUTTON_X, FRAME_MENU_BUTTON_Y, FRAME_MENU_BUTTON_SIZE, FRAME_MENU_BUTTON_SIZE);
	if (m_pTitle)
	{
		// After ApplySchemeSettings, which sizes the title to its text in the scheme's font.
		m_pTitle->SetPos(m_nTitleTextInsetX, FRAME_TITLE_TEXT_Y);
		m_pTitle->SetSize(wide - FRAME_TITLE_TEXT_RESERVE, surface()->GetFontTall(m_pTitle->GetFont()));
	}

	float flScale = 1.0f;
	if (IsProportional())
	{
		int screenWide = 0, screenTall = 0, baseWide = 0, baseTall = 0;
		surface()->GetScreenSize(screenWide, screenTall);
		surface()->GetProportionalBase(baseWide, baseTall);
		// A base height of 480 on a screen 1080 tall gives a scale of 2.25: a step of 45, a top of
		// 18, a margin of 11 and a size of 40, with the fractions cut off. A base of 0 leaves the
		// scale at 1 and avoids the division.
		if (baseTall > 0)
			flScale = static_cast<float>(screenTall) / static_cast<float>(baseTall);
	}
	const int step = static_cast<int>(FRAME_BUTTON_STEP * flScale);
	const int top = static_cast<int>(FRAME_BUTTON_TOP * flScale);
	const int margin = static_cast<int>(FRAME_BUTTON_MARGIN * flScale);
	const int size = static_cast<int>(FRAME_BUTTON_SIZE * flScale);
	const int insetX = static_cast<int>(std::ceil(2.0f * flScale));
	const int insetY = static_cast<int>(std::ceil(flScale));
	int placed = 0;
	for (FrameButton *pButton : {m_pCloseButton, m_pMinimizeToSysTrayButton, m_pMaximizeButton, m_pMinimizeButton})
	{
		// Hidden buttons take no slot, so the visible ones close up towards the right. Unscaled in
		// a frame 400 wide, the first stands at 400 - 5 - 20 = 375 and the second at 355.
		if (!pButton->IsVisible())
			continue;
		++placed;
		pButton->SetPos(wide - margin - placed * step, top);
		pButton->SetSize(size, size);
		pButton->SetTextInset(insetX, insetY);
	}
}

void Frame::PaintBackground()
{
	// The base background goes first, since the title bar and then the title text are drawn over
	// it.
	EditablePanel::PaintBackground();
	if (!m_bTitleBarVisible)
		return;
	int wide = 0, tall = 0;
	GetSize(wide, tall);
	IQGuiSurface *pSurface = surface();
	pSurface->DrawSetColor(m_bHasFocus ? m_TitleBarBgColor : m_TitleBarDisabledBgColor);
	pSurface->DrawFilledRect(frameimpl::FRAME_TITLE_BAR_INSET, frameimpl::FRAME_TITLE_BAR_INSET,
							 wide - frameimpl::FRAME_TITLE_BAR_INSET,
							 scheme()->ScaleProportional(frameimpl::FRAME_TITLE_BAR_TALL));
	if (m_pTitle)
		m_pTitle->Paint();
}

void Frame::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	EditablePanel::ApplySchemeSettings(pScheme);
	if (!pScheme)
		return;
	m_TitleBarFgColor = GetSchemeColor("FrameTitleBar.TextColor", pScheme);
	m_TitleBarBgColor = GetSchemeColor("FrameTitleBar.BgColor", pScheme);
	m_TitleBarDisabledFgColor = GetSchemeColor("FrameTitleBar.DisabledTextColor", pScheme);
	m_TitleBarDisabledBgColor = GetSchemeColor("FrameTitleBar.DisabledBgColor", pScheme);

	const char *pszFont = pScheme->GetResourceString("FrameTitleBar.Font");
	if (!pszFont || !pszFont[0])
		pszFont = "Default";
	if (m_pTitle)
	{
		// The font must be set before the image is sized to its content, as the text's extent
		// depends on it.
		m_pTitle->SetFont(pScheme->GetFont(pszFont, IsProportional()));
		m_pTitle->ResizeImageToContent();
	}
	// Marlett is the Windows symbol font for window controls: its glyphs turn button texts such as
	// "0", "1" and "r" into the minimise, maximise and close signs.
	const HFont marlett = pScheme->GetFont("Marlett", IsProportional());
	for (FrameButton *pButton : {m_pMinimizeButton, m_pMaximizeButton, m_pMinimizeToSysTrayButton, m_pCloseButton})
		pButton->SetFont(marlett);

	using frameimpl::FRAME_INSET_LIMIT;
	using frameimpl::FRAME_TRANSITION_TIME_LIMIT;
	// A time missing from the scheme keeps its present value, and 0 turns the fade off.
	frameimpl::ReadFrameSchemeNumber(pScheme, "Frame.TransitionEffectTime", 0.0, FRAME_TRANSITION_TIME_LIMIT,
									 m_flTransitionEffectTime);
	frameimpl::ReadFrameSchemeNumber(pScheme, "Frame.FocusTransitionEffectTime", 0.0, FRAME_TRANSITION_TIME_LIMIT,
									 m_flFocusTransitionEffectTime);
	// Each colour falls back on the one before: the focused background on the colour the panel has
	// now, the unfocused one on the focused, so a scheme without either shows no difference.
	m_InFocusBgColor = GetSchemeColorDefault("Frame.BgColor", GetBgColor(), pScheme);
	m_OutOfFocusBgColor = GetSchemeColorDefault("Frame.OutOfFocusBgColor", m_InFocusBgColor, pScheme);

	float flInset = 0.0f;
	// Insets may be negative. The limits also keep the number within int range for the casts
	// below, which cut fractions towards zero.
	const double flLeast = -FRAME_INSET_LIMIT;
	if (frameimpl::ReadFrameSchemeNumber(pScheme, "Frame.ClientInsetX", flLeast, FRAME_INSET_LIMIT, flInset))
		m_nClientInsetX = static_cast<int>(flInset);
	if (frameimpl::ReadFrameSchemeNumber(pScheme, "Frame.ClientInsetY", flLeast, FRAME_INSET_LIMIT, flInset))
		m_nClientInsetY = static_cast<int>(flInset);
	if (frameimpl::ReadFrameSchemeNumber(pScheme, "Frame.TitleTextInsetX", flLeast, FRAME_INSET_LIMIT, flInset))
		m_nTitleTextInsetX = static_cast<int>(flInset);

	SetBgColor(m_InFocusBgColor);
	SetBorder(pScheme->GetBorder("FrameBorder"));
	// The next think shows the focus state again in the colours just read.
	m_bFocusLookShown = false;
}

// ---- resource and user settings ----

void Frame::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	// The frame shows itself through Activate; the file does not decide.
	pInResourceData->SetInt("visible", -1);
	EditablePanel::ApplySettings(pInResourceData);
	// The file can only take the title bar away; a value of 1 or no value leaves it as it is.
	if (pInResourceData->GetInt("settitlebarvisible", 1) == 0)
		SetTitleBarVisible(false);
	const char *pszTitle = pInResourceData->GetString("title", "");
	// An empty or missing title keeps the one the frame already has.
	if (pszTitle[0])
		SetTitle(pszTitle, true);
}

void Frame::GetSettings(KeyValues *pOutResourceData)
{
	EditablePanel::GetSettings(pOutResourceData);
	pOutResourceData->SetInt("settitlebarvisible", m_bTitleBarVisible ? 1 : 0);
	if (m_pTitle)
	{
		char szTitle[frameimpl::FRAME_TITLE_SETTING_CHARS] = {};
		// Writes the text as it was before localization, so a title given as a token is saved as
		// that token and not in the current language.
		m_pTitle->GetUnlocalizedText(szTitle, sizeof(szTitle));
		if (szTitle[0])
			pOutResourceData->SetString("title", szTitle);
	}
}

const char *Frame::GetDescription()
{
	// One buffer serves every frame, so the result holds only until the next call, and a longer
	// description is cut to fit.
	static char s_szDescription[frameimpl::FRAME_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription), "%s, string title", EditablePanel::GetDescription());
	return s_szDescription;
}

// Takes position and size from the user's saved values as far as the frame may be moved and sized,
// with the present bounds standing in for what is missing. pUserConfig must not be null.
void Frame::ApplyUserConfigSettings(KeyValues *pUserConfig)
{
	int x = 0, y = 0, wide = 0, tall = 0;
	GetBounds(x, y, wide, tall);
	bool bCentre = false;
	if (m_bMoveable)
	{
		// Only "xpos" decides whether a placement was saved; a "ypos" on its own does not prevent
		// the default position or the centring.
		const bool bHasXPos = pUserConfig->FindKey("xpos") != nullptr;
		x = pUserConfig->GetInt("xpos", x);
		y = pUserConfig->GetInt("ypos", y);
		if (!bHasXPos && !GetDefaultScreenPosition(x, y, wide, tall))
			bCentre = true;
	}
	if (m_bSizeable)
	{
		wide = pUserConfig->GetInt("wide", wide);
		tall = pUserConfig->GetInt("tall", tall);
	}
	int wx = 0, wy = 0, ww = 0, wh = 0;
	surface()->GetWorkspaceBounds(wx, wy, ww, wh);
	// A saved size larger than the work area is cut to it (the minimum size still wins), so that the
	// placement below keeps the whole frame inside the work area.
	int minWide = 0, minTall = 0;
	GetMinimumSize(minWide, minTall);
	// On a work area 1920 wide, a saved width of 3000 becomes 1920, and one of 50 becomes 128
	// under the standard minimum.
	wide = std::max(std::min(wide, ww), minWide);
	tall = std::max(std::min(tall, wh), minTall);

	// Uses the size settled above; placed with the raw saved size, a frame could be pushed further
	// than it needs.
	x = frameimpl::PlaceFrameSpanInWorkArea(x, wide, wx, ww);
	y = frameimpl::PlaceFrameSpanInWorkArea(y, tall, wy, wh);
	SetBounds(x, y, wide, tall);
	EditablePanel::ApplyUserConfigSettings(pUserConfig);
	// Left to the end because centring works from the frame's final size.
	if (bCentre)
		MoveToCenterOfScreen();
}

// Writes the same keys under the same conditions as ApplyUserConfigSettings reads them, so the two
// must be changed together.
void Frame::GetUserConfigSettings(KeyValues *pUserConfig)
{
	int x = 0, y = 0, wide = 0, tall = 0;
	GetBounds(x, y, wide, tall);
	if (m_bMoveable)
	{
		pUserConfig->SetInt("xpos", x);
		pUserConfig->SetInt("ypos", y);
	}
	if (m_bSizeable)
	{
		pUserConfig->SetInt("wide", wide);
		pUserConfig->SetInt("tall", tall);
	}
	EditablePanel::GetUserConfigSettings(pUserConfig);
}

bool Frame::HasUserConfigSettings()
{
	return true;
}

void Frame::OnScreenSizeChanged(int oldWide, int oldTall)
{
	EditablePanel::OnScreenSizeChanged(oldWide, oldTall);
	if (IsProportional())
		return;
	int x = 0, y = 0, wide = 0, tall = 0;
	GetBounds(x, y, wide, tall);
	int screenWide = 0, screenTall = 0;
	surface()->GetScreenSize(screenWide, screenTall);
	// The outer max wins, so a frame wider than the screen sits at 0. On a screen 1024 wide, a
	// frame of 400 at x = 900 moves to 624; the size is not changed.
	x = std::max(0, std::min(x, screenWide - wide));
	y = std::max(0, std::min(y, screenTall - tall));
	SetPos(x, y);
}
} // namespace qgui
