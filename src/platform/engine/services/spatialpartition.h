// CSpatialPartition: the engine's "SpatialPartition001". Elements are boxes filed
// in a loose octree, each with its list mask and hidden state; every query first
// lets the installed callbacks bring the partition up to date, then gathers the
// matching elements and only afterwards hands them to the enumerator, so that an
// enumerator may move, hide, create or destroy elements (or query again) safely.
#pragma once

#include "engine/services/looseoctree.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <deque>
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

	// The segment start..start+delta grown by extents, as the trace service sweeps it.
	void EnumerateElementsAlongSegment(SpatialPartitionListMask_t listMask, const Vector &start, const Vector &delta,
									   const Vector &extents, bool coarseTest, IPartitionEnumerator *pEnumerator);

private:
	struct Element
	{
		IHandleEntity *m_pHandleEntity = nullptr;
		Vector m_vecMins{0.0f, 0.0f, 0.0f};
		Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
		SpatialPartitionListMask_t m_nListMask = 0;
		// Changes whenever the handle is destroyed, so that a gathered element
		// destroyed and re-created during a query is not reported.
		uint32_t m_nGeneration = 0;
		bool m_bInUse = false;
		bool m_bHidden = false;
	};

	// One element gathered by a query.
	struct Match
	{
		int m_nElement;
		uint32_t m_nGeneration;
	};

	Element *Lookup(SpatialPartitionHandle_t handle);
	std::vector<Match> &BeginQuery();
	template <typename Exact>
	void FilterCandidates(SpatialPartitionListMask_t listMask, bool coarseTest, const Exact &meets,
						  std::vector<Match> &matches);
	void FinishQuery(std::vector<Match> &matches, IPartitionEnumerator *pEnumerator);
	void PrintElements(const char *pszTitle, const std::vector<int> &elements, float time) const;

	std::vector<Element> m_Elements;
	std::vector<int> m_FreeElements;
	CLooseOctree m_Tree;
	std::vector<IPartitionQueryCallback *> m_QueryCallbacks;
	// One gathering buffer per level of queries nested inside enumerators.
	std::deque<std::vector<Match>> m_MatchBuffers;
	std::vector<int> m_Candidates;
	int m_nQueryDepth = 0;
};

// The host's partition, the object behind "SpatialPartition001".
extern CSpatialPartition g_SpatialPartition;
