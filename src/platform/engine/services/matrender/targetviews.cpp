/*
 * Turns changes of render target, viewport and clear into views of the draw list recorder. The top
 * of a stack of entries is the current target, and the bottom one is the screen until Set changes
 * it. Views open late: Clear mostly just notes its flags, and EnsureView opens a view when drawing
 * needs one, handing over the noted clear. Set and Pop close the entry they leave. Other code may
 * open views in the same recorder, so an entry's view is checked against the recorder's current
 * one before it is used or ended.
 */
#include "engine/services/matrender/targetviews.h"

#include "engine/render/drawlistrecorder.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace
{
// Which finished frame is the newest: views opened before it ended are gone.
int NewestFrameMark()
{
	// Before any frame has finished the mark is -1, which views opened by then share.
	const DrawFrame_t *pNewest = CDrawListRecorder::Get().Newest();
	return pNewest ? pNewest->m_nFrame : -1;
}

// A clear drawn into a view already open: a clear item of the colour and
// depth flags, the colour and the viewport (DrawClearValue_t).
DrawItem_t TargetClearItem(int nFlags, const float flColour[4], const int nViewport[4])
{
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_CLEAR;
	item.m_Values = {static_cast<float>((nFlags & DRAW_CLEAR_COLOUR) != 0),
					 static_cast<float>((nFlags & DRAW_CLEAR_DEPTH) != 0),
					 flColour[0],
					 flColour[1],
					 flColour[2],
					 flColour[3],
					 static_cast<float>(nViewport[0]),
					 static_cast<float>(nViewport[1]),
					 static_cast<float>(nViewport[2]),
					 static_cast<float>(nViewport[3])};
	return item;
}

bool SameTargetName(const std::string &a, const std::string &b)
{
	return Q_stricmp(a.c_str(), b.c_str()) == 0;
}
} // namespace

CTargetViews::CTargetViews(const CRenderTargetTable &targets) : m_Targets(targets)
{
	m_Stack.push_back(MakeEntry(""));
}

CTargetViews::Entry CTargetViews::MakeEntry(const std::string &target) const
{
	Entry entry;
	entry.m_strTarget = target;
	// The viewport starts as the whole target. For an unknown name Size writes nothing, and the
	// entry keeps its initial width and height.
	m_Targets.Size(target, entry.m_nViewport[2], entry.m_nViewport[3]);
	return entry;
}

void CTargetViews::Set(const std::string &target)
{
	// Closed before it is overwritten, as a clear still pending on the old target would otherwise
	// be lost.
	Close(m_Stack.back());
	m_Stack.back() = MakeEntry(target);
}

void CTargetViews::Push(const std::string &target)
{
	// The entry below is not closed: its view, viewport and pending clear wait until this one is
	// popped.
	m_Stack.push_back(MakeEntry(target));
}

bool CTargetViews::Pop()
{
	if (m_Stack.size() <= 1)
		return false;
	Close(m_Stack.back());
	m_Stack.pop_back();
	return true;
}

void CTargetViews::SetViewport(int x, int y, int nWidth, int nHeight)
{
	Entry &entry = m_Stack.back();
	const int viewport[4] = {x, y, nWidth, nHeight};
	std::copy(viewport, viewport + 4, entry.m_nViewport);
	// Compared with the viewport the view was opened with, so setting the same one again does not
	// split the view. With no view open the values just wait for Open.
	if (entry.m_bOpen && !std::equal(viewport, viewport + 4, entry.m_nOpenedViewport))
		Close(entry);
}

void CTargetViews::SetClearColour(const float flColour[4])
{
	std::copy(flColour, flColour + 4, m_flClearColour);
}

void CTargetViews::Clear(bool bColour, bool bDepth)
{
	const int flags = (bColour ? DRAW_CLEAR_COLOUR : 0) | (bDepth ? DRAW_CLEAR_DEPTH : 0);
	if (flags == 0)
		return;
	Entry &entry = m_Stack.back();
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	const DrawView_t *pCurrent = recorder.CurrentView();
	// A view's clear belongs to its start, so a clear in the middle of the entry's own view ends
	// that view and leaves the flags for the next one.
	if (OwnsCurrentView())
		Close(entry);
	else if (pCurrent && SameTargetName(pCurrent->m_strTarget, entry.m_strTarget))
	{
		// Someone else's view draws into the target: the clear is drawn in it.
		recorder.Add(TargetClearItem(flags, m_flClearColour, entry.m_nViewport));
		return;
	}
	// Flags add up: a colour clear followed by a depth clear becomes one view that clears both.
	entry.m_nPendingClear |= flags;
}

bool CTargetViews::IsOpenInRecorder(const Entry &entry) const
{
	// The frame mark is tested before the id, so a view from before the newest frame ended does
	// not count as open, whatever id is current now.
	if (!entry.m_bOpen || entry.m_nOpenedInFrame != NewestFrameMark())
		return false;
	const DrawView_t *pCurrent = CDrawListRecorder::Get().CurrentView();
	return pCurrent && pCurrent->m_nId == entry.m_nViewId;
}

bool CTargetViews::OwnsCurrentView() const
{
	return IsOpenInRecorder(m_Stack.back());
}

// Leaves things alone if the entry's own view is current, or if nothing is pending and the drawing
// already lands in the right target. With no view at all that holds for the screen, while a target
// such as "_rt_Camera" gets a view of its own.
void CTargetViews::EnsureView()
{
	Entry &entry = m_Stack.back();
	if (IsOpenInRecorder(entry))
		return;
	entry.m_bOpen = false;
	const DrawView_t *pCurrent = CDrawListRecorder::Get().CurrentView();
	const bool bDrawnByOpenView = pCurrent ? SameTargetName(pCurrent->m_strTarget, entry.m_strTarget)
										   : entry.m_strTarget.empty();
	if (bDrawnByOpenView && entry.m_nPendingClear == 0)
		return;
	Open(entry);
}

void CTargetViews::Open(Entry &entry)
{
	DrawView_t view;
	view.m_b2D = true;
	view.m_strTarget = entry.m_strTarget;
	view.m_nX = entry.m_nViewport[0];
	view.m_nY = entry.m_nViewport[1];
	view.m_nWidth = entry.m_nViewport[2];
	view.m_nHeight = entry.m_nViewport[3];
	view.m_nClearFlags = entry.m_nPendingClear;
	std::copy(m_flClearColour, m_flClearColour + 4, view.m_flClearColour);
	entry.m_nViewId = CDrawListRecorder::Get().BeginView(view);
	entry.m_nOpenedInFrame = NewestFrameMark();
	// Kept apart from the entry's viewport, which SetViewport overwrites before it compares the
	// two.
	std::copy(entry.m_nViewport, entry.m_nViewport + 4, entry.m_nOpenedViewport);
	entry.m_bOpen = true;
	// The view now carries the clear; left set, the flags would make the next view wipe what this
	// one drew.
	entry.m_nPendingClear = 0;
}

void CTargetViews::Close(Entry &entry)
{
	// A clear with nothing drawn after it is still the target's clear.
	if (entry.m_nPendingClear != 0 && !IsOpenInRecorder(entry))
		Open(entry);
	// EndView takes no id and ends the current view, so it is called just when that view is this
	// entry's. A view opened above for a lone clear passes this test and is ended at once.
	if (IsOpenInRecorder(entry))
		CDrawListRecorder::Get().EndView();
	else if (entry.m_bOpen && entry.m_nOpenedInFrame == NewestFrameMark())
		DevWarning("Render target %s was left while a view inside its view is open; its view stays open\n",
				   entry.m_strTarget.empty() ? "(screen)" : entry.m_strTarget.c_str());
	entry.m_bOpen = false;
}
