/*
 * Keeps pointers to engine text records in timed slots, with a separate place for the game title,
 * and draws whichever are still running. New texts enter through MessageAdd and the title through
 * its own message reader, raising m_bHaveMessage; ShouldDraw then lets Paint run, and Paint lowers
 * the flag once a frame draws nothing. For each live slot MessageDrawScan localises the text,
 * picks its font, measures it and then colours it character by character. These steps share
 * m_Parms, so their order matters, and its m_flTime means the frame clock at some moments and a
 * text's age at others.
 */
#include "cl_dll/hud/hudmessage.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/panels/itextmessage.h"
#include "cl_dll/view/ivieweffects.h"
#include "interfaces/enginetextmessage.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/screenfade.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace hudmessage
{
constexpr const char *GAME_TITLE_RECORD = "GAMETITLE";
// The game title's fade from black, in the fade's 1/512 s units: 5 s, held 1 s.
constexpr unsigned short GAME_TITLE_FADE_DURATION = 2560;
constexpr unsigned short GAME_TITLE_FADE_HOLD = 512;
constexpr short GAME_TITLE_FADE_FLAGS = FADE_FROM_COLOR | FADE_REPLACE_ALL;
// Positions far outside any screen are held here, so that no number from a
// message overflows an int.
constexpr float POSITION_LIMIT = 1.0e8f;

float ClientTime()
{
	// Time reads as 0 until the frame state exists, so callers need no check of their own.
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// The number truncated toward zero, held within +-POSITION_LIMIT; 0 for no number.
int TruncateHeld(float flValue)
{
	// A NaN passes through std::clamp unchanged, because its comparisons are all false, and
	// converting it to int is undefined; it has to be caught first.
	if (std::isnan(flValue))
		return 0;
	return static_cast<int>(std::clamp(flValue, -POSITION_LIMIT, POSITION_LIMIT));
}

int ClampByte(int nValue)
{
	return std::clamp(nValue, 0, 255);
}

// The ending position of the text held on the screen: pushed back to touch
// the far edge when it would pass it, else to 0 when it starts before it.
int KeepOnScreen(int nPosition, int nSize, int nScreen)
{
	// The sum is widened so that a position near the limit plus a size can't overflow. A text
	// larger than the screen ends at a negative position: size 700 on a 640 screen starts at -60,
	// keeping its far end visible.
	if (static_cast<long long>(nPosition) + nSize > nScreen)
		return nScreen - nSize;
	return std::max(nPosition, 0);
}

// The last client time at which the text is still drawn. Paint compares it with the present and
// frees the slot once it has passed.
float TextEndTime(const EngineTextMessage_t &message, float flStart)
{
	switch (message.m_nEffect)
	{
	case 0:
	case 1:
		return flStart + message.m_flFadeIn + message.m_flFadeOut + message.m_flHoldTime;
	case 2:
	{
		// For the scan-out the fade-in field is a time per character, so it is multiplied by the
		// length of the record's text. With 0.05 s, 20 bytes, a hold of 2 s and a fade-out of 1 s,
		// the text ends 4 s after its start.
		const size_t nBytes = message.m_pszMessage ? std::strlen(message.m_pszMessage) : 0;
		return flStart + message.m_flFadeIn * static_cast<float>(nBytes) + message.m_flHoldTime +
			   message.m_flFadeOut;
	}
	default:
		// A record of no known effect is never drawn, not even at the client's time 0.
		return -HUGE_VALF;
	}
}
} // namespace hudmessage

static CHudTestElementMaker s_HudMessageTestMaker("CHudMessage",
												  []() -> CHudElement * { return new CHudMessage("CHudMessage"); });

CHudMessage::CHudMessage(const char *pszElementName) : CHudElement(pszElementName), qgui::Panel(nullptr, "HudMessage")
{
	// The static initialiser runs once, so further instances of the element don't register the
	// maps again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CHudMessage", "qgui::Panel");
		qgui::RegisterPanelAnimationMap("CHudMessage", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
}

qgui::PanelMessageMap *CHudMessage::GetMessageMap()
{
	// Looked up by name on the first call and kept in the static afterwards; the same goes for the
	// animation map below.
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudMessage");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudMessage::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudMessage");
	return s_pMap;
}

void CHudMessage::Init()
{
	Reset();
}

void CHudMessage::VidInit()
{
	m_pTitleFirst = gHUD.GetIcon("title_quen");
	m_pTitleSecond = gHUD.GetIcon("title_drel");
}

// Empties the slots and drops the title, but leaves the title textures alone, since those belong
// to VidInit.
void CHudMessage::Reset()
{
	std::fill(std::begin(m_pMessages), std::end(m_pMessages), nullptr);
	std::fill(std::begin(m_flStartTime), std::end(m_flStartTime), 0.0f);
	m_flGameTitleTime = 0.0f;
	m_pGameTitle = nullptr;
	m_bHaveMessage = false;
}

bool CHudMessage::ShouldDraw()
{
	return CHudElement::ShouldDraw() && m_bHaveMessage;
}

void CHudMessage::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	// Set after the base class has applied the scheme, so that this choice is the one that stands.
	SetPaintBackgroundEnabled(false);
}

const EngineTextMessage_t *CHudMessage::GetSlotMessage(int iSlot) const
{
	return iSlot >= 0 && iSlot < MAX_MESSAGES ? m_pMessages[iSlot] : nullptr;
}

float CHudMessage::GetSlotStartTime(int iSlot) const
{
	return iSlot >= 0 && iSlot < MAX_MESSAGES ? m_flStartTime[iSlot] : 0.0f;
}

// Rises from 0 to 1, stays at 1, then falls. With a fade-in of 1 s, a hold of 3 s and a fade-out
// of 2 s, t = 0.25 gives 0.25 and t = 5 gives 0.5. A zero fade-in never reaches its division,
// since t is at least 0 by then. Past the end of the fade-out the result goes below 0, and the
// caller clamps it.
float CHudMessage::FadeBlend(float flFadeIn, float flFadeOut, float flHoldTime, float t)
{
	if (t < 0.0f)
		return 0.0f;
	if (t < flFadeIn)
		return 1.0f - (flFadeIn - t) / flFadeIn;
	if (t > flFadeIn + flHoldTime)
		return flFadeOut > 0.0f ? 1.0f - (t - flFadeIn - flHoldTime) / flFadeOut : 0.0f;
	return 1.0f;
}

// Exactly -1 centres each line by its own width. Other negative values count from the right edge
// and use the widest line, so all lines share one left edge: x = -0.1 on a 1000 pixel screen with
// a widest line of 200 gives 700. Values from 0 up are a share of the screen's width.
int CHudMessage::XPosition(float x, int nWidth, int nWidest)
{
	const int nScreen = ScreenWidth();
	int nPosition;
	if (x == -1.0f)
		nPosition = (nScreen - nWidth) / 2;
	else if (x < 0.0f)
		nPosition = hudmessage::TruncateHeld((x + 1.0f) * static_cast<float>(nScreen) - static_cast<float>(nWidest));
	else
		nPosition = hudmessage::TruncateHeld(x * static_cast<float>(nScreen));
	return hudmessage::KeepOnScreen(nPosition, nWidth, nScreen);
}

// Works like XPosition with the height of the whole text. On a screen 480 tall, a text 40 tall
// lands at 220 for y = -1 and at 320 for y = -0.25.
int CHudMessage::YPosition(float y, int nHeight)
{
	const int nScreen = ScreenHeight();
	int nPosition;
	if (y == -1.0f)
		nPosition = hudmessage::TruncateHeld(static_cast<float>(nScreen - nHeight) * 0.5f);
	else if (y < 0.0f)
		nPosition = hudmessage::TruncateHeld((y + 1.0f) * static_cast<float>(nScreen) - static_cast<float>(nHeight));
	else
		nPosition = hudmessage::TruncateHeld(y * static_cast<float>(nScreen));
	return hudmessage::KeepOnScreen(nPosition, nHeight, nScreen);
}

// Stores the record's pointer, not a copy, so the record must outlive its slot. Nothing checks for
// duplicates: the same name added twice takes two slots. When all slots are taken the text is
// dropped.
void CHudMessage::MessageAdd(const char *pszName)
{
	const char *pszRecord = pszName ? pszName : "";
	if (pszRecord[0] == '#')
		++pszRecord;
	const EngineTextMessage_t *pMessage = g_pEngineClient ? g_pEngineClient->TextMessageGet(pszRecord) : nullptr;
	const float flNow = hudmessage::ClientTime();
	for (int i = 0; i < MAX_MESSAGES; ++i)
	{
		if (m_pMessages[i])
			continue;
		// A name without a record leaves the slot free, its start time written.
		m_pMessages[i] = pMessage;
		m_flStartTime[i] = flNow;
		break;
	}
	// Paint measures a clock that went back against this value, so it is kept current here as well
	// as at the end of each paint.
	m_Parms.m_flTime = flNow;
	m_bHaveMessage = true;
}

void CHudMessage::MsgFunc_HudText(CBitReader &msg)
{
	char szName[MAX_NAME_BYTES];
	msg.ReadString(szName, sizeof(szName));
	// A name cut short is refused rather than looked up: a truncated name could match some other record.
	if (msg.IsOverflowed())
	{
		DevWarning("HudText message refused: cut short\n");
		return;
	}
	MessageAdd(szName);
}

void CHudMessage::MsgFunc_HudMsg(CBitReader &msg)
{
	// The remainder keeps any byte from the message within the name table; with six records, byte
	// 7 picks entry 1.
	const char *pszName = ENGINE_NETWORK_TEXT_MESSAGE_NAMES[msg.ReadUInt8() % NETWORK_RECORD_COUNT];
	const EngineTextMessage_t *pRecord = g_pEngineClient ? g_pEngineClient->TextMessageGet(pszName) : nullptr;
	if (!pRecord || !pRecord->m_pszMessage)
		return;
	EngineTextMessage_t fields;
	// The fields are read in the order they lie in the message, so these reads can't be rearranged
	// without the sender changing too. They go into a local record, leaving the engine's own
	// untouched until the whole message has proved complete.
	fields.m_flX = msg.ReadFloat();
	fields.m_flY = msg.ReadFloat();
	for (unsigned char &channel : fields.m_Color1)
		channel = static_cast<unsigned char>(msg.ReadUInt8());
	for (unsigned char &channel : fields.m_Color2)
		channel = static_cast<unsigned char>(msg.ReadUInt8());
	fields.m_nEffect = static_cast<int>(msg.ReadUInt8());
	fields.m_flFadeIn = msg.ReadFloat();
	fields.m_flFadeOut = msg.ReadFloat();
	fields.m_flHoldTime = msg.ReadFloat();
	fields.m_flEffectTime = msg.ReadFloat();
	char szText[NETWORK_TEXT_BYTES];
	msg.ReadString(szText, sizeof(szText));
	// A message cut short is refused whole: fields read past its end are zeros, not what the server sent.
	if (msg.IsOverflowed())
	{
		DevWarning("HudMsg message refused: cut short\n");
		return;
	}
	// The engine keeps its six network records and their 512-byte text
	// buffers for the client to fill.
	auto *pWritable = const_cast<EngineTextMessage_t *>(pRecord);
	// The copy fits because szText is limited to the size of the record's own buffer, terminator
	// included. A slot already pointing at this record shows the new text and fields from its next
	// paint.
	char *pszBuffer = const_cast<char *>(pRecord->m_pszMessage);
	std::memcpy(pszBuffer, szText, std::strlen(szText) + 1);
	// The message carries no font or name. The font is taken from the old record before the
	// assignment below overwrites it.
	fields.m_pszFontName = pRecord->m_pszFontName;
	fields.m_pszName = pszName;
	fields.m_pszMessage = pszBuffer;
	*pWritable = fields;
	MessageAdd(pszName);
}

// The reader takes nothing from the message. The screen fade is added even when the title record
// isn't found, in which case the title state stays as it was.
void CHudMessage::MsgFunc_GameTitle(CBitReader &)
{
	if (const EngineTextMessage_t *pTitle =
			g_pEngineClient ? g_pEngineClient->TextMessageGet(hudmessage::GAME_TITLE_RECORD) : nullptr)
	{
		m_pGameTitle = pTitle;
		m_flGameTitleTime = hudmessage::ClientTime();
		m_bHaveMessage = true;
	}
	ScreenFade_t fade{};
	fade.duration = hudmessage::GAME_TITLE_FADE_DURATION;
	fade.holdTime = hudmessage::GAME_TITLE_FADE_HOLD;
	fade.fadeFlags = hudmessage::GAME_TITLE_FADE_FLAGS;
	fade.r = 0;
	fade.g = 0;
	fade.b = 0;
	fade.a = 255;
	if (g_pViewEffects)
		g_pViewEffects->AddFade(fade);
	Msg("%i gametitle fade\n", g_pFrameState ? g_pFrameState->m_nFrameCount : 0);
}

bool CHudMessage::PaintGameTitle(float flNow)
{
	if (m_flGameTitleTime <= 0.0f || !m_pGameTitle)
		return false;
	// The age is taken before the start time is corrected. If the clock went back from 50 to 3, t
	// is -47 and the title is drawn with opacity 0 this frame; the start becomes 3 and the fade-in
	// begins afresh.
	const float t = flNow - m_flGameTitleTime;
	if (m_flGameTitleTime > flNow)
		m_flGameTitleTime = flNow;
	const EngineTextMessage_t &title = *m_pGameTitle;
	// Written as a negated comparison so that a NaN in the record's times ends the title rather
	// than keeping it forever.
	if (!(t <= title.m_flFadeIn + title.m_flFadeOut + title.m_flHoldTime))
	{
		m_flGameTitleTime = 0.0f;
		return false;
	}
	const float flBlend = FadeBlend(title.m_flFadeIn, title.m_flFadeOut, title.m_flHoldTime, t);
	const int nFirstWide = m_pTitleFirst ? m_pTitleFirst->Width() : 0;
	const int nSecondWide = m_pTitleSecond ? m_pTitleSecond->Width() : 0;
	const int nTall = m_pTitleFirst ? m_pTitleFirst->Height() : 0;
	// Both textures are placed as one block, so their joint width serves as the line's width and
	// as the widest line. A texture that is missing counts as width 0.
	const int x = XPosition(title.m_flX, nFirstWide + nSecondWide, nFirstWide + nSecondWide);
	const int y = YPosition(title.m_flY, nTall);
	const Color clr(title.m_Color1[0], title.m_Color1[1], title.m_Color1[2],
					hudmessage::ClampByte(hudmessage::TruncateHeld(flBlend * 255.0f)));
	if (m_pTitleFirst)
		m_pTitleFirst->DrawSelf(x, y, clr);
	if (m_pTitleSecond)
		m_pTitleSecond->DrawSelf(x + nFirstWide, y, clr);
	return true;
}

void CHudMessage::Paint()
{
	const float flNow = hudmessage::ClientTime();
	bool bDrawn = PaintGameTitle(flNow);

	// The client clock went back (a level change): start times in the future
	// are moved by what had passed at the last paint.
	for (int i = 0; i < MAX_MESSAGES; ++i)
	{
		if (m_pMessages[i] && m_flStartTime[i] > flNow)
			m_flStartTime[i] = flNow + m_Parms.m_flTime - m_flStartTime[i] + 0.2f;
	}

	// This loop can't be merged with the one above: MessageDrawScan overwrites m_Parms.m_flTime
	// with a text's age, while the correction still needs the last paint's client time there.
	for (int i = 0; i < MAX_MESSAGES; ++i)
	{
		const EngineTextMessage_t *pMessage = m_pMessages[i];
		if (!pMessage)
			continue;
		if (hudmessage::TextEndTime(*pMessage, m_flStartTime[i]) >= flNow)
		{
			MessageDrawScan(pMessage, flNow - m_flStartTime[i]);
			bDrawn = true;
		}
		else
		{
			// The freed slot can be taken by the next MessageAdd.
			m_pMessages[i] = nullptr;
		}
	}

	// Puts the client time back after the drawing used the field for text ages.
	m_Parms.m_flTime = flNow;
	if (!bDrawn)
		m_bHaveMessage = false;
}

// Tries the localised string first, then the localiser's conversion of the raw text, and without a
// localiser widens the bytes itself. Only the lookup drops a closing control character; both
// fallbacks keep it. nChars must be at least 1.
void CHudMessage::MessageText(const EngineTextMessage_t &message, wchar_t *pwszText, int nChars)
{
	pwszText[0] = L'\0';
	const char *pszText = message.m_pszMessage ? message.m_pszMessage : "";
	IQGuiLocalize *pLocalize = qgui::localize();
	// The token is the text without a closing control character (a line feed).
	char szToken[MAX_TEXT_CHARS];
	const size_t nToken = std::min(std::strlen(pszText), sizeof(szToken) - 1);
	std::memcpy(szToken, pszText, nToken);
	szToken[nToken] = '\0';
	const unsigned char chLast = nToken > 0 ? static_cast<unsigned char>(szToken[nToken - 1]) : 0;
	if (nToken > 0 && (chLast < 32 || chLast == 127))
		szToken[nToken - 1] = '\0';
	if (const wchar_t *pwszLocalised = pLocalize ? pLocalize->Find(szToken) : nullptr)
	{
		// wcsncpy writes no terminator when the source fills the count, hence the explicit one
		// after it.
		std::wcsncpy(pwszText, pwszLocalised, static_cast<size_t>(nChars) - 1);
		pwszText[nChars - 1] = L'\0';
		return;
	}
	if (pLocalize)
	{
		pLocalize->ConvertANSIToUnicode(pszText, pwszText, static_cast<size_t>(nChars) * sizeof(wchar_t));
		return;
	}
	int i = 0;
	// Going through unsigned char keeps bytes from 128 up positive, where a signed char would be
	// sign-extended into a different wide character.
	for (; i < nChars - 1 && pszText[i]; ++i)
		pwszText[i] = static_cast<wchar_t>(static_cast<unsigned char>(pszText[i]));
	pwszText[i] = L'\0';
}

void CHudMessage::SelectMessageFont()
{
	// The HUD's message font is the default; it stays when the record names no font, or when the
	// scheme has none of that name.
	m_Parms.m_hFont = g_hHudMessageFont;
	if (m_Parms.m_pszFontName && m_Parms.m_pszFontName[0])
	{
		IQGuiSchemeManager *pSchemes = qgui::scheme();
		IQGuiScheme *pScheme = pSchemes ? pSchemes->GetIScheme(pSchemes->GetDefaultScheme()) : nullptr;
		if (const HFont hFont = pScheme ? pScheme->GetFont(m_Parms.m_pszFontName, true) : 0)
			m_Parms.m_hFont = hFont;
	}
	// The text is measured in its own font, named or not, rather than in the one the previous text left selected,
	// so that its centring matches what is drawn.
	g_pTextMessage->SetFont(m_Parms.m_hFont);
}

// Goes over the text twice. The first pass finds the line count, widest line and total length,
// which the vertical position, the right alignment and the scan-out's timing need before the first
// character can be drawn; the second places and colours each line.
void CHudMessage::MessageDrawScan(const EngineTextMessage_t *pMessage, float flTime)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pMessage || !pSurface)
		return;
	wchar_t wszText[MAX_TEXT_CHARS];
	MessageText(*pMessage, wszText, MAX_TEXT_CHARS);

	m_Parms.m_flTime = flTime;
	m_Parms.m_pMessage = pMessage;
	// Lines are counted as line feeds plus one, so an empty text still has one line.
	m_Parms.m_nLines = 1;
	m_Parms.m_nWidest = 0;
	m_Parms.m_pszFontName = pMessage->m_pszFontName;
	SelectMessageFont();

	int nWidth = 0;
	int nLength = 0;
	for (const wchar_t *pch = wszText; *pch; ++pch, ++nLength)
	{
		if (*pch == L'\n')
		{
			++m_Parms.m_nLines;
			m_Parms.m_nWidest = std::max(m_Parms.m_nWidest, nWidth);
			nWidth = 0;
		}
		else
		{
			nWidth += pSurface->GetCharacterWidth(m_Parms.m_hFont, *pch);
		}
	}
	// The last line has no line feed to close it, so its width is compared here.
	m_Parms.m_nWidest = std::max(m_Parms.m_nWidest, nWidth);
	m_Parms.m_nTotalLength = nLength;

	const int nFontTall = pSurface->GetFontTall(m_Parms.m_hFont);
	m_Parms.m_nTotalHeight = nFontTall * m_Parms.m_nLines;
	m_Parms.m_nY = YPosition(pMessage->m_flY, m_Parms.m_nTotalHeight);
	m_Parms.m_flCharTime = 0.0f;
	// Must follow the measuring, since the scan-out's fade time depends on m_nTotalLength, and
	// come before any MessageScanNextChar, which relies on the fade values set here.
	MessageScanStart();

	const wchar_t *pchLine = wszText;
	for (int iLine = 0; iLine < m_Parms.m_nLines; ++iLine)
	{
		wchar_t wszLine[MAX_LINE_DRAWN + 1];
		m_Parms.m_nLineLength = 0;
		m_Parms.m_nLineWidth = 0;
		for (; *pchLine && *pchLine != L'\n'; ++pchLine)
		{
			// Characters beyond the limit aren't stored, but the loop still consumes them and adds
			// their width, so the next line starts at the right place.
			if (m_Parms.m_nLineLength < MAX_LINE_DRAWN)
				wszLine[m_Parms.m_nLineLength++] = *pchLine;
			m_Parms.m_nLineWidth += pSurface->GetCharacterWidth(m_Parms.m_hFont, *pchLine);
		}
		wszLine[m_Parms.m_nLineLength] = L'\0';
		if (*pchLine == L'\n')
			++pchLine;

		m_Parms.m_nX = XPosition(pMessage->m_flX, m_Parms.m_nLineWidth, m_Parms.m_nWidest);
		g_pTextMessage->SetPosition(m_Parms.m_nX, m_Parms.m_nY);
		for (int i = 0; i < m_Parms.m_nLineLength; ++i)
		{
			m_Parms.m_chCurrent = wszLine[i];
			MessageScanNextChar();
			g_pTextMessage->AddChar(m_Parms.m_nRed, m_Parms.m_nGreen, m_Parms.m_nBlue,
									255 - hudmessage::ClampByte(m_Parms.m_nFadeBlend), m_Parms.m_chCurrent);
		}
		m_Parms.m_nY += nFontTall;
	}
}

// m_flFadeTime is the age at which the fade-out begins. For the plain fade with a fade-in of 1 s,
// age 0.25 gives a blend of 191. For the scan-out, 20 characters at 0.05 s and a hold of 2 s put
// it at 3 s.
void CHudMessage::MessageScanStart()
{
	const EngineTextMessage_t &message = *m_Parms.m_pMessage;
	const float t = m_Parms.m_flTime;
	switch (message.m_nEffect)
	{
	// The flicker is drawn as the plain fade.
	case 0:
	case 1:
		m_Parms.m_flFadeTime = message.m_flFadeIn + message.m_flHoldTime;
		if (t < message.m_flFadeIn)
			m_Parms.m_nFadeBlend =
				message.m_flFadeIn > 0.0f
					? hudmessage::TruncateHeld((message.m_flFadeIn - t) * (1.0f / message.m_flFadeIn) * 255.0f)
					: 255;
		else if (t > m_Parms.m_flFadeTime)
			m_Parms.m_nFadeBlend =
				message.m_flFadeOut > 0.0f
					? hudmessage::TruncateHeld((t - m_Parms.m_flFadeTime) / message.m_flFadeOut * 255.0f)
					: 255;
		else
			m_Parms.m_nFadeBlend = 0;
		m_Parms.m_flCharTime = 0.0f;
		break;
	case 2:
		m_Parms.m_flFadeTime = static_cast<float>(m_Parms.m_nTotalLength) * message.m_flFadeIn + message.m_flHoldTime;
		m_Parms.m_nFadeBlend =
			t > m_Parms.m_flFadeTime && message.m_flFadeOut > 0.0f
				? hudmessage::TruncateHeld((t - m_Parms.m_flFadeTime) / message.m_flFadeOut * 255.0f)
				: 0;
		break;
	default:
		m_Parms.m_nFadeBlend = 0;
		break;
	}
}

// Must be called once per drawn character, in order, because the scan-out adds to m_flCharTime on
// each call. The first character therefore appears one step after the start, not at once.
void CHudMessage::MessageScanNextChar()
{
	const EngineTextMessage_t &message = *m_Parms.m_pMessage;
	const float t = m_Parms.m_flTime;
	int nSource[3] = {message.m_Color1[0], message.m_Color1[1], message.m_Color1[2]};
	int nDestination[3] = {0, 0, 0};
	int nBlend = 0;
	switch (message.m_nEffect)
	{
	case 0:
	case 1:
		nBlend = hudmessage::ClampByte(m_Parms.m_nFadeBlend);
		break;
	case 2:
		m_Parms.m_flCharTime += message.m_flFadeIn;
		if (m_Parms.m_flCharTime > t)
		{
			// Not yet revealed.
			nSource[0] = nSource[1] = nSource[2] = 0;
		}
		else if (t > m_Parms.m_flFadeTime)
		{
			nBlend = hudmessage::ClampByte(m_Parms.m_nFadeBlend);
		}
		else
		{
			const float d = t - m_Parms.m_flCharTime;
			if (d <= message.m_flEffectTime)
			{
				// A character just revealed flashes in the second colour.
				const float flShare = message.m_flEffectTime > 0.0f ? d * (1.0f / message.m_flEffectTime) : 0.0f;
				nDestination[0] = message.m_Color2[0];
				nDestination[1] = message.m_Color2[1];
				nDestination[2] = message.m_Color2[2];
				// The flash starts wholly in the second colour and slides back to the first: at
				// age 0 the blend is 255, and halfway through the effect time it is 127.
				nBlend = hudmessage::ClampByte(255 - hudmessage::TruncateHeld(flShare * 255.0f + 0.5f));
			}
		}
		break;
	default:
		break;
	}
	// The weights add up to 255 but the shift divides by 256, so a full channel of 255 comes out
	// as 254. For the plain fade the second colour is black, so the text darkens while its alpha
	// falls too.
	m_Parms.m_nRed = ((255 - nBlend) * nSource[0] + nBlend * nDestination[0]) >> 8;
	m_Parms.m_nGreen = ((255 - nBlend) * nSource[1] + nBlend * nDestination[1]) >> 8;
	m_Parms.m_nBlue = ((255 - nBlend) * nSource[2] + nBlend * nDestination[2]) >> 8;
}

void HudMessageAdd(const char *pszText)
{
	auto *pMessage = FindHudElement<CHudMessage>("CHudMessage");
	// Without the element the call does nothing.
	if (!pMessage)
		return;
	if (pszText)
		pMessage->MessageAdd(pszText);
	else
		pMessage->Reset();
}
