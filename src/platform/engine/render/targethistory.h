// CTargetHistory: what render targets hold from earlier frames. Pictures are
// drawn one frame at a time (drawlistpainter.h), but a render target keeps its
// pixels from frame to frame until something clears them, so each frame
// carries the views of earlier frames into render targets (not the screen,
// which every frame draws anew) whose drawing still stands, and the painter
// draws them first. A view stops standing when a later clear of the colour
// covers all it drew into (its viewport and the rectangles of its clears): a
// clear of a region drops only what lies inside it, a clear of the whole
// target drops all; an opaque pass over the screen counts as a clear of its
// viewport. What a dropped view left in the depth buffer goes with it.
// A view that neither drew an item nor cleared the colour is not kept. A target keeps at most MAX_KEPT_ITEMS
// items and MAX_KEPT_VERTICES vertices of earlier frames: past either, its
// oldest views are dropped, said once per target until the history is
// forgotten. What a view covers and holds is worked out once, when it is
// taken, so a frame's cost grows with the views standing, not their items.
#pragma once

#include "engine/render/drawlist.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CTargetHistory
{
public:
	static constexpr size_t MAX_KEPT_ITEMS = 8192;
	static constexpr size_t MAX_KEPT_VERTICES = 1000000;

	// The views standing after the frames taken so far, oldest first.
	const std::vector<std::shared_ptr<const DrawView_t>> &KeptViews() const { return m_Views; }
	// Takes a finished frame's views into render targets, in order: each one's
	// clears drop the standing views they cover, then it stands itself.
	void TakeFrame(const DrawFrame_t &frame);
	// Forgets every view (a level change, or a test starting afresh).
	void Clear();

private:
	// A rectangle of a target in whole pixels.
	struct TargetRect_t
	{
		long long m_nLeft = 0;
		long long m_nTop = 0;
		long long m_nRight = 0;
		long long m_nBottom = 0;

		bool IsEmpty() const { return m_nRight <= m_nLeft || m_nBottom <= m_nTop; }
		bool Inside(const TargetRect_t &outer) const;
		TargetRect_t Union(const TargetRect_t &other) const;
	};
	// What a standing view covers and holds, beside it in m_Views.
	struct KeptFacts_t
	{
		TargetRect_t m_Footprint;
		size_t m_nItems = 0;
		size_t m_nVertices = 0;
	};
	struct TargetTotals_t
	{
		size_t m_nItems = 0;
		size_t m_nVertices = 0;
	};
	static TargetRect_t RectOf(double flX, double flY, double flWidth, double flHeight);
	static TargetRect_t ColourCoverOf(const DrawItem_t &item);
	static KeptFacts_t FactsOf(const DrawView_t &view);
	// Drops the target's standing views whose footprint lies inside the cleared rectangle.
	void DropInside(const std::string &target, const TargetRect_t &cleared);
	// Drops the view at the index, keeping its target's totals.
	void Drop(size_t index);
	// Drops the target's oldest views while it holds more than its limits.
	void Bound(const std::string &target);

	std::vector<std::shared_ptr<const DrawView_t>> m_Views;
	std::vector<KeptFacts_t> m_Facts;
	std::map<std::string, TargetTotals_t> m_Totals;
	std::set<std::string> m_Warned;
};
