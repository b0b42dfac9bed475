/*
 * Holds the views that still make up each render target's picture, so that they can be drawn again
 * ahead of a new frame. For a view into a named target, TakeFrame first drops the standing views
 * its clears and opaque passes cover, then measures it, appends a copy and trims that target to
 * its limits. m_Views and m_Facts run in parallel, oldest first, and m_Totals holds the sums of
 * m_Facts per target, so the three must change together.
 */
#include "engine/render/targethistory.h"

#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

bool CTargetHistory::TargetRect_t::Inside(const TargetRect_t &outer) const
{
	// Shared edges count as inside, so a clear of exactly a view's footprint drops that view.
	return m_nLeft >= outer.m_nLeft && m_nTop >= outer.m_nTop && m_nRight <= outer.m_nRight &&
		   m_nBottom <= outer.m_nBottom;
}

CTargetHistory::TargetRect_t CTargetHistory::TargetRect_t::Union(const TargetRect_t &other) const
{
	// An empty rectangle is passed over, not merged: its zeros would otherwise stretch a union
	// with 100 to 200 into 0 to 200.
	if (IsEmpty())
		return other;
	if (other.IsEmpty())
		return *this;
	return {std::min(m_nLeft, other.m_nLeft), std::min(m_nTop, other.m_nTop), std::max(m_nRight, other.m_nRight),
			std::max(m_nBottom, other.m_nBottom)};
}

CTargetHistory::TargetRect_t CTargetHistory::RectOf(double flX, double flY, double flWidth, double flHeight)
{
	TargetRect_t rect;
	// A NaN or infinity gives the empty rectangle, which covers nothing, and never reaches the
	// integer casts below.
	if (!std::isfinite(flX) || !std::isfinite(flY) || !std::isfinite(flWidth) || !std::isfinite(flHeight))
		return rect;
	const double flLimit = 1.0e9;
	// The edges are rounded, not the size, so neighbours that share an edge still meet: x 10.4 and
	// width 5.3 give 10 to 16. Clamping cuts off what lies left of or above the target (x -20,
	// width 50 gives 0 to 30) and keeps the cast in range.
	rect.m_nLeft = static_cast<long long>(std::clamp(std::round(flX), 0.0, flLimit));
	rect.m_nTop = static_cast<long long>(std::clamp(std::round(flY), 0.0, flLimit));
	rect.m_nRight = static_cast<long long>(std::clamp(std::round(flX + flWidth), 0.0, flLimit));
	rect.m_nBottom = static_cast<long long>(std::clamp(std::round(flY + flHeight), 0.0, flLimit));
	return rect;
}

// The rectangle whose colour the item replaces: a clear of the colour, or an
// opaque pass over the screen (it covers its viewport); empty for any other
// item or a malformed one.
CTargetHistory::TargetRect_t CTargetHistory::ColourCoverOf(const DrawItem_t &item)
{
	if (item.m_eKind == DRAW_ITEM_SCREEN_PASS && item.m_Shading.m_eBlend == RENDER_BLEND_OPAQUE &&
		item.m_Values.size() >= 4)
		return RectOf(item.m_Values[0], item.m_Values[1], item.m_Values[2], item.m_Values[3]);
	if (item.m_eKind != DRAW_ITEM_CLEAR || item.m_Values.size() < DRAW_CLEAR_VALUE_COUNT ||
		item.m_Values[DRAW_CLEAR_VALUE_COLOUR] == 0.0f)
		return TargetRect_t();
	const float *pRect = item.m_Values.data() + DRAW_CLEAR_VALUE_X;
	return RectOf(pRect[0], pRect[1], pRect[2], pRect[3]);
}

// All a view can change in its target (its viewport, and the rectangles its
// clear items clear, which may reach past it) and what it holds.
CTargetHistory::KeptFacts_t CTargetHistory::FactsOf(const DrawView_t &view)
{
	KeptFacts_t facts;
	facts.m_Footprint = RectOf(view.m_nX, view.m_nY, view.m_nWidth, view.m_nHeight);
	facts.m_nItems = view.m_Items.size();
	for (const DrawItem_t &item : view.m_Items)
	{
		facts.m_nVertices += item.m_Vertices.size();
		// A clear of any kind widens the footprint, also one that leaves the colour alone. A later
		// clear must cover this area too before the view may be dropped.
		if (item.m_eKind == DRAW_ITEM_CLEAR && item.m_Values.size() >= DRAW_CLEAR_VALUE_COUNT)
		{
			const float *pRect = item.m_Values.data() + DRAW_CLEAR_VALUE_X;
			facts.m_Footprint = facts.m_Footprint.Union(RectOf(pRect[0], pRect[1], pRect[2], pRect[3]));
		}
	}
	return facts;
}

void CTargetHistory::Drop(size_t index)
{
	// The totals are lowered before the erasing, which takes away both the target's name and the
	// counts read here.
	TargetTotals_t &totals = m_Totals[m_Views[index]->m_strTarget];
	totals.m_nItems -= m_Facts[index].m_nItems;
	totals.m_nVertices -= m_Facts[index].m_nVertices;
	m_Views.erase(m_Views.begin() + static_cast<std::ptrdiff_t>(index));
	m_Facts.erase(m_Facts.begin() + static_cast<std::ptrdiff_t>(index));
}

void CTargetHistory::DropInside(const std::string &target, const TargetRect_t &cleared)
{
	if (cleared.IsEmpty())
		return;
	// Going backwards, the erase in Drop moves only entries that have already been looked at.
	for (size_t i = m_Views.size(); i-- > 0;)
		if (m_Views[i]->m_strTarget == target && m_Facts[i].m_Footprint.Inside(cleared))
			Drop(i);
}

void CTargetHistory::Bound(const std::string &target)
{
	const TargetTotals_t &totals = m_Totals[target];
	// The totals are held by reference, so the test sees what each Drop takes off.
	const auto OverLimits = [&] { return totals.m_nItems > MAX_KEPT_ITEMS || totals.m_nVertices > MAX_KEPT_VERTICES; };
	// The index stays put after a Drop, because the next view has moved into its place. The newest
	// view is not exempt: one of 9000 items exceeds 8192 by itself, so it goes too, after the
	// target's older ones.
	for (size_t i = 0; i < m_Views.size() && OverLimits();)
	{
		if (m_Views[i]->m_strTarget != target)
		{
			++i;
			continue;
		}
		if (m_Warned.insert(target).second)
			Warning("render: target \"%s\" holds more than %zu items or %zu vertices drawn since it was last cleared; "
					"the oldest are dropped from its picture\n",
					target.c_str(), MAX_KEPT_ITEMS, MAX_KEPT_VERTICES);
		Drop(i);
	}
}

void CTargetHistory::TakeFrame(const DrawFrame_t &frame)
{
	for (const DrawView_t &view : frame.m_Views)
	{
		if (view.m_strTarget.empty())
			continue;
		if (view.m_nClearFlags & DRAW_CLEAR_COLOUR)
			DropInside(view.m_strTarget, RectOf(view.m_nX, view.m_nY, view.m_nWidth, view.m_nHeight));
		// This runs before the view is added, so its items drop earlier views only, never the view
		// they belong to.
		for (const DrawItem_t &item : view.m_Items)
			DropInside(view.m_strTarget, ColourCoverOf(item));
		const KeptFacts_t facts = FactsOf(view);
		// A view with no items is still kept when it clears the colour, since that clear is part
		// of the picture.
		if (facts.m_Footprint.IsEmpty() || (facts.m_nItems == 0 && !(view.m_nClearFlags & DRAW_CLEAR_COLOUR)))
			continue;
		// The view is copied, so it does not depend on the frame living on, and a holder of the
		// shared pointer keeps it even after a Drop.
		m_Views.push_back(std::make_shared<const DrawView_t>(view));
		m_Facts.push_back(facts);
		TargetTotals_t &totals = m_Totals[view.m_strTarget];
		totals.m_nItems += facts.m_nItems;
		totals.m_nVertices += facts.m_nVertices;
		Bound(view.m_strTarget);
	}
}

void CTargetHistory::Clear()
{
	m_Views.clear();
	m_Facts.clear();
	m_Totals.clear();
	m_Warned.clear();
}
