// GripPanel and CaptionGripPanel: the invisible handles a frame lays over its
// edges, corners and title bar. Dragging an edge or corner grip resizes the
// frame (the opposite edge stays put once the minimum size is reached);
// dragging the caption grip moves it, snapping to the work area's edges and
// to the edges of neighbouring popups. Only the frame's own code makes them.
#pragma once

#include "interfaces/qguihandles.h"
#include "qgui2/controls/panel.h"

namespace qgui
{
class Frame;

class GripPanel : public Panel
{
public:
	// The distance within which the caption grip snaps, until the scheme says otherwise.
	static constexpr int DEFAULT_SNAP_RANGE = 10;

	// A child of the frame without a name. Each multiplier is -1 (the drag moves
	// that axis' near edge), 1 (it moves the far edge) or 0 (that axis stays).
	GripPanel(Frame *pFrame, int nDragMultX, int nDragMultY);

	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void OnCursorMoved(int x, int y) override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void PaintBackground() override;
	void Paint() override;

	// Added after the panel's operations: the cursor moved this far from where
	// the drag began.
	virtual void MoveDrag(int dx, int dy);

	bool IsDragging() const { return m_bDragging; }
	int GetSnapRange() const { return m_nSnapRange; }

protected:
	Frame *GetFrame() const { return m_pFrame; }
	// The frame's bounds when the drag began.
	void GetDragStartBounds(int &x, int &y, int &wide, int &tall) const;

private:
	void EndDrag();

	Frame *m_pFrame = nullptr;
	int m_nDragMultX = 0;
	int m_nDragMultY = 0;
	bool m_bDragging = false;
	int m_nStartX = 0;
	int m_nStartY = 0;
	int m_nStartWide = 0;
	int m_nStartTall = 0;
	int m_nDragStartX = 0;
	int m_nDragStartY = 0;
	int m_nSnapRange = DEFAULT_SNAP_RANGE;
	HFont m_hMarlettFont = 0;
};

class CaptionGripPanel : public GripPanel
{
public:
	explicit CaptionGripPanel(Frame *pFrame);

	// Moves the frame, snapping it to the work area and to other visible popups.
	void MoveDrag(int dx, int dy) override;

private:
	// Snaps against the visible popups among the children of that panel, and
	// searches further down below each child that did not make it snap.
	void SnapToPopupsBelow(HPanel root, long long &x, long long &y, int frameWide, int frameTall);
};
} // namespace qgui
