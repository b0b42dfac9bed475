// CDrawListRecorder: the host's one recorder of draw lists. The host opens and
// closes each client frame; the engine services open views and add items in
// draw order. The newest two finished frames are kept. While a frame is open
// the profiler keeps its scope stack (CVProfile's recording), so that each item
// names the scope it was drawn in. Each frame begins with the views of earlier
// frames whose drawing still stands in render targets (its m_KeptViews).
#pragma once

#include "engine/render/drawlist.h"
#include "engine/render/targethistory.h"

#include <algorithm>
#include <optional>

class CDrawListRecorder
{
public:
	// Items a frame keeps; the rest are dropped with one warning a frame.
	static constexpr size_t MAX_FRAME_ITEMS = 1000000;

	static CDrawListRecorder &Get();

	// The items a frame keeps, MAX_FRAME_ITEMS unless lowered (as tests do, to
	// reach the limit without a frame of a million items).
	size_t FrameItemLimit() const { return m_nItemLimit; }
	void SetFrameItemLimit(size_t nItems) { m_nItemLimit = std::min(nItems, MAX_FRAME_ITEMS); }

	// Finishes a frame still open first.
	void BeginFrame(int nTick, int nScreenWidth, int nScreenHeight);
	// Finishes the open frame, closing its open views; it becomes the newest.
	void EndFrame();
	bool InFrame() const { return m_bInFrame; }

	// Opens a view (given its id by the recorder) inside the open frame, or
	// inside a frame begun for it when none is open (finished when that view
	// closes); views nest, the inner one is recorded when it closes and items
	// go to the innermost. A view that is not finite is dropped with its items
	// (one warning a frame) and -1 returned.
	int BeginView(DrawView_t view);
	void EndView();
	// The innermost open view; null when none is open.
	const DrawView_t *CurrentView() const;

	// Adds an item to the innermost open view (to a 2-D view over the screen
	// made for it when none is open; outside a frame, into a frame begun for
	// it, finished by the next BeginFrame or EndFrame), stamped with the
	// innermost open profiling scope unless it names one, its bounds computed
	// from its vertices (through its model matrix) when it has any; false when
	// it is dropped: not finite (one warning a frame), in a dropped view, or
	// past the frame's limit (one warning a frame).
	bool Add(DrawItem_t item);

	// A copy of the open frame as recorded so far: its closed views, then its
	// open ones (not dropped) from the innermost out, the order they are
	// recorded in as they close, each with its items so far. An empty frame
	// when none is open.
	DrawFrame_t FrameSoFar() const;

	// The newest finished frame, and the one before it; null when none.
	const DrawFrame_t *Newest() const;
	const DrawFrame_t *Previous() const;
	// Forgets every finished frame and what render targets hold from them (a
	// level change).
	void Clear();

private:
	struct OpenView_t
	{
		DrawView_t m_View;
		// Not finite: closed without being recorded.
		bool m_bDropped = false;
	};

	CDrawListRecorder() = default;
	// A view or an item is dropped for not being finite: said once a frame.
	void WarnNonFinite(const char *pszWhat);
	// The 2-D view over the screen that takes items added outside any view.
	DrawView_t &ScreenView();

	bool m_bInFrame = false;
	// The open frame was begun for a view, and ends when it closes.
	bool m_bFrameForView = false;
	DrawFrame_t m_Current;
	std::vector<OpenView_t> m_OpenViews;
	std::optional<DrawFrame_t> m_Frames[2];
	CTargetHistory m_History;
	int m_nNextView = 0;
	int m_nFramesBegun = 0;
	int m_nLastTick = 0;
	int m_nScreenWidth = 0;
	int m_nScreenHeight = 0;
	size_t m_nItemLimit = MAX_FRAME_ITEMS;
	// Items kept by the open frame, in its views open and closed.
	size_t m_nFrameItems = 0;
	// The recorded view that takes items added outside any view; -1 for none.
	int m_iScreenView = -1;
	bool m_bWarnedNonFinite = false;
	bool m_bWarnedFull = false;
};
