/*
 * Builds one frame at a time in m_Current. Open views wait on a stack and move into the frame as
 * they close, so an inner view is recorded before the one around it. Finishing a frame shifts it
 * into m_Frames[0], moves the former newest to m_Frames[1] and feeds the target history, whose
 * kept views seed the next frame. BeginView and Add start a frame themselves when none is open.
 */
#include "engine/render/drawlistrecorder.h"

#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

#include <utility>

CDrawListRecorder &CDrawListRecorder::Get()
{
	static CDrawListRecorder s_Recorder;
	return s_Recorder;
}

void CDrawListRecorder::BeginFrame(int nTick, int nScreenWidth, int nScreenHeight)
{
	if (m_bInFrame)
		EndFrame();
	m_bInFrame = true;
	m_bFrameForView = false;
	m_Current = DrawFrame_t();
	m_Current.m_nFrame = ++m_nFramesBegun;
	// The tick and screen size are also kept outside the frame, for frames that BeginView or Add
	// start later.
	m_Current.m_nTick = m_nLastTick = nTick;
	m_Current.m_nScreenWidth = m_nScreenWidth = nScreenWidth;
	m_Current.m_nScreenHeight = m_nScreenHeight = nScreenHeight;
	m_Current.m_KeptViews = m_History.KeptViews();
	m_nNextView = 0;
	m_nFrameItems = 0;
	m_iScreenView = -1;
	m_bWarnedNonFinite = m_bWarnedFull = false;
	g_VProfCurrentProfile.StartRecording();
}

void CDrawListRecorder::EndFrame()
{
	if (!m_bInFrame)
		return;
	// EndView calls EndFrame again when it closes the last view of a frame begun for a view. That
	// inner call does the whole finish, so the outer one must stop at the second test, or it would
	// push an empty frame into m_Frames[0].
	while (!m_OpenViews.empty())
		EndView();
	// Closing the views may have finished a frame begun for one.
	if (!m_bInFrame)
		return;
	m_bInFrame = false;
	m_Frames[1] = std::move(m_Frames[0]);
	m_Frames[0] = std::move(m_Current);
	m_Current = DrawFrame_t();
	m_History.TakeFrame(*m_Frames[0]);
	g_VProfCurrentProfile.StopRecording();
}

void CDrawListRecorder::WarnNonFinite(const char *pszWhat)
{
	if (m_bWarnedNonFinite)
		return;
	m_bWarnedNonFinite = true;
	Warning("draw list: %s with a value that is not finite is dropped (frame %d; said once a frame)\n", pszWhat,
			m_Current.m_nFrame);
}

int CDrawListRecorder::BeginView(DrawView_t view)
{
	if (!m_bInFrame)
	{
		BeginFrame(m_nLastTick, view.m_nWidth, view.m_nHeight);
		// Set after BeginFrame, which clears it.
		m_bFrameForView = true;
	}
	OpenView_t open;
	open.m_bDropped = !view.IsFinite();
	// Ids follow the order views open, m_Views the order they close: view 1 nested in view 0 is
	// recorded first.
	view.m_nId = open.m_bDropped ? -1 : m_nNextView++;
	view.m_Items.clear();
	open.m_View = std::move(view);
	if (open.m_bDropped)
		WarnNonFinite("a view");
	m_OpenViews.push_back(std::move(open));
	return m_OpenViews.back().m_View.m_nId;
}

void CDrawListRecorder::EndView()
{
	if (m_OpenViews.empty())
		return;
	OpenView_t open = std::move(m_OpenViews.back());
	m_OpenViews.pop_back();
	// A dropped view took no items: they were counted as dropped as they came.
	if (!open.m_bDropped)
		m_Current.m_Views.push_back(std::move(open.m_View));
	if (m_OpenViews.empty() && m_bFrameForView)
		EndFrame();
}

const DrawView_t *CDrawListRecorder::CurrentView() const
{
	// The pointer leads into the vector, so the next BeginView or EndView may invalidate it.
	return m_OpenViews.empty() ? nullptr : &m_OpenViews.back().m_View;
}

DrawView_t &CDrawListRecorder::ScreenView()
{
	// The screen view is reused only while it is the last one recorded. If it sits at index 0 and
	// another view has since closed into index 1, a new one is made at 2, so that later items keep
	// their place in the draw order.
	if (m_iScreenView < 0 || m_iScreenView != static_cast<int>(m_Current.m_Views.size()) - 1)
	{
		DrawView_t view;
		view.m_nId = m_nNextView++;
		view.m_b2D = true;
		view.m_nWidth = m_Current.m_nScreenWidth;
		view.m_nHeight = m_Current.m_nScreenHeight;
		m_Current.m_Views.push_back(std::move(view));
		m_iScreenView = static_cast<int>(m_Current.m_Views.size()) - 1;
	}
	return m_Current.m_Views[m_iScreenView];
}

bool CDrawListRecorder::Add(DrawItem_t item)
{
	if (!m_bInFrame)
		BeginFrame(m_nLastTick, m_nScreenWidth, m_nScreenHeight);
	if (!item.IsFinite())
	{
		++m_Current.m_nDropped;
		WarnNonFinite(DrawItemKindName(item.m_eKind));
		return false;
	}
	if (!m_OpenViews.empty() && m_OpenViews.back().m_bDropped)
	{
		++m_Current.m_nDropped;
		return false;
	}
	if (m_nFrameItems >= m_nItemLimit)
	{
		++m_Current.m_nDropped;
		if (!m_bWarnedFull)
			Warning("draw list: frame %d has %zu items; the rest of it is dropped\n", m_Current.m_nFrame, m_nItemLimit);
		m_bWarnedFull = true;
		return false;
	}
	if (item.m_strScope.empty())
	{
		const char *pszScope = g_VProfCurrentProfile.InnermostScope();
		item.m_strScope = pszScope ? pszScope : "";
	}
	item.ComputeBounds();
	DrawView_t &view = m_OpenViews.empty() ? ScreenView() : m_OpenViews.back().m_View;
	view.m_Items.push_back(std::move(item));
	++m_nFrameItems;
	return true;
}

DrawFrame_t CDrawListRecorder::FrameSoFar() const
{
	if (!m_bInFrame)
		return DrawFrame_t();
	DrawFrame_t frame = m_Current;
	for (auto open = m_OpenViews.rbegin(); open != m_OpenViews.rend(); ++open)
		if (!open->m_bDropped)
			frame.m_Views.push_back(open->m_View);
	return frame;
}

const DrawFrame_t *CDrawListRecorder::Newest() const
{
	return m_Frames[0] ? &*m_Frames[0] : nullptr;
}

const DrawFrame_t *CDrawListRecorder::Previous() const
{
	return m_Frames[1] ? &*m_Frames[1] : nullptr;
}

// An open frame is left as it is, with the kept views it took when it began.
void CDrawListRecorder::Clear()
{
	m_Frames[0].reset();
	m_Frames[1].reset();
	m_History.Clear();
}
