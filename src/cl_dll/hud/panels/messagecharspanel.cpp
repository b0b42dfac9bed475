/*
 * Holds timed texts in a fixed pool of records threaded on two linked lists, one free and one
 * active. AddText moves a record from the free list to the front of the active one, and Paint
 * draws the active records and then gives the expired ones back. The tick only matches the panel's
 * visibility to whether anything is active.
 */
#include "cl_dll/hud/panels/messagecharspanel.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/panels/paneltext.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstring>

namespace
{
float MessageCharsClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

CMessageCharsPanel::CMessageCharsPanel(HPanel parent) : qgui::Panel(nullptr, GetPanelClassName())
{
	RegisterScreenPanelMaps<CMessageCharsPanel>();
	SetUpFullScreenPanel(*this, parent, Color(0, 0, 0, 255), TICK_INTERVAL_MS);
	// Unlike the other screen panels it starts shown.
	SetVisible(true);
	// Links the pool; until this has run the free list is empty and AddText would turn every text
	// away.
	FreeAllRecords();
}

void CMessageCharsPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	m_hFont = pScheme->GetFont("Default", false);
}

void CMessageCharsPanel::OnTick()
{
	// Paint can empty the active list but leaves the panel shown, so it is hidden here at the next
	// tick.
	SetVisible(m_pActive != nullptr);
}

int CMessageCharsPanel::AddText(float flTime, HFont font, int x, int y, int r, int g, int b, int a,
								const char *pszText, int nMessageID)
{
	if (!m_pFree)
		return x;
	MessageRecord_t *pRecord = m_pFree;
	m_pFree = pRecord->m_pNext;

	const char *pszKept = pszText ? pszText : "";
	const size_t nLength = std::strlen(pszKept);
	// The record owns a copy, so the caller's buffer may go away once this returns.
	pRecord->m_pszText = std::make_unique<char[]>(nLength + 1);
	std::memcpy(pRecord->m_pszText.get(), pszKept, nLength + 1);
	pRecord->m_nX = x;
	pRecord->m_nY = y;
	pRecord->m_r = static_cast<unsigned char>(r);
	pRecord->m_g = static_cast<unsigned char>(g);
	pRecord->m_b = static_cast<unsigned char>(b);
	pRecord->m_a = static_cast<unsigned char>(a);
	pRecord->m_hFont = font ? font : m_hFont;
	// At clock 50 a time of 2.5 gives 52.5. A time of 0 is stored as 0, which the clock has
	// already reached at the next paint.
	pRecord->m_flDieTime = flTime == 0.0f ? 0.0f : MessageCharsClock() + flTime;
	pRecord->m_nMessageID = nMessageID;
	pRecord->m_pNext = m_pActive;
	m_pActive = pRecord;
	SetVisible(true);
	return x + PanelTextWidth(pRecord->m_hFont, WidenPanelText(pszKept));
}

void CMessageCharsPanel::RemoveStringsByID(int nMessageID)
{
	// A removal time 1000 seconds back counts as expired in the next Paint, which draws before it
	// removes.
	const float flGone = MessageCharsClock() - 1000.0f;
	for (MessageRecord_t *pRecord = m_pActive; pRecord; pRecord = pRecord->m_pNext)
	{
		if (pRecord->m_nMessageID == nMessageID)
			pRecord->m_flDieTime = flGone;
	}
}

void CMessageCharsPanel::GetTextSize(HFont font, const char *pszText, int &wide, int &tall)
{
	const HFont used = font ? font : m_hFont;
	IQGuiSurface *pSurface = qgui::surface();
	wide = PanelTextWidth(used, WidenPanelText(pszText));
	tall = pSurface && used ? pSurface->GetFontTall(used) : 0;
}

void CMessageCharsPanel::Clear()
{
	FreeAllRecords();
	SetVisible(false);
}

void CMessageCharsPanel::Paint()
{
	if (IQGuiSurface *pSurface = qgui::surface())
	{
		// The newest record comes first, so where texts overlap the older one is drawn on top.
		for (const MessageRecord_t *pRecord = m_pActive; pRecord; pRecord = pRecord->m_pNext)
		{
			const std::wstring text = WidenPanelText(pRecord->m_pszText.get());
			pSurface->DrawSetTextFont(pRecord->m_hFont);
			pSurface->DrawSetTextColor(pRecord->m_r, pRecord->m_g, pRecord->m_b, pRecord->m_a);
			pSurface->DrawSetTextPos(pRecord->m_nX, pRecord->m_nY);
			pSurface->DrawPrintText(text.c_str(), static_cast<int>(text.size()));
		}
	}

	const float flNow = MessageCharsClock();
	// Walks by the address of the link, so the head and later records are unlinked the same way.
	// After an unlinking ppLink stays put, as it already leads to the next record.
	MessageRecord_t **ppLink = &m_pActive;
	while (MessageRecord_t *pRecord = *ppLink)
	{
		if (pRecord->m_flDieTime > flNow)
		{
			ppLink = &pRecord->m_pNext;
			continue;
		}
		*ppLink = pRecord->m_pNext;
		pRecord->m_pszText.reset();
		pRecord->m_pNext = m_pFree;
		m_pFree = pRecord;
	}
}

int CMessageCharsPanel::ActiveMessageCount() const
{
	int nCount = 0;
	for (const MessageRecord_t *pRecord = m_pActive; pRecord; pRecord = pRecord->m_pNext)
		++nCount;
	return nCount;
}

int CMessageCharsPanel::FreeMessageCount() const
{
	int nCount = 0;
	for (const MessageRecord_t *pRecord = m_pFree; pRecord; pRecord = pRecord->m_pNext)
		++nCount;
	return nCount;
}

void CMessageCharsPanel::FreeAllRecords()
{
	for (int i = 0; i < MAX_MESSAGES; ++i)
	{
		// Dropping the text here frees the memory of records that were still active.
		m_Records[i].m_pszText.reset();
		m_Records[i].m_pNext = i + 1 < MAX_MESSAGES ? &m_Records[i + 1] : nullptr;
	}
	m_pFree = &m_Records[0];
	m_pActive = nullptr;
}
