// CSpatialPartition: the engine's "SpatialPartition001". Elements are boxes filed
// in a flat grid of columns, each with its list mask and hidden state; every
// query first lets the installed callbacks bring the partition up to date, then
// walks the grid and hands each matching element to the enumerator as it is
// found (along a segment, nearer ones first). An enumerator may move, hide,
// create or destroy elements (or query again): when the grid changed, the walk
// starts again and skips the elements it has reported already.
#pragma once

#include "engine/services/partitiongrid.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CSpatialPartition : public ISpatialPartition
{
public:
	// Handles 0 to MAX_ELEMENTS - 1; 0xFFFF is the invalid handle.
	static constexpr int MAX_ELEMENTS = 0xFFFF;

	SpatialPartitionHandle_t CreateHandle(IHandleEntity *pHandleEntity) override;
	void DestroyHandle(SpatialPartitionHandle_t handle) override;
	void InsertIntoLists(SpatialPartitionHandle_t handle, SpatialPartitionListMask_t listMask) override;
	void RemoveFromAllLists(SpatialPartitionHandle_t handle) override;
	void ElementMoved(SpatialPartitionHandle_t handle, const Vector &mins, const Vector &maxs) override;
	bool HideElement(SpatialPartitionHandle_t handle) override;
	void UnhideElement(SpatialPartitionHandle_t handle, bool wasHidden) override;
	void InstallQueryCallback(IPartitionQueryCallback *pCallback) override;
	void RemoveQueryCallback(IPartitionQueryCallback *pCallback) override;
	void EnumerateElementsInBox(SpatialPartitionListMask_t listMask, const Vector &mins, const Vector &maxs,
								bool coarseTest, IPartitionEnumerator *pEnumerator) override;
	void EnumerateElementsInSphere(SpatialPartitionListMask_t listMask, const Vector &origin, float radius,
								   bool coarseTest, IPartitionEnumerator *pEnumerator) override;
	void EnumerateElementsAlongRay(SpatialPartitionListMask_t listMask, const raydesc_t &ray, bool coarseTest,
								   IPartitionEnumerator *pEnumerator) override;
	void RenderAllObjectsInTree(float time) override;
	void RenderObjectsInPlayerLeafs(const Vector &mins, const Vector &maxs, float time) override;
	void RenderObjectsInBox(const Vector &mins, const Vector &maxs, float time) override;
	void RenderObjectsInSphere(const Vector &center, float radius, float time) override;
	void SuppressLists(SpatialPartitionListMask_t listMask, bool bSuppress) override;
	SpatialPartitionListMask_t GetSuppressedLists() const override { return m_nSuppressedLists; }

	// The segment start..start+delta grown by extents, as the trace service sweeps
	// it, nearer elements first. With pMaxFraction (at most 1), the walk reads it
	// before each step and leaves out what lies beyond it: the enumerator may
	// lower it as it finds what the segment hits. An enumerator of a final class
	// is called directly, its visit inlined into the walk.
	template <typename Enumerator>
	void EnumerateElementsAlongSegment(SpatialPartitionListMask_t listMask, const Vector &start, const Vector &delta,
									   const Vector &extents, bool coarseTest, Enumerator *pEnumerator,
									   const float *pMaxFraction = nullptr);

private:
	// What a query reads of an element comes first, on one cache line.
	struct Element
	{
		IHandleEntity *m_pHandleEntity = nullptr;
		SpatialPartitionListMask_t m_nListMask = 0;
		bool m_bInUse = false;
		bool m_bHidden = false;
		// A move made while one of the element's lists was suppressed.
		bool m_bMovePending = false;
		Vector m_vecMins{0.0f, 0.0f, 0.0f};
		Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
		Vector m_vecPendingMins{0.0f, 0.0f, 0.0f};
		Vector m_vecPendingMaxs{0.0f, 0.0f, 0.0f};
	};

	// What one query, at its level of nesting, keeps while it walks.
	struct QueryState
	{
		// The query that last reported each element.
		std::vector<uint32_t> m_ReportedBy;
		uint32_t m_nQuery = 0;
	};

	Element *Lookup(SpatialPartitionHandle_t handle);
	void CallQueryCallbacks();
	// The state of a query beginning at the next level of nesting, and its end.
	QueryState &BeginQuery();
	void EndQuery() { --m_nQueryDepth; }
	template <typename WalkGrid, typename Enumerator>
	void RunQuery(SpatialPartitionListMask_t listMask, const WalkGrid &walkGrid, Enumerator *pEnumerator);
	template <typename Touches>
	void CollectElements(const Vector &mins, const Vector &maxs, const Touches &touches, std::vector<int> &elements);
	void PrintElements(const char *pszTitle, const std::vector<int> &elements, float time) const;

	void PlaceElement(SpatialPartitionHandle_t handle, Element &element, const Vector &mins, const Vector &maxs);
	// Keeps the move of an element in a suppressed list until the suppression
	// ends (apart, so that a move filed at once needs no frame).
	[[gnu::noinline]] void HoldMove(SpatialPartitionHandle_t handle, Element &element, const Vector &mins,
									const Vector &maxs);

	std::vector<Element> m_Elements;
	SpatialPartitionListMask_t m_nSuppressedLists = 0;
	// Elements with a move waiting for their lists' suppression to end.
	std::vector<SpatialPartitionHandle_t> m_PendingMoves;
	std::vector<int> m_FreeElements;
	CPartitionGrid m_Grid;
	using CallbackList = std::vector<IPartitionQueryCallback *>;
	// Replaced, never changed, when a callback comes or goes, so that a query
	// keeps the list it began with without copying it.
	std::shared_ptr<const CallbackList> m_pQueryCallbacks = std::make_shared<const CallbackList>();
	// One state per level of queries nested inside enumerators.
	std::deque<QueryState> m_Queries;
	int m_nQueryDepth = 0;
	uint32_t m_nQueryCount = 0;
};

// The host's partition, the object behind "SpatialPartition001".
extern CSpatialPartition g_SpatialPartition;

// A segment query's test of the boxes a walk meets: MayTouch turns away, without
// a branch, the boxes clear of all the segment sweeps (the walk's fractions
// never pass 1); the call gives the slab test's answer (every box, when coarse).
template <typename MaxFraction> class CSegmentWalkTest
{
public:
	CSegmentWalkTest(const CSegmentSlabs &slabs, const CSegmentReach &reach, const MaxFraction &maxFraction,
					 bool bCoarse)
		: m_Slabs(slabs), m_Reach(reach), m_MaxFraction(maxFraction), m_bCoarse(bCoarse)
	{
	}

	bool MayTouch(const SlabVector &mins, const SlabVector &maxs) const
	{
		return m_bCoarse | !m_Reach.Outreaches(mins, maxs);
	}
	bool operator()(const SlabVector &mins, const SlabVector &maxs) const
	{
		return m_bCoarse || m_Slabs.TouchesInWalk(mins, maxs, m_MaxFraction);
	}

private:
	const CSegmentSlabs &m_Slabs;
	const CSegmentReach &m_Reach;
	const MaxFraction &m_MaxFraction;
	bool m_bCoarse;
};

template <typename Enumerator>
void CSpatialPartition::EnumerateElementsAlongSegment(SpatialPartitionListMask_t listMask, const Vector &start,
													  const Vector &delta, const Vector &extents, bool coarseTest,
													  Enumerator *pEnumerator, const float *pMaxFraction)
{
	const CSegmentSlabs slabs(start, delta, extents);
	const CSegmentReach reach(start, delta, extents);
	auto maxFraction = [pMaxFraction] { return pMaxFraction ? *pMaxFraction : 1.0f; };
	RunQuery(
		listMask,
		[&](const auto &visit) {
			return m_Grid.WalkSegment(
				listMask, start, delta, extents, maxFraction,
				CSegmentWalkTest(slabs, reach, maxFraction, coarseTest),
				visit);
		},
		pEnumerator);
}

// Lets the callbacks bring the partition up to date, then walks the grid with
// this query's state (queries may nest inside enumerators). An element is
// reported once, however many columns it is filed in and however often the walk
// starts again.
template <typename WalkGrid, typename Enumerator>
void CSpatialPartition::RunQuery(SpatialPartitionListMask_t listMask, const WalkGrid &walkGrid,
								 Enumerator *pEnumerator)
{
	CallQueryCallbacks();
	if (!pEnumerator)
		return;

	QueryState &state = BeginQuery();
	CPartitionGrid::Walk result;
	do
	{
		uint32_t version = m_Grid.Version();
		// Every filed element has a handle below m_Elements.size(), and a visit
		// that files one ends the pass, so the marks cover every element a pass meets.
		if (state.m_ReportedBy.size() < m_Elements.size())
			state.m_ReportedBy.resize(m_Elements.size(), 0u);
		result = walkGrid([&](int index) {
			const Element &element = m_Elements[index];
			if (state.m_ReportedBy[index] == state.m_nQuery || !(element.m_nListMask & listMask) || element.m_bHidden)
				return CPartitionGrid::Walk::CONTINUE;
			state.m_ReportedBy[index] = state.m_nQuery;
			if (pEnumerator->EnumElement(element.m_pHandleEntity) == ITERATION_STOP)
				return CPartitionGrid::Walk::STOP;
			return m_Grid.Version() == version ? CPartitionGrid::Walk::CONTINUE : CPartitionGrid::Walk::CHANGED;
		});
	} while (result == CPartitionGrid::Walk::CHANGED);
	EndQuery();
}
