/*
 * Turns incoming and typed chat into the stack of lines on screen. MsgFunc_SayText and Printf lead
 * to PrintText, which cuts a text into pieces that fit one line and hands each to AddChatLine. A
 * line's visibility marks it as in use: AddChatLine shows it, and OnTick hides it when its time is
 * over, then places those left and works out the height Paint draws its box from. Typing runs from
 * StartMessageMode to Send and CloseChatInput, which the entry calls on Enter. The lines and the
 * input line exist only after Init, so the code checks them for null.
 */
#include "cl_dll/hud/chat/basehudchat.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/hud/chat/basehudchatentry.h"
#include "cl_dll/hud/chat/basehudchatinputline.h"
#include "cl_dll/hud/chat/basehudchatline.h"
#include "cl_dll/hud/hudtextmessage.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/text/unicodeconvert.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Read when a line is filled, so a new value changes later lines and not those already showing.
ConVar hud_saytext_time("hud_saytext_time", "12", FCVAR_NONE);

namespace basehudchat
{
// The HUD hide bits the chat hides for.
constexpr int CHAT_HIDDEN_BITS = 0x80;
// Pixels kept free at the right end of a line before a text breaks.
constexpr int LINE_BREAK_MARGIN = 10;
// The emitter's entity index for a sound from no entity.
constexpr int CHAT_SOUND_FROM_NO_ENTITY = -1;
// The longest narrow form of a typed message: up to four bytes a character.
constexpr int CHAT_SEND_BUFFER = CBaseHudChatEntry::MAX_CHAT_INPUT * 4 + 1;

// Counts the lines filled, so lines of one start time keep their order.
int s_nChatLineCounter = 0;

float ChatNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// Characters the start of a printed text loses: line feeds and the control characters 1 and 2.
bool IsSkippedLeadingChar(char ch)
{
	return ch == '\n' || ch == '\1' || ch == '\2';
}

// Visible before hidden, then older first, then in the order they were filled.
bool ChatLineBefore(CBaseHudChatLine *pA, CBaseHudChatLine *pB)
{
	const bool bVisibleA = pA->IsVisible();
	const bool bVisibleB = pB->IsVisible();
	// Visibility decides first: OnTick can then count on hidden lines at the end of its sorted
	// array.
	if (bVisibleA != bVisibleB)
		return bVisibleA;
	if (pA->GetStartTime() != pB->GetStartTime())
		return pA->GetStartTime() < pB->GetStartTime();
	// The pieces of one broken text share a start time, so only the count keeps them in reading
	// order.
	return pA->GetCount() < pB->GetCount();
}

// Say commands end at the first double quotation mark, semicolon or line
// break of their text and run what follows as further console commands, so
// those characters are taken out of a typed message before it goes.
void StripCommandBreaks(std::string &text)
{
	// For example, a; "b" becomes a b.
	std::erase_if(text, [](char ch) { return ch == '"' || ch == ';' || ch == '\n' || ch == '\r'; });
}

} // namespace basehudchat

CBaseHudChat::CBaseHudChat(const char *pszElementName)
	: CHudElement(pszElementName), qgui::EditablePanel(nullptr, "HudChat")
{
	// The initialiser of a function's static runs once, so later instances don't register the maps
	// again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CBaseHudChat", "EditablePanel");
		qgui::RegisterPanelAnimationMap("CBaseHudChat", "EditablePanel");
		return true;
	}();
	(void)s_bRegistered;
	// Without a client mode the panel stays without a parent.
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	if (IQGuiSchemeManager *pSchemes = qgui::scheme())
		SetScheme(pSchemes->LoadSchemeFromFile("resource/ClientScheme.res", "ClientScheme"));
	m_nMessageMode = 0;
	// Expiry, sorting and stacking all happen in OnTick, so nothing moves or goes away without
	// this signal.
	if (IQGui *pUi = qgui::iqgui())
		pUi->AddTickSignal(GetPanelHandle());
	SetHiddenBits(basehudchat::CHAT_HIDDEN_BITS);
}

qgui::PanelMessageMap *CBaseHudChat::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CBaseHudChat");
	return s_pMap;
}

qgui::PanelAnimationMap *CBaseHudChat::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CBaseHudChat");
	return s_pMap;
}

void CBaseHudChat::CreateChatInputLine()
{
	m_pChatInput = new CBaseHudChatInputLine(this, "ChatInputLine");
	m_pChatInput->SetVisible(false);
}

void CBaseHudChat::CreateChatLines()
{
	for (int i = 0; i < CHAT_INTERFACE_LINES; ++i)
	{
		char szName[32];
		std::snprintf(szName, sizeof(szName), "ChatLine%02i", i);
		m_ChatLines[i] = new CBaseHudChatLine(this, szName);
		m_ChatLines[i]->SetVisible(false);
	}
}

int CBaseHudChat::GetChatInputOffset()
{
	// One row of text, the same height the input line is given.
	return m_iFontHeight;
}

void CBaseHudChat::Init()
{
	CreateChatInputLine();
	CreateChatLines();
}

void CBaseHudChat::Reset()
{
	// Keeps Paint from drawing the old box before the next OnTick measures again.
	m_iVisibleHeight = 0;
	StopMessageMode();
}

void CBaseHudChat::LevelShutdown()
{
	StopMessageMode();
}

void CBaseHudChat::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::EditablePanel::ApplySchemeSettings(pScheme);
	// Paint draws its own box, only as tall as the lines need, in place of a background over the
	// whole panel.
	SetPaintBackgroundEnabled(false);
	// Keys are taken only between StartMessageMode and CloseChatInput.
	SetKeyBoardInputEnabled(false);
	SetMouseInputEnabled(false);
	m_iVisibleHeight = 0;
	if (m_pChatInput)
		m_pChatInput->SetBounds(1, GetTall() - m_iFontHeight - 1, GetWide() - 2, m_iFontHeight);
	SetBgColor(Color(0, 0, 0, 100));
}

void CBaseHudChat::MsgFunc_SayText(CBitReader &msg)
{
	// The speaker's index is read only to move on to the text behind it.
	msg.ReadUInt8();
	char szText[256];
	msg.ReadString(szText, sizeof(szText));
	// A message cut short is dropped whole and not printed in part.
	if (msg.IsOverflowed())
		return;
	// The text goes in as an argument, so a percent sign typed by a player is printed and not read
	// as a format.
	Printf("%s", szText);
}

void CBaseHudChat::Printf(const char *pszFormat, ...)
{
	if (!g_pEngineClient || g_pEngineClient->GetMaxClients() == 1 || !pszFormat)
		return;
	// A text found here replaces the format, so it must take the same arguments in the same order.
	const char *pszLocalised = g_HudTextMessage.LookupString(pszFormat);
	char szText[MAX_CHAT_TEXT];
	va_list args;
	va_start(args, pszFormat);
	std::vsnprintf(szText, sizeof(szText), pszLocalised ? pszLocalised : pszFormat, args);
	va_end(args);
	PrintText(szText);
}

int CBaseHudChat::FindLineBreak(const char *pszText, int nLength)
{
	CBaseHudChatLine *pFirst = m_ChatLines[0];
	IQGuiSurface *pSurface = qgui::surface();
	if (!pFirst || !pSurface)
		return 0;
	const HFont hFont = pFirst->GetFont();
	const int nLimit = pFirst->GetWide() - basehudchat::LINE_BREAK_MARGIN;
	int nSum = 0;
	int iLastBlank = -1;
	for (int i = 0; i < nLength; ++i)
	{
		const unsigned char ch = static_cast<unsigned char>(pszText[i]);
		int a = 0, b = 0, c = 0;
		pSurface->GetCharABCwide(hFont, static_cast<wchar_t>(ch), a, b, c);
		nSum += a + b + c;
		if (ch <= ' ')
			iLastBlank = i;
		if (nSum >= nLimit)
			return iLastBlank >= 0 ? iLastBlank : std::max(i - 1, 0);
	}
	return 0;
}

void CBaseHudChat::PrintText(const char *pszText)
{
	// The pieces still to print, latest first, each an offset and a length in
	// the text: a newline or a break splits a piece into two, so the work stays
	// in proportion to the text's length however it splits.
	std::vector<std::pair<int, int>> pending;
	// Pieces are taken from the back, so a split pushes the rest first and the beginning last.
	// "a\nb" pushes (2, 1), then (0, 1), and prints "a" before "b".
	pending.emplace_back(0, static_cast<int>(std::strlen(pszText)));
	while (!pending.empty())
	{
		auto [nStart, nLength] = pending.back();
		pending.pop_back();
		if (nLength > 0 && pszText[nStart + nLength - 1] == '\n')
			--nLength;
		while (nLength > 0 && basehudchat::IsSkippedLeadingChar(pszText[nStart]))
		{
			++nStart;
			--nLength;
		}
		// Nothing is left of an empty piece, so blank lines vanish: "a\n\nb" fills two lines.
		if (nLength <= 0)
			continue;

		const char *pszPiece = pszText + nStart;
		const void *pNewline = std::memchr(pszPiece, '\n', static_cast<size_t>(nLength));
		if (pNewline)
		{
			const int nBefore = static_cast<int>(static_cast<const char *>(pNewline) - pszPiece);
			pending.emplace_back(nStart + nBefore + 1, nLength - nBefore - 1);
			pending.emplace_back(nStart, nBefore);
			continue;
		}

		const int iBreak = FindLineBreak(pszPiece, nLength);
		// Only a break strictly inside the piece splits it. Both parts are then shorter than the
		// piece, which is what ends the loop.
		if (iBreak > 0 && iBreak < nLength)
		{
			// A printable break character starts the rest; a blank or control character is dropped.
			const unsigned char chBreak = static_cast<unsigned char>(pszPiece[iBreak]);
			const int iRest = chBreak > ' ' && chBreak != 0x7f ? iBreak : iBreak + 1;
			pending.emplace_back(nStart + iRest, nLength - iRest);
			pending.emplace_back(nStart, iBreak);
			continue;
		}
		AddChatLine(pszPiece, nLength);
	}
}

// Filling takes the first hidden line; when all show, the one that ChatLineBefore puts first is
// expired and used again.
void CBaseHudChat::AddChatLine(const char *pszText, int nLength)
{
	CBaseHudChatLine *pLine = nullptr;
	for (CBaseHudChatLine *pCandidate : m_ChatLines)
	{
		if (pCandidate && !pCandidate->IsVisible())
		{
			pLine = pCandidate;
			break;
		}
	}
	if (!pLine)
	{
		CBaseHudChatLine *pOldest = nullptr;
		for (CBaseHudChatLine *pCandidate : m_ChatLines)
		{
			// Lines filled in one frame start together: the first filled goes first.
			if (pCandidate && pCandidate->IsVisible() &&
				(!pOldest || basehudchat::ChatLineBefore(pCandidate, pOldest)))
				pOldest = pCandidate;
		}
		if (!pOldest)
			pOldest = m_ChatLines[0];
		// Null only when there are no lines at all, as before Init; the text is then dropped.
		if (!pOldest)
			return;
		pOldest->Expire();
		pLine = pOldest;
	}

	const float flNow = basehudchat::ChatNow();
	// The old text is cleared and the colour change put in first, because it colours what is
	// inserted after it.
	pLine->SetText(L"");
	pLine->InsertColorChange(pLine->GetTextColor());
	pLine->SetStartTime(flNow);
	pLine->SetExpireTime(flNow + hud_saytext_time.GetFloat());
	pLine->SetCount(basehudchat::s_nChatLineCounter++);
	// Inserted as wide text: narrow text beginning with "#" would be looked up
	// as a localisation token, and a player could show the game's own texts.
	const std::string text(pszText, static_cast<size_t>(nLength));
	// One wide character a byte is enough, since UTF-8 never uses fewer bytes than the wide form
	// has characters; the extra one ends the string.
	std::vector<wchar_t> wide(text.size() + 1, L'\0');
	Utf8ToWide(text.c_str(), wide.data(), static_cast<int>(wide.size()));
	pLine->InsertString(wide.data());
	pLine->SetVisible(true);

	// Runs for each line filled, so a text broken into three emits the sound three times.
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, basehudchat::CHAT_SOUND_FROM_NO_ENTITY, "HudChat.Message");
}

// The order matters: lines are expired before they are sorted, and the font height is refreshed
// before anything is placed with it.
void CBaseHudChat::OnTick()
{
	for (CBaseHudChatLine *pLine : m_ChatLines)
	{
		if (pLine && pLine->IsVisible() && pLine->IsReadyToExpire())
			pLine->Expire();
	}
	CBaseHudChatLine *pFirst = m_ChatLines[0];
	IQGuiSurface *pSurface = qgui::surface();
	if (pFirst && pFirst->GetFont() && pSurface)
	{
		m_iFontHeight = pSurface->GetFontTall(pFirst->GetFont()) + 2;
		if (m_pChatInput)
			m_pChatInput->SetBounds(1, GetTall() - m_iFontHeight - 1, GetWide() - 2, m_iFontHeight);
	}

	CBaseHudChatLine *sorted[CHAT_INTERFACE_LINES];
	int nLines = 0;
	for (CBaseHudChatLine *pLine : m_ChatLines)
	{
		if (pLine)
			sorted[nLines++] = pLine;
	}
	std::stable_sort(sorted, sorted + nLines, basehudchat::ChatLineBefore);

	// Stacking starts above the input line and goes up. In a panel 200 tall with a font height of
	// 18, the start is 200 - 18 - 1 - 18 = 163. A newest line of one row sits at 163 and leaves y
	// at 145; an older one of two rows is placed at 127 and leaves y at 109.
	const int nStartY = GetTall() - m_iFontHeight - 1 - GetChatInputOffset();
	int y = nStartY;
	bool bAnyVisible = false;
	for (int i = nLines - 1; i >= 0; --i)
	{
		CBaseHudChatLine *pLine = sorted[i];
		if (!pLine->IsVisible())
		{
			// Hidden lines are kept at the panel's width too, as FindLineBreak measures against
			// the first line even while it is hidden.
			pLine->SetSize(GetWide(), m_iFontHeight);
			continue;
		}
		bAnyVisible = true;
		// Puts the line's text in again, so it comes before the rows are counted.
		pLine->PerformFadeout();
		const int nTextLines = std::max(pLine->GetLineCount(), 1);
		const int nTall = nTextLines * m_iFontHeight;
		pLine->SetSize(GetWide(), nTall);
		pLine->SetPos(0, y - (nTextLines - 1) * m_iFontHeight);
		y -= nTall;
	}
	// Zero when no line shows, which makes Paint draw nothing.
	m_iVisibleHeight = bAnyVisible ? (nStartY - y) + 2 : 0;
}

void CBaseHudChat::Paint()
{
	if (m_iVisibleHeight <= 0)
		return;
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	const int nWide = GetWide();
	const int nTall = GetTall();
	pSurface->DrawSetColor(GetBgColor());
	pSurface->DrawFilledRect(0, nTall - m_iVisibleHeight, nWide, nTall);
	pSurface->DrawSetColor(GetFgColor());
	pSurface->DrawOutlinedRect(0, nTall - m_iVisibleHeight, nWide, nTall);
}

void CBaseHudChat::StartMessageMode(int iMessageModeType)
{
	m_nMessageMode = iMessageModeType;
	if (!m_pChatInput)
		return;
	// CloseChatInput leaves the typed text in place, so what was abandoned with Escape is cleared
	// here.
	m_pChatInput->ClearEntry();
	m_pChatInput->SetPrompt(m_nMessageMode == 1 ? "Say :" : "Say (TEAM) :");
	SetKeyBoardInputEnabled(true);
	m_pChatInput->SetVisible(true);
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->UpdateMouseVisibility();
	// Focus is asked for last, once the chat takes keys and the input line shows.
	m_pChatInput->GetInputPanel()->RequestFocus();
}

// Also hides the lines, for a reset or a level's end; Enter and Escape use CloseChatInput alone.
void CBaseHudChat::StopMessageMode()
{
	CloseChatInput();
	for (CBaseHudChatLine *pLine : m_ChatLines)
	{
		if (pLine && pLine->IsVisible())
			pLine->Expire();
	}
}

void CBaseHudChat::CloseChatInput()
{
	SetKeyBoardInputEnabled(false);
	if (m_pChatInput)
		m_pChatInput->SetVisible(false);
}

void CBaseHudChat::Send()
{
	if (!m_pChatInput)
		return;
	wchar_t wszTyped[CBaseHudChatEntry::MAX_CHAT_INPUT + 1] = {};
	// The size goes in bytes, not characters, as GetMessageText expects.
	m_pChatInput->GetMessageText(wszTyped, sizeof(wszTyped));
	char szTyped[basehudchat::CHAT_SEND_BUFFER] = {};
	// Without the localiser szTyped stays empty and no command goes out.
	if (IQGuiLocalize *pLocalize = qgui::localize())
		pLocalize->ConvertUnicodeToANSI(wszTyped, szTyped, sizeof(szTyped));
	std::string text = szTyped;
	if (!text.empty() && text.back() == '\n')
		text.pop_back();
	// Must come before the quotes are added below, or they would be stripped as well.
	basehudchat::StripCommandBreaks(text);
	if (!text.empty() && g_pEngineClient)
	{
		// In mode 1 the text hello goes out as say "hello"; in any other mode as say_team "hello".
		const std::string command = std::string(m_nMessageMode == 1 ? "say" : "say_team") + " \"" + text + "\"";
		g_pEngineClient->ClientCmd(command.c_str());
	}
	m_pChatInput->ClearEntry();
}
