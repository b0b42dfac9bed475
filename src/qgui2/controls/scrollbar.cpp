/*
 * Joins a slider and two arrow buttons into one control that holds no scroll value of its own:
 * value, range and window calls go straight to the slider. Mouse-focus ticks read which arrow is
 * down, and RespondToScrollArrow moves the slider when the repeat gate m_bScrollAllowed is open.
 * The slider signals its moves back to the bar, where OnSliderMoved posts them again to the bar's
 * targets. SetSlider and SetButton end in Validate, which keeps the slider told of the buttons'
 * length.
 */
#include "qgui2/controls/scrollbar.h"

#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/scrollbarbutton.h"
#include "qgui2/controls/scrollbarslider.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qgui
{
namespace scrollbarimpl
{
constexpr int SCROLLBAR_DEFAULT_THICKNESS = 17;
constexpr int SCROLLBAR_DEFAULT_LENGTH = 64;
constexpr int SCROLLBAR_REPEAT_DELAY_MS = 400;
constexpr int SCROLLBAR_REPEAT_INTERVAL_MS = 50;

// The leading integer of a scheme's "ScrollBar.Wide"; false when it has none.
bool ParseSchemeThickness(const char *pszText, int &value)
{
	if (!pszText || !pszText[0])
		return false;
	char *pszEnd = nullptr;
	const long parsed = std::strtol(pszText, &pszEnd, 10);
	// No digits were read, so strtol left the end pointer at the start. Text such as "17px" passes
	// and gives 17.
	if (pszEnd == pszText)
		return false;
	// A long can be wider than an int, so the value is pulled into range before the cast.
	value = static_cast<int>(std::clamp<long>(parsed, INT_MIN, INT_MAX));
	return true;
}
} // namespace scrollbarimpl

ScrollBar::ScrollBar(Panel *pParent, const char *pszName, bool bVertical) : Panel(pParent, pszName)
{
	// The static's initializer runs once, at the first bar constructed, so the maps are registered
	// a single time.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("ScrollBar", "Panel");
		pMap->m_Entries.push_back(PanelMessage("ScrollBarSliderMoved", &ScrollBar::OnSliderMoved, "position"));
		RegisterPanelAnimationMap("ScrollBar", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	// The children are made without a parent; SetSlider and SetButton attach them and make the bar
	// their signal target.
	SetSlider(new ScrollBarSlider(nullptr, nullptr, bVertical));
	SetButton(new ScrollBarButton(nullptr, nullptr, bVertical ? "t" : "w"), 0);
	SetButton(new ScrollBarButton(nullptr, nullptr, bVertical ? "u" : "4"), 1);
	if (bVertical)
	{
		m_pButtons[0]->SetTextInset(0, 1);
		m_pButtons[1]->SetTextInset(0, -1);
		Panel::SetSize(scrollbarimpl::SCROLLBAR_DEFAULT_THICKNESS, scrollbarimpl::SCROLLBAR_DEFAULT_LENGTH);
	}
	else
	{
		m_pButtons[0]->SetTextInset(0, 0);
		m_pButtons[1]->SetTextInset(0, 0);
		Panel::SetSize(scrollbarimpl::SCROLLBAR_DEFAULT_LENGTH, scrollbarimpl::SCROLLBAR_DEFAULT_THICKNESS);
	}

	// Naming the base class sets the bar's own flags; the unqualified overrides would set the
	// slider's.
	Panel::SetPaintBorderEnabled(true);
	Panel::SetPaintBackgroundEnabled(false);
	Panel::SetPaintEnabled(true);
	SetButtonPressedScrollValue(20);
	Validate();
}

PanelMessageMap *ScrollBar::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("ScrollBar");
	return s_pMap;
}

PanelAnimationMap *ScrollBar::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("ScrollBar");
	return s_pMap;
}

void ScrollBar::SetValue(int value)
{
	if (m_pSlider)
		m_pSlider->SetValue(value);
}

int ScrollBar::GetValue()
{
	return m_pSlider ? m_pSlider->GetValue() : 0;
}

void ScrollBar::SetRange(int min, int max)
{
	if (m_pSlider)
		m_pSlider->SetRange(min, max);
}

void ScrollBar::GetRange(int &min, int &max)
{
	// Set first, so the caller gets 0 and 0 when there is no slider.
	min = max = 0;
	if (m_pSlider)
		m_pSlider->GetRange(min, max);
}

void ScrollBar::SetRangeWindow(int window)
{
	if (m_pSlider)
		m_pSlider->SetRangeWindow(window);
}

int ScrollBar::GetRangeWindow()
{
	return m_pSlider ? m_pSlider->GetRangeWindow() : 0;
}

bool ScrollBar::IsVertical()
{
	return m_pSlider && m_pSlider->IsVertical();
}

bool ScrollBar::IsWindowWithinLength()
{
	return m_pSlider && m_pSlider->IsWindowWithinLength();
}

void ScrollBar::SetButton(Button *pButton, int index)
{
	if (index < 0 || index >= BUTTON_COUNT)
		return;
	if (m_pButtons[index])
		m_pButtons[index]->SetParent(static_cast<Panel *>(nullptr));
	m_pButtons[index] = pButton;
	if (pButton)
	{
		pButton->SetParent(this);
		pButton->AddActionSignalTarget(this);
		pButton->SetCommand(new KeyValues("ScrollButtonPressed", "index", index));
	}
	Validate();
}

Button *ScrollBar::GetButton(int index)
{
	return index >= 0 && index < BUTTON_COUNT ? m_pButtons[index] : nullptr;
}

void ScrollBar::SetSlider(ScrollBarSlider *pSlider)
{
	if (m_pSlider)
		m_pSlider->SetParent(static_cast<Panel *>(nullptr));
	m_pSlider = pSlider;
	if (m_pSlider)
	{
		m_pSlider->AddActionSignalTarget(this);
		m_pSlider->SetParent(this);
	}
	Validate();
}

ScrollBarSlider *ScrollBar::GetSlider()
{
	return m_pSlider;
}

void ScrollBar::SetButtonPressedScrollValue(int value)
{
	m_nButtonStep = value;
}

void ScrollBar::Validate()
{
	if (!m_pSlider)
		return;
	int offset = 0;
	for (Button *pButton : m_pButtons)
	{
		// A hidden button takes no length. Two visible buttons 17 pixels tall give a vertical
		// slider an offset of 34.
		if (pButton && pButton->IsVisible())
			offset += m_pSlider->IsVertical() ? pButton->GetTall() : pButton->GetWide();
	}
	m_pSlider->SetButtonOffset(offset);
}

void ScrollBar::SendSliderMoveMessage(int position)
{
	PostActionSignal(new KeyValues("ScrollBarSliderMoved", "position", position));
}

void ScrollBar::OnSliderMoved(int position)
{
	SendSliderMoveMessage(position);
}

void ScrollBar::RespondToScrollArrow(int direction)
{
	if (!m_bScrollAllowed || !m_pSlider)
		return;
	// Summed in 64 bits, since a value near the int limits plus a step could overflow. Value 100,
	// direction -1 and step 20 give 80.
	const long long sum =
		static_cast<long long>(m_pSlider->GetValue()) + static_cast<long long>(direction) * m_nButtonStep;
	const int position = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
	m_pSlider->SetValue(position);
	SendSliderMoveMessage(position);
}

void ScrollBar::OnSizeChanged(int newWide, int newTall)
{
	Panel::OnSizeChanged(newWide, newTall);
	InvalidateLayout();
	if (m_pSlider)
		m_pSlider->InvalidateLayout();
}

void ScrollBar::SetPaintBorderEnabled(bool bState)
{
	if (m_pSlider)
		m_pSlider->SetPaintBorderEnabled(bState);
}

void ScrollBar::SetPaintBackgroundEnabled(bool bState)
{
	if (m_pSlider)
		m_pSlider->SetPaintBackgroundEnabled(bState);
}

void ScrollBar::SetPaintEnabled(bool bState)
{
	if (m_pSlider)
		m_pSlider->SetPaintEnabled(bState);
}

void ScrollBar::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);

	int thickness = 0;
	// Without a usable number in the scheme the bar keeps its present size.
	if (!scrollbarimpl::ParseSchemeThickness(pScheme->GetResourceString("ScrollBar.Wide"), thickness))
		return;
	if (IsProportional() && scheme())
		thickness = scheme()->ScaleProportional(thickness);
	if (IsVertical())
		Panel::SetSize(thickness, GetTall());
	else
		Panel::SetSize(GetWide(), thickness);
}

void ScrollBar::OnMouseFocusTicked()
{
	int direction = 0;
	if (m_pButtons[0] && m_pButtons[0]->IsDepressed())
		direction = -1;
	else if (m_pButtons[1] && m_pButtons[1]->IsDepressed())
		direction = 1;

	const long now = system() ? system()->GetTimeMillis() : 0;
	if (direction == 0)
	{
		// While no arrow is held the gate stays open and the deadline moves along 400 ms ahead, so
		// the next press scrolls on its first tick.
		m_bScrollAllowed = true;
		m_nNextScrollTime = static_cast<int>(now + scrollbarimpl::SCROLLBAR_REPEAT_DELAY_MS);
		return;
	}

	// Scrolls only if an earlier tick left the gate open. With the last idle tick at 1000 the
	// deadline is 1400: the first held tick scrolls and shuts the gate, the first tick after 1400
	// opens it for the tick that follows, and the deadline moves 50 ms past that moment.
	RespondToScrollArrow(direction);
	if (m_nNextScrollTime < now)
	{
		m_bScrollAllowed = true;
		m_nNextScrollTime = static_cast<int>(now + scrollbarimpl::SCROLLBAR_REPEAT_INTERVAL_MS);
	}
	else
	{
		m_bScrollAllowed = false;
	}
}

void ScrollBar::PerformLayout()
{
	if (!m_pSlider)
		return;

	int wide = 0, tall = 0;
	GetPaintSize(wide, tall);
	if (m_pSlider->IsVertical())
	{
		// The buttons are as long as the bar is wide. At 17 by 200 the slider starts at 17 and is
		// 167 long, so it ends at 184, one pixel into the lower button at 183.
		m_pSlider->SetBounds(0, wide, wide, tall - 2 * wide + 1);
		if (m_pButtons[0])
			m_pButtons[0]->SetBounds(0, 0, wide - 1, wide);
		if (m_pButtons[1])
			m_pButtons[1]->SetBounds(0, tall - wide, wide - 1, wide);
	}
	else
	{
		m_pSlider->SetBounds(tall, -1, wide - 2 * tall + 1, tall + 1);
		if (m_pButtons[0])
			m_pButtons[0]->SetBounds(0, 0, tall, tall);
		if (m_pButtons[1])
			m_pButtons[1]->SetBounds(wide - tall, 0, tall, tall);
	}
	m_pSlider->InvalidateLayout();
}
} // namespace qgui
