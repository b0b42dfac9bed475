// qgui::ScrollBarSlider: the track and draggable nob of a scroll bar. It owns
// the numbers (a range, a value and the window of the range shown at once),
// places the nob from the value and the value from a dragged nob, pages by a
// window when the track is clicked, and reports each move as
// "ScrollBarSliderMoved".
#pragma once

#include "qgui2/controls/panel.h"

class IQGuiBorder;

namespace qgui
{
class ScrollBarSlider : public Panel
{
public:
	ScrollBarSlider(Panel *pParent, const char *pszName, bool bVertical);

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnCursorMoved(int x, int y) override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void PaintBackground() override;
	void Paint() override;
	void PerformLayout() override;

	// Added after the panel's operations, in this order.
	// Clamped to [min, max - window] (min wins when the window is larger than
	// the range); a change is reported.
	virtual void SetValue(int value);
	virtual int GetValue();
	virtual bool IsVertical();
	// A max below min is raised to min; the value is clamped again.
	virtual void SetRange(int min, int max);
	virtual void GetRange(int &min, int &max);
	// Only stored: the nob follows at the next layout or value change.
	virtual void SetRangeWindow(int window);
	virtual int GetRangeWindow();
	virtual void SetSize(int wide, int tall);
	// Along the axis, from the top (left) edge; the end is exclusive.
	virtual void GetNobPos(int &start, int &end);
	// The window fits the slider's length plus the arrow buttons beside it.
	virtual bool IsWindowWithinLength();
	virtual void SetButtonOffset(int offset);
	virtual void RecomputeNobPosFromValue();
	virtual void RecomputeValueFromNobPos();
	virtual void SendScrollBarSliderMovedMessage();

private:
	// The value clamped to [min, max - window], min winning.
	int ClampedValue(long long value) const;

	bool m_bVertical;
	bool m_bDragging = false;
	int m_nNobStart = 0;
	int m_nNobEnd = 0;
	int m_nDragNobStart = 0;
	int m_nDragNobEnd = 0;
	int m_nDragStartX = 0;
	int m_nDragStartY = 0;
	int m_nRangeMin = 0;
	int m_nRangeMax = 0;
	int m_nValue = 0;
	int m_nRangeWindow = 0;
	int m_nButtonOffset = 0;
	IQGuiBorder *m_pNobBorder = nullptr;
};
} // namespace qgui
