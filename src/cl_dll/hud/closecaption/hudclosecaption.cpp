/*
 * Turns caption requests into timed items and ages them. A server message is resolved from hash to
 * token name and passed to EmitCaption, which finds the text and applies the repeat rules;
 * sentences take their own path with their own interval. Both end in ProcessCaption, which filters
 * the text, cuts it at delay tags and appends items to m_Items. OnTick then counts the items down
 * and deletes expired ones. m_Items owns its items through raw pointers, and tokens and sentences
 * share m_RecentCaptions.
 */
#include "cl_dll/hud/closecaption/hudclosecaption.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/closecaption/captiontags.h"
#include "cl_dll/hud/closecaption/closecaptioncvars.h"
#include "cl_dll/hud/hudcvars.h"
#include "cl_dll/hud/hudtestelements.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string_view>
#include <vector>

namespace hudclosecaption
{
// The seconds a sentence's caption lasts for each of its words, and one more.
constexpr float SENTENCE_SECONDS_PER_WORD = 0.75f;
constexpr float SENTENCE_MIN_NO_REPEAT = 0.1f;
constexpr float SENTENCE_MAX_NO_REPEAT = 60.0f;
constexpr int LOOKUP_COMMAND_SIZE = 64;
constexpr unsigned int CLOSECAPTION_FLAG_LOOKUP = 1;
constexpr unsigned int CLOSECAPTION_FLAG_FROM_PLAYER = 2;
constexpr float CLOSECAPTION_TENTHS = 0.1f;

float CaptionNow()
{
	// Without a frame state the clock stands at 0, so callers need no null check.
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

int CaptionTick()
{
	return g_pFrameState ? g_pFrameState->m_nTickCount : 0;
}

// Appends the text while the buffer has room; the buffer stays terminated.
void AppendCaptionText(wchar_t (&szText)[CCaptionItem::TEXT_SIZE], int &nLength, const wchar_t *pszAppend)
{
	for (; pszAppend && *pszAppend && nLength < CCaptionItem::TEXT_SIZE - 1; ++pszAppend)
		szText[nLength++] = *pszAppend;
	szText[nLength] = L'\0';
}

// The 8-bit text as wide characters, one per byte, cut to fit.
void AppendCaptionBytes(wchar_t (&szText)[CCaptionItem::TEXT_SIZE], int &nLength, std::string_view text)
{
	// Going through unsigned char keeps bytes of 128 and up from turning negative where char is
	// signed: 0xE9 becomes 233.
	for (size_t i = 0; i < text.size() && nLength < CCaptionItem::TEXT_SIZE - 1; ++i)
		szText[nLength++] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
	szText[nLength] = L'\0';
}

bool IsBlankCaption(const wchar_t *pszText)
{
	// An empty text counts as blank. Null must be ruled out by the caller, and markup counts as
	// content.
	for (const wchar_t *pch = pszText; *pch; ++pch)
	{
		if (!std::iswspace(*pch))
			return false;
	}
	return true;
}

// The words of a sentence, split at blanks (empty words left out).
std::vector<std::string_view> SplitSentenceWords(const char *pszSentence)
{
	std::vector<std::string_view> words;
	const std::string_view sentence(pszSentence);
	size_t nStart = 0;
	while (nStart <= sentence.size())
	{
		size_t nEnd = sentence.find(' ', nStart);
		if (nEnd == std::string_view::npos)
			nEnd = sentence.size();
		if (nEnd > nStart)
			words.push_back(sentence.substr(nStart, nEnd - nStart));
		// After the last word nEnd is the size, so nStart passes it and ends the loop. Two blanks
		// in a row give an empty stretch between them, which the test above skips.
		nStart = nEnd + 1;
	}
	return words;
}

CHudTestElementMaker s_CloseCaptionTestMaker("CHudCloseCaption", []() -> CHudElement * {
	return new CHudCloseCaption("CHudCloseCaption");
});
} // namespace hudclosecaption

CHudCloseCaption::CHudCloseCaption(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HudCloseCaption"),
	  m_RecentCaptions(&CHudCloseCaption::RecentLess)
{
	// The static initialiser runs the registration once, however many elements are made.
	static const bool s_bRegistered = [] {
		using Self = CHudCloseCaption;
		qgui::RegisterPanelMessageMap("CHudCloseCaption", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudCloseCaption", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_flBackgroundAlpha>(pMap, "BgAlpha", "m_flBackgroundAlpha", "float",
																  "192");
		qgui::AddPanelAnimationMember<&Self::m_flGrowTime>(pMap, "GrowTime", "m_flGrowTime", "float", "0.25");
		qgui::AddPanelAnimationMember<&Self::m_flItemHiddenTime>(pMap, "ItemHiddenTime", "m_flItemHiddenTime",
																 "float", "0.2");
		qgui::AddPanelAnimationMember<&Self::m_flItemFadeInTime>(pMap, "ItemFadeInTime", "m_flItemFadeInTime",
																 "float", "0.15");
		qgui::AddPanelAnimationMember<&Self::m_flItemFadeOutTime>(pMap, "ItemFadeOutTime", "m_flItemFadeOutTime",
																  "float", "0.3");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
	SetPaintBorderEnabled(false);
	SetPaintBackgroundEnabled(false);
	if (IQGui *pGui = qgui::iqgui())
		pGui->AddTickSignal(GetPanelHandle(), 0);

	IQGuiLocalize *pLocalize = qgui::localize();
	if (pLocalize)
	{
		// The caption file goes in before the dictionary is built below; the other way round, its
		// tokens would be missing from the hash lookup.
		pLocalize->AddFile(CAPTION_FILE_PATTERN, "GAME");
		char szLanguage[CAPTION_LANGUAGE_SIZE];
		GetCaptionUiLanguage(szLanguage);
		english.SetValue(Q_stricmp(szLanguage, "english") == 0 ? 1 : 0);
	}
	m_TokenDictionary.Build(pLocalize);
}

CHudCloseCaption::~CHudCloseCaption()
{
	// The list holds raw pointers and would not delete the items itself.
	Reset();
}

qgui::PanelMessageMap *CHudCloseCaption::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudCloseCaption");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudCloseCaption::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudCloseCaption");
	return s_pMap;
}

bool CHudCloseCaption::ShouldDraw()
{
	return closecaption.GetBool() && CHudElement::ShouldDraw();
}

void CHudCloseCaption::Reset()
{
	for (CCaptionItem *pItem : m_Items)
		delete pItem;
	m_Items.RemoveAll();
}

void CHudCloseCaption::LevelInit()
{
	IQGuiSchemeManager *pSchemes = qgui::scheme();
	LoadCaptionFonts(pSchemes ? pSchemes->GetIScheme(GetScheme()) : nullptr);
	// The records hold absolute times and ticks; if the clock starts lower in the new level, old
	// ones would hold captions back. m_ReportedMissingTokens stays, so a missing token is reported
	// once in the element's life.
	m_RecentCaptions.RemoveAll();
}

void CHudCloseCaption::LevelShutdown()
{
	Reset();
}

void CHudCloseCaption::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	// An element made in the middle of a level has its fonts before the next level starts.
	LoadCaptionFonts(pScheme);
	SetPaintBackgroundEnabled(false);
}

void CHudCloseCaption::LoadCaptionFonts(IQGuiScheme *pScheme)
{
	if (!pScheme)
		return;
	static constexpr const char *s_pszFontNames[CAPTION_FONT_COUNT] = {
		"CloseCaption_Normal", "CloseCaption_Italic", "CloseCaption_Bold", "CloseCaption_BoldItalic"};
	for (int i = 0; i < CAPTION_FONT_COUNT; ++i)
		m_hFonts[i] = pScheme->GetFont(s_pszFontNames[i], false);
	IQGuiSurface *pSurface = qgui::surface();
	const int nTall = pSurface ? pSurface->GetFontTall(m_hFonts[CAPTION_FONT_NORMAL]) : 0;
	// The line height never falls below 6, even without a surface or with a font that reports 0.
	m_nLineHeight = nTall > 5 ? nTall : 6;
}

HFont CHudCloseCaption::GetCaptionFont(bool bBold, bool bItalic) const
{
	if (bBold)
		return m_hFonts[bItalic ? CAPTION_FONT_BOLDITALIC : CAPTION_FONT_BOLD];
	return m_hFonts[bItalic ? CAPTION_FONT_ITALIC : CAPTION_FONT_NORMAL];
}

CaptionRecentEntry *CHudCloseCaption::FindRecentCaption(int nStringIndex)
{
	// The pointer leads into the map's own storage, so use it before the next insertion, which may
	// move the elements.
	const int i = m_RecentCaptions.Find(nStringIndex);
	return i == m_RecentCaptions.InvalidIndex() ? nullptr : &m_RecentCaptions[i];
}

void CHudCloseCaption::AddRecentCaption(int nStringIndex, float flInterval)
{
	CaptionRecentEntry entry;
	entry.m_nStringIndex = nStringIndex;
	entry.m_nLastTick = hudclosecaption::CaptionTick();
	entry.m_flLastTime = hudclosecaption::CaptionNow();
	entry.m_flNoRepeatInterval = flInterval;
	m_RecentCaptions.Insert(nStringIndex, entry);
}

void CHudCloseCaption::EmitCaption(const char *pszToken, float flDuration, bool bFromPlayer)
{
	if (!pszToken)
		return;
	IQGuiLocalize *pLocalize = qgui::localize();
	wchar_t szText[CCaptionItem::TEXT_SIZE];
	int nLength = 0;
	szText[0] = L'\0';
	const wchar_t *pszFound = pLocalize ? pLocalize->Find(pszToken) : nullptr;
	if (pszFound)
	{
		hudclosecaption::AppendCaptionText(szText, nLength, pszFound);
		CaptionTag_t tag;
		const bool bNoRepeat = FindCaptionTag(szText, L"norepeat", tag);
		const float flInterval = bNoRepeat ? CaptionTagNumber(tag) : 0.0f;
		const int nStringIndex = static_cast<int>(pLocalize->FindIndex(pszToken));
		CaptionRecentEntry *pEntry = FindRecentCaption(nStringIndex);
		const float flNow = hudclosecaption::CaptionNow();
		const int nTick = hudclosecaption::CaptionTick();
		if (!pEntry)
		{
			AddRecentCaption(nStringIndex, flInterval);
		}
		else
		{
			// A caption with its own interval waits it out; any other shows at most once a tick.
			const bool bTooSoon = pEntry->m_flNoRepeatInterval > 0.0f
									  ? bNoRepeat && pEntry->m_flNoRepeatInterval + pEntry->m_flLastTime > flNow
									  : pEntry->m_nLastTick >= nTick;
			// Example: a caption with "<norepeat:5>" shown at 10 s is dropped at 14 s (5 + 10 >
			// 14) and shows again at 15 s. A dropped request leaves the record unchanged, so
			// asking repeatedly does not extend the wait.
			if (bTooSoon)
				return;
			pEntry->m_flLastTime = flNow;
			pEntry->m_nLastTick = nTick;
		}
	}
	else
	{
		// The insertion reports false when the token is already in the set, so repeats of a
		// missing token end here.
		if (!m_ReportedMissingTokens.insert(pszToken).second)
			return;
		// ProcessCaption recognises a missing caption by this "-->" prefix, so the two must change
		// together.
		hudclosecaption::AppendCaptionText(szText, nLength, L"--> Missing Caption[");
		hudclosecaption::AppendCaptionBytes(szText, nLength, pszToken);
		hudclosecaption::AppendCaptionText(szText, nLength, L"]");
	}
	ProcessCaption(szText, flDuration, pszToken, bFromPlayer);
}

void CHudCloseCaption::ProcessSentenceCaption(const char *pszSentence)
{
	if (!pszSentence || !closecaption.GetBool())
		return;
	const std::vector<std::string_view> words = hudclosecaption::SplitSentenceWords(pszSentence);
	if (words.empty())
		return;
	IQGuiLocalize *pLocalize = qgui::localize();
	const std::string key(words.front());
	const int nStringIndex =
		pLocalize ? static_cast<int>(pLocalize->FindIndex(key.c_str())) : static_cast<int>(INVALID_LOCALIZED_STRING);
	const float flInterval = std::clamp(cc_sentencecaptionnorepeat.GetFloat(), hudclosecaption::SENTENCE_MIN_NO_REPEAT,
										hudclosecaption::SENTENCE_MAX_NO_REPEAT);
	if (CaptionRecentEntry *pEntry = FindRecentCaption(nStringIndex))
	{
		// The interval comes from the variable, not from the record, so a changed setting also
		// applies to sentences already shown.
		if (flInterval + pEntry->m_flLastTime > hudclosecaption::CaptionNow())
			return;
		pEntry->m_flLastTime = hudclosecaption::CaptionNow();
		pEntry->m_nLastTick = hudclosecaption::CaptionTick();
	}
	else
	{
		AddRecentCaption(nStringIndex, flInterval);
	}

	wchar_t szText[CCaptionItem::TEXT_SIZE];
	int nLength = 0;
	szText[0] = L'\0';
	for (size_t i = 1; i < words.size(); ++i)
	{
		if (i > 1)
			hudclosecaption::AppendCaptionText(szText, nLength, L" ");
		const std::string word(words[i]);
		if (const wchar_t *pszFound = pLocalize ? pLocalize->Find(word.c_str()) : nullptr)
		{
			hudclosecaption::AppendCaptionText(szText, nLength, pszFound);
		}
		else
		{
			// The marker shows the gap inside the sentence; ProcessCaption marks the items invalid
			// only when it stands at the very start of the text.
			hudclosecaption::AppendCaptionText(szText, nLength, L"!!!");
			hudclosecaption::AppendCaptionBytes(szText, nLength, word);
		}
	}
	// The key word counts too: a key and three tokens are 4 words, so the caption lasts (4 + 1) *
	// 0.75 = 3.75 seconds.
	const float flDuration = static_cast<float>(words.size() + 1) * hudclosecaption::SENTENCE_SECONDS_PER_WORD;
	ProcessCaption(szText, flDuration, pszSentence, false);
}

void CHudCloseCaption::ProcessCaption(const wchar_t *pszText, float flDuration, const char *pszName, bool bFromPlayer)
{
	if (!closecaption.GetBool())
	{
		Reset();
		return;
	}
	if (!pszText || hudclosecaption::IsBlankCaption(pszText))
		return;
	CaptionTag_t tag;
	// An "sfx" tag anywhere in the text drops the whole caption, not just its segment.
	if (cc_subtitles.GetBool() && FindCaptionTag(pszText, L"sfx", tag))
		return;
	bool bValid = true;
	if (std::wcsncmp(pszText, L"!!!", 3) == 0)
		bValid = false;
	if (std::wcsncmp(pszText, L"-->", 3) == 0)
	{
		bValid = false;
		// At 0 the missing caption is dropped silently, at 1 it is printed, and from 2 on it goes
		// on to become an item marked invalid.
		if (cc_captiontrace.GetInt() < 2)
		{
			if (cc_captiontrace.GetInt() == 1)
				Msg("Missing caption for '%s'\n", pszName ? pszName : "");
			return;
		}
	}

	float flLifeSpan = flDuration + cc_linger_time.GetFloat();
	float flAddedLife = 0.0f;
	if (m_Items.Count() > 0)
	{
		// The newest caption's remaining life carries over, so that the two leave together.
		const float flPrevious = m_Items.Tail()->GetTimeToLive();
		// Example: a 2 s caption with 1 s of linger has 3 s; if the newest item has 5 s left, the
		// added life is 2 s and the new caption gets 5 s as well.
		if (flPrevious > flLifeSpan)
			flAddedLife = flPrevious - flLifeSpan;
		flLifeSpan = std::max(flLifeSpan, flPrevious);
	}

	float flDelay = 0.0f;
	wchar_t szSegment[CCaptionItem::TEXT_SIZE];
	int nSegment = 0;
	szSegment[0] = L'\0';
	// "A<delay:1>B<delay:2>C" gives three items with delays 0, 1 and 2. A delay belongs to the
	// text after it, and since OnTick counts all items down side by side, delays run from the same
	// request and do not add up.
	for (const wchar_t *pch = pszText; *pch;)
	{
		if (*pch != L'<')
		{
			if (nSegment < CCaptionItem::TEXT_SIZE - 1)
				szSegment[nSegment++] = *pch;
			++pch;
			continue;
		}
		const wchar_t *pszNext = ScanCaptionTag(pch, tag);
		if (IsCaptionTagNamed(tag, L"delay"))
		{
			if (nSegment > 0)
			{
				szSegment[nSegment] = L'\0';
				AddCaptionItem(szSegment, flLifeSpan, flAddedLife, flDelay, bValid, bFromPlayer);
			}
			flDelay = std::max(CaptionTagNumber(tag), 0.0f);
			nSegment = 0;
		}
		else
		{
			// Other tags stay in the segment, where AddCaptionItem looks for "sfx" and "len". When
			// the buffer is full the rest of the tag is dropped, yet pch still moves on to pszNext
			// below.
			for (; pch < pszNext && nSegment < CCaptionItem::TEXT_SIZE - 1; ++pch)
				szSegment[nSegment++] = *pch;
		}
		pch = pszNext;
	}
	if (nSegment > 0)
	{
		szSegment[nSegment] = L'\0';
		AddCaptionItem(szSegment, flLifeSpan, flAddedLife, flDelay, bValid, bFromPlayer);
	}
}

void CHudCloseCaption::AddCaptionItem(const wchar_t *pszSegment, float flLifeSpan, float flAddedLife, float flDelay,
									  bool bValid, bool bFromPlayer)
{
	auto *pItem = new CCaptionItem;
	pItem->SetText(pszSegment);
	pItem->SetTimeToLive(flLifeSpan);
	pItem->SetInitialLifeSpan(flLifeSpan);
	pItem->SetAddedLife(flAddedLife);
	pItem->SetPreDisplayTime(flDelay + cc_predisplay_time.GetFloat());
	pItem->SetValid(bValid);
	pItem->SetFromPlayer(bFromPlayer);
	m_Items.AddToTail(pItem);

	CaptionTag_t tag;
	// Sound effects show at once; "len" sets how long the segment stays.
	if (FindCaptionTag(pszSegment, L"sfx", tag))
		pItem->SetPreDisplayTime(0.0f);
	// This replaces carried-over life too: "<len:2>" leaves 2 s even when the caption before it
	// has 5 s.
	if (FindCaptionTag(pszSegment, L"len", tag))
		pItem->SetTimeToLive(CaptionTagNumber(tag));
}

void CHudCloseCaption::OnTick()
{
	SetVisible(closecaption.GetBool());
	const float flFrameTime = g_pFrameState ? std::max(g_pFrameState->m_flFrameTime, 0.0f) : 0.0f;
	for (CCaptionItem *pItem : m_Items)
	{
		// An item spends a frame on one countdown only: with 0.05 s of delay left and a 0.1 s
		// frame, the delay stops at 0 and life starts to fall in the next frame.
		if (pItem->GetPreDisplayTime() > 0.0f)
			pItem->SetPreDisplayTime(std::max(pItem->GetPreDisplayTime() - flFrameTime, 0.0f));
		else
			pItem->SetTimeToLive(std::max(pItem->GetTimeToLive() - flFrameTime, 0.0f));
	}
	// Expired items go from the oldest on; those behind a live one wait for it.
	bool bBlocked = false;
	// Kept items slide to the front in place; nKept never passes i, so no unread entry is
	// overwritten. An item still in its delay does not block: a live item followed by an expired
	// one keeps both, a waiting one followed by an expired one loses the second.
	int nKept = 0;
	for (int i = 0; i < m_Items.Count(); ++i)
	{
		CCaptionItem *pItem = m_Items[i];
		if (pItem->GetPreDisplayTime() <= 0.0f && pItem->GetTimeToLive() > 0.0f)
			bBlocked = true;
		if (pItem->GetPreDisplayTime() <= 0.0f && pItem->GetTimeToLive() <= 0.0f && !bBlocked)
		{
			delete pItem;
			continue;
		}
		m_Items[nKept++] = pItem;
	}
	// The entries past nKept are leftover pointers to items deleted or already moved forward, so
	// they are removed without deleting anything.
	while (m_Items.Count() > nKept)
		m_Items.Remove(m_Items.Count() - 1);
}

void CHudCloseCaption::MsgFunc_CloseCaption(CBitReader &msg)
{
	const unsigned int nHash = static_cast<unsigned int>(msg.ReadInt32());
	const unsigned int nTenths = msg.ReadUInt8();
	const unsigned int nFlags = msg.ReadUInt8();
	if (msg.IsOverflowed())
	{
		DevWarning("CloseCaption message refused: cut short\n");
		return;
	}
	HLocalizedString index = INVALID_LOCALIZED_STRING;
	if (m_TokenDictionary.Find(nHash, index))
	{
		IQGuiLocalize *pLocalize = qgui::localize();
		const char *pszName = pLocalize ? pLocalize->GetNameByIndex(index) : nullptr;
		if (!pszName)
		{
			Warning("MsgFunc_CloseCaption to find token name for index %i\n", static_cast<int>(index));
			return;
		}
		// The duration comes in one byte: 25 gives 2.5 s, and 255 gives the longest, 25.5 s.
		EmitCaption(pszName, static_cast<float>(nTenths) * hudclosecaption::CLOSECAPTION_TENTHS,
					(nFlags & hudclosecaption::CLOSECAPTION_FLAG_FROM_PLAYER) != 0);
		return;
	}
	// Only a hash the dictionary lacks gets here, since the branch above returns; the command
	// carries the hash in decimal.
	if ((nFlags & hudclosecaption::CLOSECAPTION_FLAG_LOOKUP) && g_pEngineClient)
	{
		char szCommand[hudclosecaption::LOOKUP_COMMAND_SIZE];
		std::snprintf(szCommand, sizeof(szCommand), "cc_lookup_crc %u\n", nHash);
		g_pEngineClient->ClientCmd(szCommand);
	}
}
