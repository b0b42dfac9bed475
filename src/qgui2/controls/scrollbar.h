// qgui::ScrollBar: the library's scroll bar, a slider between two arrow
// buttons. It lays the three out, scrolls by its button step while an arrow
// is held (at once, again after 400 ms, then every 50 ms) and passes every
// move of the slider on to its own action-signal targets as
// "ScrollBarSliderMoved" with the integer "position".
#pragma once

#include "qgui2/controls/panel.h"

namespace qgui
{
class Button;
class ScrollBarSlider;

class ScrollBar : public Panel
{
public:
	ScrollBar(Panel *pParent, const char *pszName, bool bVertical);

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnSizeChanged(int newWide, int newTall) override;
	// These three reach the slider only; the bar keeps its own flags.
	void SetPaintBorderEnabled(bool bState) override;
	void SetPaintBackgroundEnabled(bool bState) override;
	void SetPaintEnabled(bool bState) override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnMouseFocusTicked() override;
	void PerformLayout() override;

	// Added after the panel's operations, in this order.
	virtual void SetValue(int value);
	virtual int GetValue();
	virtual void SetRange(int min, int max);
	virtual void GetRange(int &min, int &max);
	virtual void SetRangeWindow(int window);
	virtual int GetRangeWindow();
	virtual bool IsVertical();
	virtual bool IsWindowWithinLength();
	// Index 0 is up (left), 1 down (right). A button already there is
	// unparented, not deleted; the new one becomes a child of the bar.
	virtual void SetButton(Button *pButton, int index);
	virtual Button *GetButton(int index);
	// An old slider is unparented, not deleted; the new one becomes a child.
	virtual void SetSlider(ScrollBarSlider *pSlider);
	virtual ScrollBarSlider *GetSlider();
	// The value change of one arrow scroll.
	virtual void SetButtonPressedScrollValue(int value);
	// Tells the slider how long the visible arrow buttons are.
	virtual void Validate();
	virtual void SendSliderMoveMessage(int position);
	virtual void OnSliderMoved(int position);
	// -1 scrolls up (left), +1 down (right), when the repeat allows it.
	virtual void RespondToScrollArrow(int direction);

private:
	static constexpr int BUTTON_COUNT = 2;

	Button *m_pButtons[BUTTON_COUNT] = {nullptr, nullptr};
	ScrollBarSlider *m_pSlider = nullptr;
	int m_nButtonStep = 20;
	// Milliseconds of the system clock.
	int m_nNextScrollTime = 400;
	bool m_bScrollAllowed = true;
};
} // namespace qgui
