// The drawing of the close captions: the items that fit, newest at the
// bottom, over a box that grows, shrinks and fades toward the height and
// opacity the items ask for.
#include "cl_dll/hud/closecaption/hudclosecaption.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hudclosecaptionpaint
{
// Room kept below the captions and above the box's top edge.
constexpr int CAPTION_BOX_PADDING = 24;
// Serves as the left edge of the text and as the gap beneath the last caption. It is half of
// CAPTION_BOX_PADDING, so the captions sit with 12 pixels of box above and 12 below.
constexpr int CAPTION_TEXT_INSET = 12;
// Runs are drawn this far right of their place in the item.
constexpr int CAPTION_RUN_INDENT = 3;
// Fade times up to this count as no fade at all, which also keeps them out of the divisions below.
constexpr float CAPTION_TIME_EPSILON = 0.001f;
// The box behind a missing-caption marker's runs.
constexpr unsigned char MARKER_BOX_RGB[3] = {100, 100, 40};

float Clamp01(float flValue)
{
	return std::clamp(flValue, 0.0f, 1.0f);
}

// A 0..1 opacity as a 0..255 alpha, truncated.
int CaptionAlphaByte(float flAlpha)
{
	return static_cast<int>(Clamp01(flAlpha) * 255.0f);
}
} // namespace hudclosecaptionpaint

// Derives the opacity from the item's age alone, so nothing is stored between frames. An item is
// hidden first, then fades in, stays full and fades out over its last seconds. With 1 second
// hidden and 2 of fade-in, an item 2 seconds old gets (2 - 1) / 2 = 0.5.
float CHudCloseCaption::GetItemAlpha(const CCaptionItem &item) const
{
	using hudclosecaptionpaint::CAPTION_TIME_EPSILON;
	const float flSince = item.GetInitialLifeSpan() - item.GetTimeToLive();
	const float flUntil = item.GetTimeToLive();
	const float flHidden = m_flItemHiddenTime;
	const float flFadeIn = m_flItemFadeInTime;
	const float flFadeOut = m_flItemFadeOutTime;
	// The fade-in is tested before the fade-out, so an item too short-lived for both follows the
	// fade-in until that has run its time.
	if (flHidden + flFadeIn > CAPTION_TIME_EPSILON && flSince < flHidden + flFadeIn)
	{
		if (flSince < flHidden)
			return 0.0f;
		return flFadeIn > CAPTION_TIME_EPSILON ? hudclosecaptionpaint::Clamp01((flSince - flHidden) / flFadeIn) : 1.0f;
	}
	if (flFadeOut > CAPTION_TIME_EPSILON && flUntil < flFadeOut)
		return hudclosecaptionpaint::Clamp01(flUntil / flFadeOut);
	return 1.0f;
}

void CHudCloseCaption::DrawCaptionItem(const CCaptionItem &item, int x0, int y0)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	const float flAlpha = GetItemAlpha(item);
	const int nAlpha = hudclosecaptionpaint::CaptionAlphaByte(flAlpha);
	for (int i = 0; i < item.GetNumWorkUnits(); ++i)
	{
		const CCaptionWorkUnit &unit = *item.GetWorkUnit(i);
		const int x = x0 + unit.GetX() + hudclosecaptionpaint::CAPTION_RUN_INDENT;
		const int y = y0 + unit.GetY();
		Color clrText = unit.GetColor();
		if (item.IsValid())
		{
			// The run's own alpha is scaled, not replaced, so a translucent colour stays
			// proportionally fainter: 255 at half opacity becomes 127.
			const float flTextAlpha = clrText.a() * hudclosecaptionpaint::Clamp01(flAlpha);
			clrText[3] = static_cast<unsigned char>(static_cast<int>(flTextAlpha));
		}
		else
		{
			// An item that is not valid is drawn as a marker: each run gets its own filled box,
			// and its layout colour gives way to white. The box goes first so that the text lands
			// on top of it.
			const unsigned char *pBox = hudclosecaptionpaint::MARKER_BOX_RGB;
			pSurface->DrawSetColor(pBox[0], pBox[1], pBox[2], nAlpha);
			pSurface->DrawFilledRect(x, y, x + unit.GetWide() + 2, y + unit.GetTall());
			clrText = Color(255, 255, 255, nAlpha);
		}
		pSurface->DrawSetTextFont(GetCaptionFont(unit.IsBold(), unit.IsItalic()));
		pSurface->DrawSetTextPos(x, y);
		pSurface->DrawSetTextColor(clrText);
		pSurface->DrawPrintText(unit.GetText(), unit.GetTextLength());
	}
}

void CHudCloseCaption::Paint()
{
	using hudclosecaptionpaint::CAPTION_BOX_PADDING;
	int nWide = 0;
	int nTall = 0;
	GetSize(nWide, nTall);

	// The items shown, oldest first; those that no longer fit above are let go.
	std::vector<CCaptionItem *> visible;
	visible.reserve(static_cast<size_t>(m_Items.Count()));
	size_t nFirst = 0;
	int nHeightSum = 0;
	for (CCaptionItem *pItem : m_Items)
	{
		// Items still waiting for their display time take no room and are not laid out yet.
		if (pItem->GetPreDisplayTime() > 0.0f)
			continue;
		// The layout must come before the height is read, since it is what adds up the item's
		// total size. It returns at once for an item already laid out.
		LayoutItem(pItem);
		nHeightSum += pItem->GetTotalHeight();
		visible.push_back(pItem);
		// Drops from the oldest end until the rest fits. In a panel 100 high there is room for 76:
		// three items of 30 make 90, so the first goes and 60 remain. An item too tall on its own
		// is dropped as well, which leaves nothing visible.
		while (nHeightSum > nTall - CAPTION_BOX_PADDING && nFirst < visible.size())
		{
			nHeightSum -= visible[nFirst]->GetTotalHeight();
			visible[nFirst]->SetTimeToLive(0.0f);
			++nFirst;
		}
	}
	const bool bAnyVisible = nFirst < visible.size();

	const float flNow = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	const float flDesiredAlpha = bAnyVisible ? 1.0f : 0.0f;
	const int nDesiredHeight = std::max(nHeightSum, m_nLineHeight);
	// The clock restarts only when the goal changes. Restarted on each frame, the fraction below
	// would stay near 0 and the box would hardly move.
	if (nDesiredHeight != m_nGoalHeight || flDesiredAlpha != m_flGoalAlpha)
	{
		m_nGoalHeight = nDesiredHeight;
		m_flGoalAlpha = flDesiredAlpha;
		m_flGoalHeightStartTime = flNow;
		m_flGoalHeightFinishTime = flNow + m_flGrowTime;
	}
	// With no captions and the box at rest at its goal there is nothing to draw. Until then
	// painting goes on, so that the box can fade out after its last caption.
	if (!bAnyVisible && m_nCurrentHeight == m_nGoalHeight && m_flCurrentAlpha == m_flGoalAlpha)
	{
		m_flGoalHeightStartTime = 0.0f;
		m_flGoalHeightFinishTime = 0.0f;
		return;
	}

	bool bShrinking = false;
	if (m_flGoalHeightStartTime != 0.0f && m_flGoalHeightFinishTime != 0.0f &&
		m_flGoalHeightFinishTime > m_flGoalHeightStartTime)
	{
		const float flFraction = hudclosecaptionpaint::Clamp01((flNow - m_flGoalHeightStartTime) /
															   (m_flGoalHeightFinishTime - m_flGoalHeightStartTime));
		// Must be read before the height changes, or the frame that reaches the goal would no
		// longer count as shrinking.
		bShrinking = m_nGoalHeight < m_nCurrentHeight;
		// The fraction applies to what is left of the way, not to the whole, so the box moves
		// faster than linearly. From 20 toward 100, a fraction of 0.5 gives 60, and 0.75 on the
		// next frame gives 90. A fraction of 1 lands exactly on the goal.
		m_nCurrentHeight += static_cast<int>(static_cast<float>(m_nGoalHeight - m_nCurrentHeight) * flFraction);
		m_flCurrentAlpha = hudclosecaptionpaint::Clamp01(m_flCurrentAlpha +
														 flFraction * (m_flGoalAlpha - m_flCurrentAlpha));
	}
	else
	{
		m_nCurrentHeight = m_nGoalHeight;
		m_flCurrentAlpha = m_flGoalAlpha;
	}

	Color clrBox = GetBgColor();
	// A value that is not finite counts as 0, because a NaN would pass through the clamp and has
	// no defined conversion to an integer.
	const float flBoxAlpha = std::isfinite(m_flBackgroundAlpha) ? std::clamp(m_flBackgroundAlpha, 0.0f, 255.0f) : 0.0f;
	clrBox[3] = static_cast<unsigned char>(static_cast<int>(flBoxAlpha));
	DrawBox(0, nTall - m_nCurrentHeight - CAPTION_BOX_PADDING, nWide, m_nCurrentHeight + CAPTION_BOX_PADDING, clrBox,
			m_flCurrentAlpha);

	if (!bAnyVisible)
		return;
	const int x = hudclosecaptionpaint::CAPTION_TEXT_INSET;
	// While the box shrinks, the text already stands where the goal height puts it. While the box
	// grows, the text rises with the top edge, and items that would start below the panel are left
	// out by the break at the end of the loop.
	int y = nTall - (bShrinking ? m_nGoalHeight : m_nCurrentHeight) - hudclosecaptionpaint::CAPTION_TEXT_INSET;
	for (size_t i = nFirst; i < visible.size(); ++i)
	{
		CCaptionItem *pItem = visible[i];
		// The life borrowed from the caption before is given back once this one leads.
		if (i == nFirst && pItem->GetAddedLife() > 0.0f)
		{
			pItem->SetTimeToLive(std::max(0.0f, pItem->GetTimeToLive() - pItem->GetAddedLife()));
			pItem->SetAddedLife(0.0f);
		}
		DrawCaptionItem(*pItem, x, y);
		y += pItem->GetTotalHeight();
		if (y >= nTall)
			break;
	}
}
