// CTargetViews: the render context's stack of render targets and the
// recorded views that draw into them. A target's view is opened when
// something is first drawn or cleared in it (so a target pushed and popped
// with nothing drawn records nothing) and closed when the target is left or
// its viewport changes; a clear before the first draw becomes the view's
// clear. The bottom of the stack is the screen ("").
#pragma once

#include "engine/render/drawlist.h"
#include "engine/services/matrender/rendertargets.h"

#include <string>
#include <vector>

class CTargetViews
{
public:
	explicit CTargetViews(const CRenderTargetTable &targets);

	const std::string &Current() const { return m_Stack.back().m_strTarget; }
	// Replaces the current target; its viewport becomes the whole target.
	void Set(const std::string &target);
	void Push(const std::string &target);
	// False, changing nothing, at the bottom of the stack.
	bool Pop();

	void SetViewport(int x, int y, int nWidth, int nHeight);
	const int *Viewport() const { return m_Stack.back().m_nViewport; }
	void SetClearColour(const float flColour[4]);
	const float *ClearColour() const { return m_flClearColour; }
	// A clear of the current viewport: the clear of the target's next view,
	// or a clear item in the view open for the target.
	void Clear(bool bColour, bool bDepth);

	// Makes the innermost open view one that draws into the current target,
	// opening the target's view when none does.
	void EnsureView();
	// The innermost open view, when it is one this stack opened.
	bool OwnsCurrentView() const;

private:
	struct Entry
	{
		std::string m_strTarget;
		int m_nViewport[4] = {0, 0, 0, 0};
		// The view opened for it, and the frame it was opened in.
		bool m_bOpen = false;
		int m_nViewId = -1;
		int m_nOpenedInFrame = -1;
		int m_nOpenedViewport[4] = {0, 0, 0, 0};
		// Clear flags for the view not yet opened.
		int m_nPendingClear = 0;
	};

	Entry MakeEntry(const std::string &target) const;
	void Open(Entry &entry);
	void Close(Entry &entry);
	bool IsOpenInRecorder(const Entry &entry) const;

	const CRenderTargetTable &m_Targets;
	std::vector<Entry> m_Stack;
	float m_flClearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
