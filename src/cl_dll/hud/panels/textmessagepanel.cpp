/*
 * Records text commands in a fixed pool of items and replays them in Paint. QueueItem moves an
 * item from the free list to the head of the queue, and the calling method fills in its data.
 * Paint reverses that list, draws from it and returns the whole pool to the free list. Measuring
 * uses the current font at once, whereas drawing uses the fonts recorded in the queue.
 */
#include "cl_dll/hud/panels/textmessagepanel.h"

#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/panels/paneltext.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

CTextMessagePanel::CTextMessagePanel(HPanel parent) : qgui::Panel(nullptr, GetPanelClassName())
{
	RegisterScreenPanelMaps<CTextMessagePanel>();
	SetUpFullScreenPanel(*this, parent, Color(0, 0, 0, 255), TICK_INTERVAL_MS);
	m_hCurrentFont = m_hDefaultFont = m_hQueueStartFont = g_hHudMessageFont;
	FreeAllItems();
}

void CTextMessagePanel::OnTick()
{
	// Paint hides the panel after each replay and QueueItem shows it again; the tick brings
	// visibility back in line with the queue.
	SetVisible(m_pQueue != nullptr);
}

void CTextMessagePanel::SetPosition(int x, int y)
{
	if (TextQueueItem_t *pItem = QueueItem(QUEUE_SET_POSITION))
	{
		pItem->m_nX = x;
		pItem->m_nY = y;
	}
}

void CTextMessagePanel::AddChar(int r, int g, int b, int a, wchar_t ch)
{
	if (TextQueueItem_t *pItem = QueueItem(QUEUE_CHARACTER))
	{
		pItem->m_r = static_cast<unsigned char>(r);
		pItem->m_g = static_cast<unsigned char>(g);
		pItem->m_b = static_cast<unsigned char>(b);
		pItem->m_a = static_cast<unsigned char>(a);
		pItem->m_ch = ch;
	}
}

void CTextMessagePanel::GetTextLength(int &wide, int &tall, const char *pszText)
{
	IQGuiSurface *pSurface = qgui::surface();
	wide = PanelTextWidth(m_hCurrentFont, WidenPanelText(pszText));
	tall = pSurface && m_hCurrentFont ? pSurface->GetFontTall(m_hCurrentFont) : 0;
}

int CTextMessagePanel::GetFontInfo(TextMessageCharSpacing *pSpacings, HFont font)
{
	// A zero font stands for the current one.
	const HFont used = font ? font : m_hCurrentFont;
	IQGuiSurface *pSurface = qgui::surface();
	if (!used || !pSurface)
		return 0;
	// The spacings are optional, but when given the array must hold 256 entries. The height is
	// returned either way.
	if (pSpacings)
	{
		for (int i = 0; i < 256; ++i)
		{
			const int nCode = static_cast<signed char>(static_cast<unsigned char>(i));
			TextMessageCharSpacing &spacing = pSpacings[i];
			pSurface->GetCharABCwide(used, nCode, spacing.a, spacing.b, spacing.c);
			spacing.total = spacing.a + spacing.b + spacing.c;
		}
	}
	return pSurface->GetFontTall(used);
}

void CTextMessagePanel::SetFont(HFont font)
{
	// The item must be taken before the current font changes, because QueueItem may save that font
	// as the replay's starting font. With font A current and an empty queue, SetFont(B) must still
	// save A. The current font changes even when the pool is full, so later measuring follows it.
	TextQueueItem_t *pItem = QueueItem(QUEUE_SET_FONT);
	m_hCurrentFont = font;
	if (pItem)
		pItem->m_hFont = font;
}

int CTextMessagePanel::QueuedItemCount() const
{
	int nCount = 0;
	for (const TextQueueItem_t *pItem = m_pQueue; pItem; pItem = pItem->m_pNext)
		++nCount;
	return nCount;
}

void CTextMessagePanel::Paint()
{
	// The queue holds the newest command first: turn it round to replay in order.
	TextQueueItem_t *pOrdered = nullptr;
	// Commands 1, 2, 3 are linked as 3, 2, 1; moving each head to the front of pOrdered gives 1,
	// 2, 3 without allocating.
	while (TextQueueItem_t *pItem = m_pQueue)
	{
		m_pQueue = pItem->m_pNext;
		pItem->m_pNext = pOrdered;
		pOrdered = pItem;
	}

	if (IQGuiSurface *pSurface = qgui::surface())
	{
		// The characters queued before the frame's first font change take the
		// font that was in force when the frame's first command came, not the
		// one a later change made current.
		HFont font = m_hQueueStartFont;
		pSurface->DrawSetTextFont(font);
		int x = 0;
		int y = 0;
		for (const TextQueueItem_t *pItem = pOrdered; pItem; pItem = pItem->m_pNext)
		{
			switch (pItem->m_nKind)
			{
			case QUEUE_SET_POSITION:
				x = pItem->m_nX;
				y = pItem->m_nY;
				break;
			case QUEUE_CHARACTER:
				if (font)
				{
					int a = 0, b = 0, c = 0;
					pSurface->GetCharABCwide(font, pItem->m_ch, a, b, c);
					// Spaces and control characters only move the pen.
					if (pItem->m_ch > 32)
					{
						pSurface->DrawSetTextColor(pItem->m_r, pItem->m_g, pItem->m_b, pItem->m_a);
						pSurface->DrawSetTextPos(x, y);
						pSurface->DrawUnicodeChar(pItem->m_ch);
					}
					// Widths of 1, 8 and 1 move the pen 10 pixels right. There is no line wrap: y
					// changes only with a position command.
					x += a + b + c;
				}
				break;
			case QUEUE_SET_FONT:
				font = pItem->m_hFont;
				pSurface->DrawSetTextFont(font);
				break;
			}
		}
	}

	// Runs without a surface too, so undrawn commands don't pile up into the next frame.
	FreeAllItems();
	SetVisible(false);
}

CTextMessagePanel::TextQueueItem_t *CTextMessagePanel::QueueItem(QueueItemKind_t nKind)
{
	if (!m_pFree)
		return nullptr;
	if (!m_pQueue)
		m_hQueueStartFont = m_hCurrentFont;
	TextQueueItem_t *pItem = m_pFree;
	m_pFree = pItem->m_pNext;
	pItem->m_nKind = nKind;
	pItem->m_pNext = m_pQueue;
	m_pQueue = pItem;
	SetVisible(true);
	return pItem;
}

void CTextMessagePanel::FreeAllItems()
{
	// Relinks the entire array whatever the lists held, so item pointers obtained earlier must not
	// be used afterwards.
	for (int i = 0; i < MAX_QUEUED_ITEMS; ++i)
		m_Items[i].m_pNext = i + 1 < MAX_QUEUED_ITEMS ? &m_Items[i + 1] : nullptr;
	m_pFree = &m_Items[0];
	m_pQueue = nullptr;
}
