/*
 * Keeps a table of elements indexed by handle beside a grid that files their boxes, and answers
 * box, sphere and segment queries from the two. A handle starts with no lists and an empty box;
 * ElementMoved files it in the grid and InsertIntoLists gives it the mask that queries match.
 * Moves of elements in suppressed lists wait in m_PendingMoves until SuppressLists releases them.
 * The Enumerate methods go through RunQuery, which runs the callbacks first; the Render methods
 * print what they find without running them.
 */
#include "engine/services/spatialpartition.h"

#include "interfaces/ihandleentity.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/overlap.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>

CSpatialPartition g_SpatialPartition;
PUBLISH_INTERFACE_OBJECT(CSpatialPartition, ISpatialPartition, SPATIALPARTITION_INTERFACE_VERSION,
								  g_SpatialPartition);

namespace
{
Vector ToVector(const SlabVector &v)
{
	return Vector(v[0], v[1], v[2]);
}

int EntityIndexOf(IHandleEntity *pHandleEntity)
{
	if (!pHandleEntity || !pHandleEntity->GetRefEHandle().IsValid())
		return -1;
	return pHandleEntity->GetRefEHandle().GetEntryIndex();
}
} // namespace

// Reuses the handle freed last before growing the table. Growth stops at 65535 elements, so the
// highest handle is 65534 and 0xFFFF is never given out. Growing may move the table, so no Element
// pointer or reference may be kept across this call.
SpatialPartitionHandle_t CSpatialPartition::CreateHandle(IHandleEntity *pHandleEntity)
{
	int index;
	if (!m_FreeElements.empty())
	{
		index = m_FreeElements.back();
		m_FreeElements.pop_back();
	}
	else if (static_cast<int>(m_Elements.size()) < MAX_ELEMENTS)
	{
		index = static_cast<int>(m_Elements.size());
		m_Elements.emplace_back();
	}
	else
	{
		Warning("SpatialPartition: all %d handles are in use\n", MAX_ELEMENTS);
		return PARTITION_INVALID_HANDLE;
	}

	Element &element = m_Elements[index];
	element.m_pHandleEntity = pHandleEntity;
	element.m_vecMins = element.m_vecMaxs = Vector(0.0f, 0.0f, 0.0f);
	element.m_nListMask = 0;
	element.m_bInUse = true;
	element.m_bHidden = false;
	// A handle re-created while a query runs is a new element to it.
	for (QueryState &query : m_Queries)
	{
		// Marks grow only when a query uses their state, so they may be shorter than the table. No
		// query has the number 0, so it means not yet reported.
		if (static_cast<size_t>(index) < query.m_ReportedBy.size())
			query.m_ReportedBy[index] = 0;
	}
	return static_cast<SpatialPartitionHandle_t>(index);
}

void CSpatialPartition::DestroyHandle(SpatialPartitionHandle_t handle)
{
	Element *pElement = Lookup(handle);
	if (!pElement)
		return;
	m_Grid.Remove(handle);
	pElement->m_bInUse = false;
	// The handle may still stand in m_PendingMoves; with the flag cleared, SuppressLists passes
	// over that entry.
	pElement->m_bMovePending = false;
	pElement->m_pHandleEntity = nullptr;
	m_FreeElements.push_back(handle);
}

void CSpatialPartition::InsertIntoLists(SpatialPartitionHandle_t handle, SpatialPartitionListMask_t listMask)
{
	if (Element *pElement = Lookup(handle))
	{
		pElement->m_nListMask |= listMask;
		m_Grid.SetLists(handle, pElement->m_nListMask);
	}
}

void CSpatialPartition::RemoveFromAllLists(SpatialPartitionHandle_t handle)
{
	if (Element *pElement = Lookup(handle))
	{
		pElement->m_nListMask = 0;
		m_Grid.SetLists(handle, 0);
	}
}

void CSpatialPartition::ElementMoved(SpatialPartitionHandle_t handle, const Vector &mins, const Vector &maxs)
{
	Element *pElement = Lookup(handle);
	if (!pElement)
		return;
	// One suppressed list is enough to hold the move: the element has a single box, so queries on
	// its other lists go on seeing the old one too.
	if (pElement->m_nListMask & m_nSuppressedLists)
	{
		HoldMove(handle, *pElement, mins, maxs);
		return;
	}
	PlaceElement(handle, *pElement, mins, maxs);
}

void CSpatialPartition::HoldMove(SpatialPartitionHandle_t handle, Element &element, const Vector &mins,
								 const Vector &maxs)
{
	// One entry serves all moves held in a row: moving to A and then to B files only B.
	if (!element.m_bMovePending)
		m_PendingMoves.push_back(handle);
	element.m_bMovePending = true;
	element.m_vecPendingMins = mins;
	element.m_vecPendingMaxs = maxs;
}

void CSpatialPartition::PlaceElement(SpatialPartitionHandle_t handle, Element &element, const Vector &mins,
									 const Vector &maxs)
{
	// Drops an older held move, which would otherwise be filed later over this newer box.
	element.m_bMovePending = false;
	element.m_vecMins = mins;
	element.m_vecMaxs = maxs;
	m_Grid.Insert(handle, mins, maxs);
}

void CSpatialPartition::SuppressLists(SpatialPartitionListMask_t listMask, bool bSuppress)
{
	if (bSuppress)
	{
		m_nSuppressedLists |= listMask;
		return;
	}
	// Suppression is not counted: one release ends it, however often the list was suppressed.
	m_nSuppressedLists &= ~listMask;
	std::vector<SpatialPartitionHandle_t> waiting;
	// Swapped out because the loop puts back handles that another list still holds. With lists 0x1
	// and 0x2 suppressed, releasing 0x1 puts an element in both back to wait; releasing 0x2 then
	// files it.
	waiting.swap(m_PendingMoves);
	for (SpatialPartitionHandle_t handle : waiting)
	{
		Element *pElement = Lookup(handle);
		// An entry outlives its move when the element was destroyed or placed in the meantime.
		if (!pElement || !pElement->m_bMovePending)
			continue;
		if (pElement->m_nListMask & m_nSuppressedLists)
			m_PendingMoves.push_back(handle);
		else
			PlaceElement(handle, *pElement, pElement->m_vecPendingMins, pElement->m_vecPendingMaxs);
	}
}

// Returns the earlier state so that hides can nest: the outer hide gets false and the inner one
// true, so the inner unhide passes true and leaves the element hidden, and the outer passes false
// and shows it.
bool CSpatialPartition::HideElement(SpatialPartitionHandle_t handle)
{
	Element *pElement = Lookup(handle);
	if (!pElement)
		return false;
	bool wasHidden = pElement->m_bHidden;
	pElement->m_bHidden = true;
	return wasHidden;
}

void CSpatialPartition::UnhideElement(SpatialPartitionHandle_t handle, bool wasHidden)
{
	if (Element *pElement = Lookup(handle))
		pElement->m_bHidden = wasHidden;
}

void CSpatialPartition::InstallQueryCallback(IPartitionQueryCallback *pCallback)
{
	if (!pCallback || std::find(m_pQueryCallbacks->begin(), m_pQueryCallbacks->end(), pCallback) !=
						  m_pQueryCallbacks->end())
		return;
	auto pCallbacks = std::make_shared<CallbackList>(*m_pQueryCallbacks);
	pCallbacks->push_back(pCallback);
	m_pQueryCallbacks = std::move(pCallbacks);
}

void CSpatialPartition::RemoveQueryCallback(IPartitionQueryCallback *pCallback)
{
	auto it = std::find(m_pQueryCallbacks->begin(), m_pQueryCallbacks->end(), pCallback);
	if (it == m_pQueryCallbacks->end())
		return;
	auto pCallbacks = std::make_shared<CallbackList>(m_pQueryCallbacks->begin(), it);
	pCallbacks->insert(pCallbacks->end(), it + 1, m_pQueryCallbacks->end());
	m_pQueryCallbacks = std::move(pCallbacks);
}

// Coarse queries take every element filed in the columns they pass.
void CSpatialPartition::EnumerateElementsInBox(SpatialPartitionListMask_t listMask, const Vector &mins,
											   const Vector &maxs, bool coarseTest, IPartitionEnumerator *pEnumerator)
{
	const SlabVector slabMins = ToSlabVector(mins);
	const SlabVector slabMaxs = ToSlabVector(maxs);
	RunQuery(
		listMask,
		[&](const auto &visit) {
			return m_Grid.WalkBox(
				listMask, mins, maxs,
				[&](const SlabVector &boxMins, const SlabVector &boxMaxs) {
					return coarseTest || SlabBoxesTouch(boxMins, boxMaxs, slabMins, slabMaxs);
				},
				visit);
		},
		pEnumerator);
}

void CSpatialPartition::EnumerateElementsInSphere(SpatialPartitionListMask_t listMask, const Vector &origin,
												  float radius, bool coarseTest, IPartitionEnumerator *pEnumerator)
{
	const Vector reach(radius, radius, radius);
	RunQuery(
		listMask,
		[&](const auto &visit) {
			// The cube around the sphere picks the columns and the test cuts off its corners: with
			// radius 10 around 0 0 0, a point-sized box at 9 9 0 lies in the cube but about 12.7
			// away, so a query that is not coarse leaves it out.
			return m_Grid.WalkBox(
				listMask, origin - reach, origin + reach,
				[&](const SlabVector &boxMins, const SlabVector &boxMaxs) {
					return coarseTest || IsSphereTouchingBox(origin, radius, ToVector(boxMins), ToVector(boxMaxs));
				},
				visit);
		},
		pEnumerator);
}

void CSpatialPartition::EnumerateElementsAlongRay(SpatialPartitionListMask_t listMask, const raydesc_t &ray,
												  bool coarseTest, IPartitionEnumerator *pEnumerator)
{
	EnumerateElementsAlongSegment(listMask, ray.m_vecStart, ray.m_vecDelta, ray.m_vecExtents, coarseTest,
								  pEnumerator);
}

// Calls the callbacks as installed when the query began: one may install or
// remove others. A lone callback is called through its own pointer, which
// spares holding the list.
void CSpatialPartition::CallQueryCallbacks()
{
	if (m_pQueryCallbacks->size() == 1)
	{
		// Read out before the call, since a callback that changes the list may free this one;
		// nothing of it is touched afterwards.
		IPartitionQueryCallback *pCallback = m_pQueryCallbacks->front();
		pCallback->BeforePartitionQuery();
		return;
	}
	const std::shared_ptr<const CallbackList> callbacks = m_pQueryCallbacks;
	for (IPartitionQueryCallback *pCallback : *callbacks)
		pCallback->BeforePartitionQuery();
}

CSpatialPartition::QueryState &CSpatialPartition::BeginQuery()
{
	// An outer query still holds a reference to its own state here; adding at the end of a deque
	// leaves such references valid.
	if (static_cast<int>(m_Queries.size()) <= m_nQueryDepth)
		m_Queries.emplace_back();
	QueryState &state = m_Queries[m_nQueryDepth++];
	// A new number makes the marks of earlier queries stale without clearing them. After
	// 4294967295 it wraps to 0, the value of an unmarked element, so the marks are cleared and
	// numbering restarts at 1.
	if (++m_nQueryCount == 0)
	{
		for (QueryState &query : m_Queries)
			std::fill(query.m_ReportedBy.begin(), query.m_ReportedBy.end(), 0u);
		m_nQueryCount = 1;
	}
	state.m_nQuery = m_nQueryCount;
	return state;
}

// The elements filed in the columns of mins..maxs that pass touches, in handle order.
template <typename Touches>
void CSpatialPartition::CollectElements(const Vector &mins, const Vector &maxs, const Touches &touches,
										std::vector<int> &elements)
{
	m_Grid.WalkBox(CPartitionGrid::EVERY_LIST, mins, maxs, touches, [&](int index) {
		elements.push_back(index);
		return CPartitionGrid::Walk::CONTINUE;
	});
	// An element filed in several columns can be met more than once, and unique drops only
	// neighbours, so the sort must come first: 7, 3, 7 becomes 3, 7.
	std::sort(elements.begin(), elements.end());
	elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
}

CSpatialPartition::Element *CSpatialPartition::Lookup(SpatialPartitionHandle_t handle)
{
	// The invalid handle 0xFFFF fails the size test, as the table never holds more than 65535
	// elements.
	if (handle >= m_Elements.size() || !m_Elements[handle].m_bInUse)
		return nullptr;
	return &m_Elements[handle];
}

void CSpatialPartition::RenderAllObjectsInTree(float time)
{
	std::vector<int> elements;
	for (size_t i = 0; i < m_Elements.size(); ++i)
	{
		if (m_Elements[i].m_bInUse && m_Grid.Contains(static_cast<int>(i)))
			elements.push_back(static_cast<int>(i));
	}
	PrintElements("all elements", elements, time);
}

void CSpatialPartition::RenderObjectsInPlayerLeafs(const Vector &mins, const Vector &maxs, float time)
{
	std::vector<int> elements;
	CollectElements(mins, maxs, [](const SlabVector &, const SlabVector &) { return true; }, elements);
	PrintElements("elements in the grid columns around the player", elements, time);
}

void CSpatialPartition::RenderObjectsInBox(const Vector &mins, const Vector &maxs, float time)
{
	std::vector<int> elements;
	CollectElements(
		mins, maxs,
		[&](const SlabVector &boxMins, const SlabVector &boxMaxs) {
			return SlabBoxesTouch(boxMins, boxMaxs, ToSlabVector(mins), ToSlabVector(maxs));
		},
		elements);
	PrintElements("elements in the box", elements, time);
}

void CSpatialPartition::RenderObjectsInSphere(const Vector &center, float radius, float time)
{
	const Vector reach(radius, radius, radius);
	std::vector<int> elements;
	CollectElements(
		center - reach, center + reach,
		[&](const SlabVector &boxMins, const SlabVector &boxMaxs) {
			return IsSphereTouchingBox(center, radius, ToVector(boxMins), ToVector(boxMaxs));
		},
		elements);
	PrintElements("elements in the sphere", elements, time);
}

// The time only goes into the printed title; nothing is drawn or kept for that long.
void CSpatialPartition::PrintElements(const char *pszTitle, const std::vector<int> &elements, float time) const
{
	Msg("SpatialPartition: %s (%zu, shown for %g s)\n", pszTitle, elements.size(), time);
	for (int index : elements)
	{
		const Element &element = m_Elements[index];
		Msg("  element %d: entity %d, lists 0x%x, (%g %g %g) - (%g %g %g)%s\n", index,
			EntityIndexOf(element.m_pHandleEntity), element.m_nListMask, element.m_vecMins.x, element.m_vecMins.y,
			element.m_vecMins.z, element.m_vecMaxs.x, element.m_vecMaxs.y, element.m_vecMaxs.z,
			element.m_bHidden ? ", hidden" : "");
	}
}
