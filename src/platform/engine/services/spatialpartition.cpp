#include "engine/services/spatialpartition.h"

#include "engine/level/segmentbox.h"
#include "interfaces/ihandleentity.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/overlap.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>

CSpatialPartition g_SpatialPartition;
EXPOSE_SINGLE_INTERFACE_GLOBALVAR(CSpatialPartition, ISpatialPartition, SPATIALPARTITION_INTERFACE_VERSION,
								  g_SpatialPartition);

namespace
{
int EntityIndexOf(IHandleEntity *pHandleEntity)
{
	if (!pHandleEntity || !pHandleEntity->GetRefEHandle().IsValid())
		return -1;
	return pHandleEntity->GetRefEHandle().GetEntryIndex();
}
} // namespace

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
	return static_cast<SpatialPartitionHandle_t>(index);
}

void CSpatialPartition::DestroyHandle(SpatialPartitionHandle_t handle)
{
	Element *pElement = Lookup(handle);
	if (!pElement)
		return;
	m_Tree.Remove(handle);
	pElement->m_bInUse = false;
	pElement->m_pHandleEntity = nullptr;
	++pElement->m_nGeneration;
	m_FreeElements.push_back(handle);
}

void CSpatialPartition::InsertIntoLists(SpatialPartitionHandle_t handle, SpatialPartitionListMask_t listMask)
{
	if (Element *pElement = Lookup(handle))
		pElement->m_nListMask |= listMask;
}

void CSpatialPartition::RemoveFromAllLists(SpatialPartitionHandle_t handle)
{
	if (Element *pElement = Lookup(handle))
		pElement->m_nListMask = 0;
}

void CSpatialPartition::ElementMoved(SpatialPartitionHandle_t handle, const Vector &mins, const Vector &maxs)
{
	Element *pElement = Lookup(handle);
	if (!pElement)
		return;
	pElement->m_vecMins = mins;
	pElement->m_vecMaxs = maxs;
	m_Tree.Insert(handle, mins, maxs);
}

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
	if (pCallback && std::find(m_QueryCallbacks.begin(), m_QueryCallbacks.end(), pCallback) == m_QueryCallbacks.end())
		m_QueryCallbacks.push_back(pCallback);
}

void CSpatialPartition::RemoveQueryCallback(IPartitionQueryCallback *pCallback)
{
	auto it = std::find(m_QueryCallbacks.begin(), m_QueryCallbacks.end(), pCallback);
	if (it != m_QueryCallbacks.end())
		m_QueryCallbacks.erase(it);
}

void CSpatialPartition::EnumerateElementsInBox(SpatialPartitionListMask_t listMask, const Vector &mins,
											   const Vector &maxs, bool coarseTest, IPartitionEnumerator *pEnumerator)
{
	std::vector<Match> &matches = BeginQuery();
	m_Tree.CandidatesInBox(mins, maxs, m_Candidates);
	FilterCandidates(
		listMask, coarseTest,
		[&](const Element &element) { return IsBoxIntersectingBox(element.m_vecMins, element.m_vecMaxs, mins, maxs); },
		matches);
	FinishQuery(matches, pEnumerator);
}

void CSpatialPartition::EnumerateElementsInSphere(SpatialPartitionListMask_t listMask, const Vector &origin,
												  float radius, bool coarseTest, IPartitionEnumerator *pEnumerator)
{
	std::vector<Match> &matches = BeginQuery();
	m_Tree.CandidatesInSphere(origin, radius, m_Candidates);
	FilterCandidates(
		listMask, coarseTest,
		[&](const Element &element) {
			return IsSphereTouchingBox(origin, radius, element.m_vecMins, element.m_vecMaxs);
		},
		matches);
	FinishQuery(matches, pEnumerator);
}

void CSpatialPartition::EnumerateElementsAlongRay(SpatialPartitionListMask_t listMask, const raydesc_t &ray,
												  bool coarseTest, IPartitionEnumerator *pEnumerator)
{
	EnumerateElementsAlongSegment(listMask, ray.m_vecStart, ray.m_vecDelta, ray.m_vecExtents, coarseTest,
								  pEnumerator);
}

void CSpatialPartition::EnumerateElementsAlongSegment(SpatialPartitionListMask_t listMask, const Vector &start,
													  const Vector &delta, const Vector &extents, bool coarseTest,
													  IPartitionEnumerator *pEnumerator)
{
	std::vector<Match> &matches = BeginQuery();
	m_Tree.CandidatesAlongRay(start, delta, extents, m_Candidates);
	FilterCandidates(
		listMask, coarseTest,
		[&](const Element &element) {
			return SegmentTouchesBox(start, delta, element.m_vecMins - extents, element.m_vecMaxs + extents);
		},
		matches);
	FinishQuery(matches, pEnumerator);
}

// Lets the callbacks bring the partition up to date and hands out this query's
// gathering buffer (queries may nest inside enumerators).
std::vector<CSpatialPartition::Match> &CSpatialPartition::BeginQuery()
{
	std::vector<IPartitionQueryCallback *> callbacks = m_QueryCallbacks;
	for (IPartitionQueryCallback *pCallback : callbacks)
		pCallback->BeforePartitionQuery();

	if (static_cast<int>(m_MatchBuffers.size()) <= m_nQueryDepth)
		m_MatchBuffers.emplace_back();
	std::vector<Match> &matches = m_MatchBuffers[m_nQueryDepth++];
	matches.clear();
	m_Candidates.clear();
	return matches;
}

template <typename Exact>
void CSpatialPartition::FilterCandidates(SpatialPartitionListMask_t listMask, bool coarseTest, const Exact &meets,
										 std::vector<Match> &matches)
{
	for (int index : m_Candidates)
	{
		const Element &element = m_Elements[index];
		if (!(element.m_nListMask & listMask) || element.m_bHidden || (!coarseTest && !meets(element)))
			continue;
		matches.push_back({index, element.m_nGeneration});
	}
}

void CSpatialPartition::FinishQuery(std::vector<Match> &matches, IPartitionEnumerator *pEnumerator)
{
	for (const Match &match : matches)
	{
		const Element &element = m_Elements[match.m_nElement];
		if (!pEnumerator || !element.m_bInUse || element.m_nGeneration != match.m_nGeneration)
			continue;
		if (pEnumerator->EnumElement(element.m_pHandleEntity) == ITERATION_STOP)
			break;
	}
	matches.clear();
	--m_nQueryDepth;
}

CSpatialPartition::Element *CSpatialPartition::Lookup(SpatialPartitionHandle_t handle)
{
	if (handle >= m_Elements.size() || !m_Elements[handle].m_bInUse)
		return nullptr;
	return &m_Elements[handle];
}

void CSpatialPartition::RenderAllObjectsInTree(float time)
{
	std::vector<int> elements;
	for (size_t i = 0; i < m_Elements.size(); ++i)
	{
		if (m_Elements[i].m_bInUse && m_Tree.Contains(static_cast<int>(i)))
			elements.push_back(static_cast<int>(i));
	}
	PrintElements("all elements", elements, time);
}

void CSpatialPartition::RenderObjectsInPlayerLeafs(const Vector &mins, const Vector &maxs, float time)
{
	std::vector<int> candidates;
	m_Tree.CandidatesInBox(mins, maxs, candidates);
	std::sort(candidates.begin(), candidates.end());
	PrintElements("elements in the tree nodes around the player", candidates, time);
}

void CSpatialPartition::RenderObjectsInBox(const Vector &mins, const Vector &maxs, float time)
{
	std::vector<int> candidates;
	m_Tree.CandidatesInBox(mins, maxs, candidates);
	std::vector<int> elements;
	for (int index : candidates)
	{
		if (IsBoxIntersectingBox(m_Elements[index].m_vecMins, m_Elements[index].m_vecMaxs, mins, maxs))
			elements.push_back(index);
	}
	std::sort(elements.begin(), elements.end());
	PrintElements("elements in the box", elements, time);
}

void CSpatialPartition::RenderObjectsInSphere(const Vector &center, float radius, float time)
{
	std::vector<int> candidates;
	m_Tree.CandidatesInSphere(center, radius, candidates);
	std::vector<int> elements;
	for (int index : candidates)
	{
		if (IsSphereTouchingBox(center, radius, m_Elements[index].m_vecMins, m_Elements[index].m_vecMaxs))
			elements.push_back(index);
	}
	std::sort(elements.begin(), elements.end());
	PrintElements("elements in the sphere", elements, time);
}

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
