/*
 * Turns the server's menu message into measured lines, paints them and sends the player's pick
 * back. MsgFunc_ShowMenu gathers the raw parts; after the last one it localises the text, widens
 * it and has ProcessText cut it into index ranges over g_wszMenuText, which Paint then draws.
 * Those ranges hold no text of their own, so a change to the wide buffer must be followed by
 * ProcessText. Closing has two stages: m_bMenuTakesInput falls at once, while m_bMenuDisplayed
 * stays set until ShouldDraw finds the shutoff time passed, leaving time for the closing
 * animation.
 */
#include "cl_dll/hud/hudmenu.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtextmessage.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <cstdio>
#include <cstring>

char g_szMenuRawText[HUD_MENU_TEXT_CHARS];
wchar_t g_wszMenuText[HUD_MENU_TEXT_CHARS];

namespace hudmenu
{
// The menu hides while the HUD hide word has this bit.
constexpr int HUD_MENU_HIDDEN_BITS = 0x40;
// The buffer one message's text is read into.
constexpr int HUD_MENU_READ_SIZE = 2048;
// A glow of many passes is no brighter than one of this many; a huge "Blur"
// from a script would otherwise draw without end.
constexpr int HUD_MENU_MAX_GLOW_PASSES = 16;

float Now()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

void StartSequence(const char *pszName)
{
	qgui::AnimationController *pController = g_pClientMode ? g_pClientMode->GetViewportAnimationController() : nullptr;
	if (pController)
		pController->StartAnimationSequence(pszName);
}

// The decimal number written at the character, 0 when none; a number too long
// for an int stays at the largest value.
int ReadMenuItemNumber(const wchar_t *pwch, const wchar_t *pwchEnd)
{
	int iNumber = 0;
	for (; pwch < pwchEnd && *pwch >= L'0' && *pwch <= L'9'; ++pwch)
	{
		const int iDigit = static_cast<int>(*pwch - L'0');
		// The test comes before the multiplication so that the int cannot overflow: 214748364
		// followed by 7 gives exactly INT_MAX, while a following 8 saturates. Once there, the
		// number stays there for any further digits.
		iNumber = iNumber > (INT_MAX - iDigit) / 10 ? INT_MAX : iNumber * 10 + iDigit;
	}
	return iNumber;
}

CHudTestElementMaker s_MenuTestMaker("CHudMenu", []() -> CHudElement * { return new CHudMenu("CHudMenu"); });
} // namespace hudmenu

CHudMenu::CHudMenu(const char *pszElementName) : CHudElement(pszElementName), qgui::Panel(nullptr, "HudMenu")
{
	// The static's initialiser runs once, when the first menu is constructed; later menus find the
	// maps already registered.
	static const bool s_bRegistered = [] {
		using Self = CHudMenu;
		qgui::RegisterPanelMessageMap("CHudMenu", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudMenu", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_flOpenCloseTime>(pMap, "OpenCloseTime", "m_flOpenCloseTime", "float",
																"1");
		qgui::AddPanelAnimationMember<&Self::m_flBlur>(pMap, "Blur", "m_flBlur", "float", "0");
		qgui::AddPanelAnimationMember<&Self::m_flTextScan>(pMap, "TextScane", "m_flTextScan", "float", "1");
		qgui::AddPanelAnimationMember<&Self::m_flAlphaOverride>(pMap, "Alpha", "m_flAlphaOverride", "float", "255.0");
		qgui::AddPanelAnimationMember<&Self::m_flSelectionAlphaOverride>(
			pMap, "SelectionAlpha", "m_flSelectionAlphaOverride", "float", "255.0");
		qgui::AddPanelAnimationMember<&Self::m_hTextFont>(pMap, "TextFont", "m_hTextFont", "qgui::HFont",
														  "MenuTextFont");
		qgui::AddPanelAnimationMember<&Self::m_hItemFont>(pMap, "ItemFont", "m_hItemFont", "qgui::HFont",
														  "MenuItemFont");
		qgui::AddPanelAnimationMember<&Self::m_hItemFontPulsing>(pMap, "ItemFontPulsing", "m_hItemFontPulsing",
																 "qgui::HFont", "MenuItemFontPulsing");
		qgui::AddPanelAnimationMember<&Self::m_MenuColor>(pMap, "MenuColor", "m_MenuColor", "Color", "MenuColor");
		qgui::AddPanelAnimationMember<&Self::m_ItemColor>(pMap, "MenuItemColor", "m_ItemColor", "Color", "ItemColor");
		qgui::AddPanelAnimationMember<&Self::m_BoxColor>(pMap, "MenuBoxColor", "m_BoxColor", "Color", "MenuBoxBg");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetHiddenBits(hudmenu::HUD_MENU_HIDDEN_BITS);
}

qgui::PanelMessageMap *CHudMenu::GetMessageMap()
{
	// The name must match the one the constructor registers, or the lookup would yield a different
	// map.
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudMenu");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudMenu::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudMenu");
	return s_pMap;
}

void CHudMenu::Init()
{
	m_bMenuTakesInput = false;
	m_bMenuDisplayed = false;
	m_iValidSlots = 0;
	m_ProcessedLines.RemoveAll();
	m_nWidestLine = 0;
	m_nTotalHeight = 0;
	Reset();
}

// Drops a partly received text, so the next part starts a new one. The wide text and its lines are
// left alone, and a menu on screen stays there.
void CHudMenu::Reset()
{
	g_szMenuRawText[0] = '\0';
	m_iWaitingForMore = 0;
}

bool CHudMenu::IsMenuOpen()
{
	// False during the closing animation, when the menu is still displayed but no longer takes
	// input.
	return m_bMenuDisplayed && m_bMenuTakesInput;
}

bool CHudMenu::ShouldDraw()
{
	// A shutoff time of -1 means no timeout, hence the test for a positive value below. While the
	// base class hides the element the expiry is not examined; it is noticed at a later call.
	if (!CHudElement::ShouldDraw() || !m_bMenuDisplayed)
		return false;
	// The display flag drops here, once the closing time has passed.
	if (m_flShutoffTime > 0.0f && m_flShutoffTime <= hudmenu::Now())
	{
		m_bMenuDisplayed = false;
		return false;
	}
	return true;
}

void CHudMenu::SelectMenuItem(int iItem)
{
	// Item N is bit N-1 of the slot word: item 3 tests the value 4. The range check comes first
	// because a shift by a negative count or by 32 and more is undefined.
	if (iItem <= 0 || iItem > 32 || !(m_iValidSlots & (1u << (iItem - 1))))
		return;
	char szCommand[32];
	std::snprintf(szCommand, sizeof(szCommand), "menuselect %d\n", iItem);
	if (g_pEngineClient)
		g_pEngineClient->ClientCmd(szCommand);

	// Paint compares this with each line's item number to choose the line that glows.
	m_iSelectedItem = iItem;
	hudmenu::StartSequence("MenuPulse");
	m_bMenuTakesInput = false;
	// Replaces whatever display time the server gave. With the default open/close time of 1, a
	// pick at time 50 keeps the menu drawn until 51.
	m_flShutoffTime = hudmenu::Now() + m_flOpenCloseTime;
	hudmenu::StartSequence("MenuClose");
}

void CHudMenu::MsgFunc_ShowMenu(CBitReader &msg)
{
	// The reads must keep this order, which is the layout of the message; the text is read only
	// when the slot word is nonzero.
	m_iValidSlots = msg.ReadShort();
	const int nDisplayTime = msg.ReadInt8();
	const int nNeedMore = static_cast<int>(msg.ReadUInt8());

	// At time 100 with an open/close time of 1, a display time of 5 gives 106. Zero or a negative
	// value leaves the menu up until a pick or another message.
	m_flShutoffTime = nDisplayTime > 0 ? hudmenu::Now() + m_flOpenCloseTime + static_cast<float>(nDisplayTime) : -1.0f;

	if (m_iValidSlots)
	{
		char szString[hudmenu::HUD_MENU_READ_SIZE];
		msg.ReadString(szString, sizeof(szString));
		// This is still the previous message's flag: nonzero means that message announced this
		// part, so the text is appended; otherwise it replaces the old one.
		if (m_iWaitingForMore)
			Q_strncat(g_szMenuRawText, szString, sizeof(g_szMenuRawText));
		else
			Q_strncpy(g_szMenuRawText, szString, sizeof(g_szMenuRawText));

		if (!nNeedMore)
		{
			hudmenu::StartSequence("MenuOpen");
			// No item is chosen in the new menu, so Paint draws no glow until a pick.
			m_iSelectedItem = -1;
			char szMenuText[HUD_MENU_TEXT_CHARS];
			Q_strncpy(szMenuText, g_HudTextMessage.LocaliseTextBuffered(g_szMenuRawText), sizeof(szMenuText));
			for (char *pch = szMenuText; *pch; ++pch)
			{
				// ProcessText breaks at newlines alone. A "\r\n" pair becomes two of them, which
				// adds no extra line because empty lines are dropped. The change is made in the
				// local copy, so the raw text keeps its form.
				if (*pch == '\r')
					*pch = '\n';
			}
			// The buffer's size in bytes: HUD_MENU_TEXT_CHARS wide characters, terminator included.
			if (IQGuiLocalize *pLocalize = qgui::localize())
				pLocalize->ConvertANSIToUnicode(szMenuText, g_wszMenuText, sizeof(g_wszMenuText));
			else
				g_wszMenuText[0] = L'\0';
			ProcessText();
		}
		m_bMenuDisplayed = true;
		m_bMenuTakesInput = true;
	}
	else
	{
		// An empty slot word is the server's request to close. The display flag is left to
		// ShouldDraw, and the shutoff time computed above is overwritten.
		m_bMenuTakesInput = false;
		m_flShutoffTime = hudmenu::Now() + m_flOpenCloseTime;
		hudmenu::StartSequence("MenuClose");
	}
	// Stored last, because the branch above needs the former value.
	m_iWaitingForMore = nNeedMore;
}

// For "Pick\n->1. Yes" this yields a plain line at index 0 with 4 characters and item 1 at index 7
// with 6 characters, "1. Yes". The widths and heights are measured afterwards in a second pass.
void CHudMenu::ProcessText()
{
	m_ProcessedLines.RemoveAll();
	m_nWidestLine = 0;
	m_nTotalHeight = 0;

	const wchar_t *pwchText = g_wszMenuText;
	const wchar_t *pwchEnd = g_wszMenuText + HUD_MENU_TEXT_CHARS;
	int iPendingItem = 0;
	int i = 0;
	while (i < HUD_MENU_TEXT_CHARS && pwchText[i])
	{
		// "->N" marks the next line as item N; the digits stay in its text.
		if (pwchText[i] == L'-' && i + 1 < HUD_MENU_TEXT_CHARS && pwchText[i + 1] == L'>')
		{
			// A marker without digits gives 0, which makes the line plain text. The marker counts
			// only at the start of a line, since the scan below runs on to the newline.
			iPendingItem = hudmenu::ReadMenuItemNumber(pwchText + i + 2, pwchEnd);
			i += 2;
			continue;
		}
		const int iStart = i;
		while (i < HUD_MENU_TEXT_CHARS && pwchText[i] && pwchText[i] != L'\n')
			++i;
		// An empty line gets no entry and so takes no height in the menu.
		if (i > iStart)
			m_ProcessedLines.AddToTail(HudMenuLine_t{iPendingItem, iStart, i - iStart, 0, 0});
		iPendingItem = 0;
		if (i < HUD_MENU_TEXT_CHARS && pwchText[i] == L'\n')
			++i;
	}

	IQGuiSurface *pSurface = qgui::surface();
	for (HudMenuLine_t &line : m_ProcessedLines)
	{
		// Paint must pick its fonts by the same rule, or the box would not fit the text. Without a
		// surface the sizes stay 0.
		const HFont hFont = line.m_iMenuItem ? m_hItemFont : m_hTextFont;
		line.m_nWidth = 0;
		line.m_nTall = pSurface ? pSurface->GetFontTall(hFont) : 0;
		for (int iChar = 0; pSurface && iChar < line.m_nChars; ++iChar)
			line.m_nWidth += pSurface->GetCharacterWidth(hFont, pwchText[line.m_iStartChar + iChar]);
		if (line.m_nWidth > m_nWidestLine)
			m_nWidestLine = line.m_nWidth;
		m_nTotalHeight += line.m_nTall;
	}
}

void CHudMenu::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	SetPaintBackgroundEnabled(false);
	int x = 0, y = 0;
	GetPos(x, y);
	// Keeps the panel's y and stretches it to the right and bottom edges: y 100 on a 1024 by 768
	// screen gives a height of 668.
	SetBounds(0, y, ScreenWidth(), ScreenHeight() - y);
	// Line sizes depend on the fonts, so the current text is measured again.
	ProcessText();
}

void CHudMenu::DrawLineChars(const HudMenuLine_t &line, int nChars, int x, int y, HFont hFont, const Color &clr)
{
	// The surface is used unchecked: Paint has already returned if there is none. nChars must not
	// exceed the line's own count, or characters of the following text would be drawn.
	IQGuiSurface *pSurface = qgui::surface();
	pSurface->DrawSetTextFont(hFont);
	pSurface->DrawSetTextColor(clr);
	pSurface->DrawSetTextPos(x, y);
	for (int i = 0; i < nChars; ++i)
		pSurface->DrawUnicodeChar(g_wszMenuText[line.m_iStartChar + i]);
}

void CHudMenu::Paint()
{
	if (!m_bMenuDisplayed || !qgui::surface())
		return;

	// On a screen 768 high, 200 of text gives y 274 and a box from 264 to 484: a margin of 10
	// above and below. The box starts at x 10 and the text at 20, which leaves the same margin at
	// the sides.
	int y = static_cast<int>((ScreenHeight() - (m_nTotalHeight + 20)) * 0.5f);
	const float flSelectionAlpha = m_flSelectionAlphaOverride / 255.0f;
	DrawBox(10, y - 10, m_nWidestLine + 20, m_nTotalHeight + 20, m_BoxColor, flSelectionAlpha);

	Color clrItem = m_ItemColor;
	Color clrMenu = m_MenuColor;
	// The fade is applied to copies; scaling the members would darken them further at each paint.
	clrItem[3] = static_cast<unsigned char>(static_cast<int>(clrItem.a() * flSelectionAlpha));
	clrMenu[3] = static_cast<unsigned char>(static_cast<int>(clrMenu.a() * flSelectionAlpha));

	for (const HudMenuLine_t &line : m_ProcessedLines)
	{
		const bool bItem = line.m_iMenuItem != 0;
		const Color &clr = bItem ? clrItem : clrMenu;
		int nChars = line.m_nChars;
		if (bItem)
		{
			// The opening animation scans the items in from the left.
			const float flScanned = static_cast<float>(line.m_nChars) * m_flTextScan;
			// Ten characters at a scan of 0.35 show 3. Values of 1 and above show the whole line,
			// and 0 or less shows nothing; the limits keep the count within the line.
			nChars = flScanned >= static_cast<float>(line.m_nChars) ? line.m_nChars
					 : flScanned > 0.0f								? static_cast<int>(flScanned)
																	: 0;
		}
		DrawLineChars(line, nChars, 20, y, bItem ? m_hItemFont : m_hTextFont, clr);

		if (bItem && m_iSelectedItem >= 0 && line.m_iMenuItem == m_iSelectedItem)
		{
			// The chosen item glows: one pass in the pulsing font per whole unit
			// of "Blur", the last fraction at that fraction of the alpha.
			float flGlow = m_flBlur;
			// A "Blur" of 2.5 gives two passes at the line's alpha and a third at half of it.
			for (int iPass = 0; flGlow > 0.0f && iPass < hudmenu::HUD_MENU_MAX_GLOW_PASSES; ++iPass, flGlow -= 1.0f)
			{
				Color clrGlow = clr;
				if (flGlow < 1.0f)
					clrGlow[3] = static_cast<unsigned char>(static_cast<int>(clrGlow.a() * flGlow));
				DrawLineChars(line, nChars, 20, y, m_hItemFontPulsing, clrGlow);
			}
		}
		y += line.m_nTall;
	}
}
