/*
 * Keeps a value in a range and a nob in a track in step, in both directions. SetValue clamps the
 * value and places the nob through RecomputeNobPosFromValue; a drag moves the nob first and
 * derives the value through RecomputeValueFromNobPos. A press on the nob records the starting
 * point that OnCursorMoved measures from, until the release. Layout and size changes place the nob
 * from the value again, so the value is what lasts.
 */
#include "qgui2/controls/scrollbarslider.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qgui
{
ScrollBarSlider::ScrollBarSlider(Panel *pParent, const char *pszName, bool bVertical)
	: Panel(pParent, pszName), m_bVertical(bVertical)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("ScrollBarSlider", "Panel");
		RegisterPanelAnimationMap("ScrollBarSlider", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	RecomputeNobPosFromValue();
}

PanelMessageMap *ScrollBarSlider::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ScrollBarSlider");
	return s_pMap;
}

PanelAnimationMap *ScrollBarSlider::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ScrollBarSlider");
	return s_pMap;
}

int ScrollBarSlider::ClampedValue(long long value) const
{
	// Computed in 64 bits, as max minus window can leave the int range. Range 0 to 100 with window
	// 30 lets the value reach 70; a window of 150 gives a top of -50, and the later test against
	// the minimum lifts the value to 0.
	const long long top = static_cast<long long>(m_nRangeMax) - m_nRangeWindow;
	if (value > top)
		value = top;
	if (value < m_nRangeMin)
		value = m_nRangeMin;
	return static_cast<int>(value);
}

void ScrollBarSlider::SetValue(int value)
{
	const int oldValue = m_nValue;
	m_nValue = ClampedValue(value);
	// Done even when the value is unchanged, because SetRange comes through here with a new range.
	RecomputeNobPosFromValue();
	if (m_nValue != oldValue)
		SendScrollBarSliderMovedMessage();
}

int ScrollBarSlider::GetValue()
{
	return m_nValue;
}

bool ScrollBarSlider::IsVertical()
{
	return m_bVertical;
}

void ScrollBarSlider::SetRange(int min, int max)
{
	m_nRangeMin = min;
	m_nRangeMax = std::max(max, min);
	SetValue(m_nValue);
	InvalidateLayout();
}

void ScrollBarSlider::GetRange(int &min, int &max)
{
	min = m_nRangeMin;
	max = m_nRangeMax;
}

void ScrollBarSlider::SetRangeWindow(int window)
{
	// Nothing is clamped here: a caller changing both sets the window first, so that SetRange
	// clamps against it.
	m_nRangeWindow = window;
}

int ScrollBarSlider::GetRangeWindow()
{
	return m_nRangeWindow;
}

void ScrollBarSlider::SetSize(int wide, int tall)
{
	Panel::SetSize(wide, tall);
	RecomputeNobPosFromValue();
}

void ScrollBarSlider::GetNobPos(int &start, int &end)
{
	start = m_nNobStart;
	end = m_nNobEnd;
}

bool ScrollBarSlider::IsWindowWithinLength()
{
	const int length = m_bVertical ? GetTall() : GetWide();
	// A window of 0 counts as not fitting. A slider 167 long with an offset of 34 fits windows up
	// to 201.
	return m_nRangeWindow > 0 && m_nRangeWindow <= length + m_nButtonOffset;
}

void ScrollBarSlider::SetButtonOffset(int offset)
{
	m_nButtonOffset = offset;
}

void ScrollBarSlider::RecomputeNobPosFromValue()
{
	int wide = 0, tall = 0;
	GetPaintSize(wide, tall);

	float flRange = static_cast<float>(m_nRangeMax - m_nRangeMin);
	const float flWindow = static_cast<float>(m_nRangeWindow);
	const float flValue = static_cast<float>(m_nValue - m_nRangeMin);
	// Equal range and window would divide by zero; the nob then fills the track and belongs at its
	// start.
	const float flFraction = flRange == flWindow ? 0.0f : flValue / (flRange - flWindow);

	if (m_nRangeWindow > 0)
	{
		if (flRange <= 0.0f)
			flRange = 1.0f;
		const float flLength = static_cast<float>(m_bVertical ? tall - 1 : wide);
		const float flThickness = static_cast<float>(m_bVertical ? wide : tall - 1);
		// The nob covers the same share of the track as the window does of the range, but is at
		// least as long as the track is thick. With range 200, window 50, value 75 and length 160
		// it is 40 long, and half of the free 120 puts it at 60 to 100.
		const float flNobSize = std::max(flWindow / flRange * flLength, flThickness);
		const float flFree = flLength - flNobSize;
		m_nNobStart = static_cast<int>(flFraction * flFree);
		m_nNobEnd = static_cast<int>(flFraction * flFree + flNobSize);
		// A window enlarged after the value was clamped can make the fraction exceed 1; the nob is
		// then set against the end of the track.
		if (static_cast<float>(m_nNobEnd) > flLength)
		{
			m_nNobStart = static_cast<int>(flFree);
			m_nNobEnd = static_cast<int>(flLength);
		}
	}
	Repaint();
}

void ScrollBarSlider::RecomputeValueFromNobPos()
{
	int wide = 0, tall = 0;
	GetPaintSize(wide, tall);

	float flRange = static_cast<float>(m_nRangeMax - m_nRangeMin);
	float flValue = static_cast<float>(m_nValue - m_nRangeMin);
	const float flWindow = static_cast<float>(m_nRangeWindow);

	if (m_nRangeWindow > 0)
	{
		if (flRange <= 0.0f)
			flRange = 1.0f;
		const float flLength = static_cast<float>(m_bVertical ? tall : wide);
		const float flThickness = static_cast<float>(m_bVertical ? wide : tall);
		// The reverse of placing the nob: on a horizontal track 160 wide, with range 200 and
		// window 50, a nob start of 60 out of 120 free gives 75.
		const float flNobSize = std::max(flWindow / flRange * flLength, flThickness);
		// A nob filling the whole track has nowhere to move: the value stays.
		if (flLength - flNobSize > 0.0f)
			flValue = static_cast<float>(m_nNobStart) / (flLength - flNobSize) * (flRange - flWindow);
	}

	const float flMin = static_cast<float>(m_nRangeMin);
	const float flMax = static_cast<float>(m_nRangeMax);
	const long long top = static_cast<long long>(m_nRangeMax) - m_nRangeWindow;
	const float flNobValue = flMin + flValue + 0.5f;
	// Closer to the end than one percent of the range, the value snaps to max minus window, so
	// pixel rounding does not keep the end out of reach: with range 200 and window 50, 148.5
	// becomes 150. A NaN is not cast, as that would be undefined, and leaves the value alone.
	if (flRange * 0.01f > std::fabs(flMin + flValue + flWindow - flMax))
		m_nValue = static_cast<int>(top);
	else if (!std::isnan(flNobValue))
		m_nValue = static_cast<int>(std::clamp<double>(flNobValue, std::numeric_limits<int>::min(),
													   std::numeric_limits<int>::max()));
	if (m_nValue > top)
		m_nValue = static_cast<int>(top);
}

void ScrollBarSlider::SendScrollBarSliderMovedMessage()
{
	PostActionSignal(new KeyValues("ScrollBarSliderMoved", "position", m_nValue));
}

void ScrollBarSlider::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);

	SetFgColor(GetSchemeColor("ScrollBarSlider.FgColor", pScheme));
	SetBgColor(GetSchemeColor("ScrollBarSlider.BgColor", pScheme));
	m_pNobBorder = pScheme->GetBorder("ButtonBorder");
}

void ScrollBarSlider::OnCursorMoved(int x, int y)
{
	if (!m_bDragging)
		return;

	int wide = 0, tall = 0;
	GetPaintSize(wide, tall);
	// Measured from the press rather than from the last move, so the nob keeps its place under the
	// cursor.
	const int delta = m_bVertical ? y - m_nDragStartY : x - m_nDragStartX;
	m_nNobStart = m_nDragNobStart + delta;
	m_nNobEnd = m_nDragNobEnd + delta;

	// Setting the value places the nob from it, so the dragged nob is placed after.
	const int axisSize = m_bVertical ? tall : wide;
	const int nobLength = m_nNobEnd - m_nNobStart;
	if (m_nNobEnd > axisSize)
	{
		if (m_bVertical)
			SetValue(m_nRangeMax - m_nRangeWindow);
		m_nNobEnd = axisSize;
		m_nNobStart = axisSize - nobLength;
	}
	if (m_nNobStart < 0)
	{
		SetValue(0);
		m_nNobStart = 0;
		m_nNobEnd = nobLength;
	}

	InvalidateLayout();
	RecomputeValueFromNobPos();
	SendScrollBarSliderMovedMessage();
}

void ScrollBarSlider::OnMousePressed(MouseCode_t)
{
	int x = 0, y = 0;
	input()->GetCursorPos(x, y);
	ScreenToLocal(x, y);

	const int along = m_bVertical ? y : x;
	if (along >= m_nNobStart && along < m_nNobEnd)
	{
		m_bDragging = true;
		input()->SetMouseCapture(GetPanelHandle());
		m_nDragNobStart = m_nNobStart;
		m_nDragNobEnd = m_nNobEnd;
		m_nDragStartX = x;
		m_nDragStartY = y;
	}
	else if (along >= m_nNobEnd)
	{
		// Pages by one window, clamped by SetValue: with range 200 and window 50, value 125 goes
		// to 150, not 175.
		SetValue(m_nValue + m_nRangeWindow);
	}
	else
	{
		SetValue(m_nValue - m_nRangeWindow);
	}
}

void ScrollBarSlider::OnMouseDoublePressed(MouseCode_t code)
{
	OnMousePressed(code);
}

void ScrollBarSlider::OnMouseReleased(MouseCode_t)
{
	m_bDragging = false;
	input()->SetMouseCapture(0);
}

void ScrollBarSlider::PaintBackground()
{
	int wide = 0, tall = 0;
	GetPaintSize(wide, tall);
	surface()->DrawSetColor(GetBgColor());
	surface()->DrawFilledRect(0, 0, wide - 1, tall - 1);
}

void ScrollBarSlider::Paint()
{
	const long long range = static_cast<long long>(m_nRangeMax) - m_nRangeMin;
	// With the whole range in view there is nothing to scroll, so no nob is drawn.
	if (range <= 0 || m_nRangeWindow >= range)
		return;

	int wide = 0, tall = 0;
	GetPaintSize(wide, tall);
	surface()->DrawSetColor(GetFgColor());
	if (m_bVertical)
	{
		surface()->DrawFilledRect(0, m_nNobStart, wide - 1, m_nNobEnd);
		if (m_pNobBorder)
			m_pNobBorder->Paint(0, m_nNobStart, wide - 1, m_nNobEnd);
	}
	else
	{
		surface()->DrawFilledRect(m_nNobStart, 0, m_nNobEnd, tall);
		if (m_pNobBorder)
			m_pNobBorder->Paint(m_nNobStart - 1, 1, m_nNobEnd, tall);
	}
}

void ScrollBarSlider::PerformLayout()
{
	RecomputeNobPosFromValue();
}
} // namespace qgui
