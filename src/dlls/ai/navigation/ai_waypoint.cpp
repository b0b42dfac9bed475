/*
 * Builds, joins, measures and frees the doubly linked waypoint chains that make up routes.
 * Waypoints come from a shared pool, and SetNext keeps both directions of a link in step.
 * SpliceWaypoints joins two chains and moves the goal flag to the new end, while
 * ComputeRouteGoalDistances fills the distances from the end backward. WaypointChain owns one head
 * and relies on these functions for its changes.
 */
#include "dlls/ai/navigation/ai_waypoint.h"

#include "ostrum1/containers/mempool.h"

namespace
{
// One waypoint a block, 512 a blob, more blobs of the same size when full.
constexpr int WAYPOINTS_PER_BLOB = 512;

CMemoryPool g_WaypointPool(sizeof(AI_Waypoint_t), WAYPOINTS_PER_BLOB, PoolGrowEqual, "AI_Waypoint_t pool");

// The length of a leg for its move type: ground legs are measured flat.
float WaypointLegDistance(int navType, const Vector &from, const Vector &to)
{
	// From (0, 0, 0) to (30, 40, 100) a ground leg measures 50, and a flying one about 111.8.
	Vector delta = to - from;
	if (navType == NAVTYPE_GROUND)
		delta.z = 0.0f;
	return delta.Length();
}

EHANDLE WaypointZeroHandle()
{
	EHANDLE handle;
	handle.Init(0, 0);
	return handle;
}
} // namespace

// The node id, cached distance and both links are not in this table.
DATADESC_BEGIN_ROOT(AI_Waypoint_t)
	DATADESC_MEMBER(vecLocation, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(flYaw, FIELD_FLOAT),
	DATADESC_MEMBER(hPathCorner, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hData, FIELD_EHANDLE),
	DATADESC_MEMBER(m_fWaypointFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_iWPType, FIELD_INTEGER),
DATADESC_END(AI_Waypoint_t)

AI_Waypoint_t::AI_Waypoint_t() : AI_Waypoint_t(Vector(0.0f, 0.0f, 0.0f), 0.0f, NAVTYPE_GROUND, 0, -1) {}

AI_Waypoint_t::AI_Waypoint_t(const Vector &location, float yaw, Navigation_t navType, int flags, int nodeId)
	: vecLocation(location), flYaw(yaw), nNode(nodeId), flDistToGoal(-1.0f), hPathCorner(WaypointZeroHandle()),
	  m_hData(WaypointZeroHandle()), m_fWaypointFlags(flags), m_iWPType(navType), pNextWaypoint(nullptr),
	  pPrevWaypoint(nullptr)
{
}

// The links are not copied: two waypoints claiming the same neighbours would break the chain.
AI_Waypoint_t::AI_Waypoint_t(const AI_Waypoint_t &other)
	: vecLocation(other.vecLocation), flYaw(other.flYaw), nNode(other.nNode), flDistToGoal(-1.0f),
	  hPathCorner(other.hPathCorner), m_hData(other.m_hData), m_fWaypointFlags(other.m_fWaypointFlags),
	  m_iWPType(other.m_iWPType), pNextWaypoint(nullptr), pPrevWaypoint(nullptr)
{
}

// Drops this waypoint's links without telling its old neighbours, so the target should be unlinked
// beforehand. Self-assignment leaves links and distance alone.
AI_Waypoint_t &AI_Waypoint_t::operator=(const AI_Waypoint_t &other)
{
	if (this == &other)
		return *this;
	vecLocation = other.vecLocation;
	flYaw = other.flYaw;
	nNode = other.nNode;
	hPathCorner = other.hPathCorner;
	m_hData = other.m_hData;
	m_fWaypointFlags = other.m_fWaypointFlags;
	m_iWPType = other.m_iWPType;
	flDistToGoal = -1.0f;
	pNextWaypoint = nullptr;
	pPrevWaypoint = nullptr;
	return *this;
}

// Being noexcept, a null result makes the new-expression skip the constructor and yield null,
// which PrependWaypoint checks for.
void *AI_Waypoint_t::operator new(std::size_t size) noexcept
{
	return g_WaypointPool.Alloc(size);
}

void AI_Waypoint_t::operator delete(void *pBlock)
{
	g_WaypointPool.Free(pBlock);
}

CMemoryPool &AI_Waypoint_t::Pool()
{
	return g_WaypointPool;
}

void AI_Waypoint_t::ModifyFlags(int flags, bool bEnable)
{
	if (bEnable)
		m_fWaypointFlags |= flags;
	else
		m_fWaypointFlags &= ~flags;
}

// Cuts this waypoint's old next link and pNext's old previous link before joining them, so no
// neighbour keeps a one-way link. Waypoints cut off are not freed.
void AI_Waypoint_t::SetNext(AI_Waypoint_t *pNext)
{
	if (pNextWaypoint)
		pNextWaypoint->pPrevWaypoint = nullptr;
	pNextWaypoint = pNext;
	if (!pNext)
		return;
	if (pNext->pPrevWaypoint)
		pNext->pPrevWaypoint->pNextWaypoint = nullptr;
	pNext->pPrevWaypoint = this;
}

AI_Waypoint_t *GetLastWaypoint(AI_Waypoint_t *pFirst)
{
	AI_Waypoint_t *pLast = pFirst;
	while (pLast && pLast->pNextWaypoint)
		pLast = pLast->pNextWaypoint;
	return pLast;
}

// Takes over both chains. Nodes 1-2-3 joined with 3-4 give 1-2-3-4, with the second chain's 3
// freed.
AI_Waypoint_t *SpliceWaypoints(AI_Waypoint_t *pFirst, AI_Waypoint_t *pSecond)
{
	if (!pFirst)
		return pSecond;
	AI_Waypoint_t *pLast = GetLastWaypoint(pFirst);
	// The old end stops being the goal; if nothing follows it after all, the last step marks it
	// again.
	pLast->ModifyFlags(WPFLAG_GOAL, false);
	if (pSecond && pLast->nNode != -1 && pLast->nNode == pSecond->nNode)
	{
		// The seam's two waypoints stand on one node: keep the first chain's.
		AI_Waypoint_t *pRest = pSecond->pNextWaypoint;
		// Unlinked first, since DeleteWaypointChain would otherwise free the rest of the second
		// chain as well.
		pSecond->SetNext(nullptr);
		DeleteWaypointChain(pSecond);
		pSecond = pRest;
	}
	pLast->SetNext(pSecond);
	GetLastWaypoint(pLast)->ModifyFlags(WPFLAG_GOAL, true);
	return pFirst;
}

void DeleteWaypointChain(AI_Waypoint_t *pFirst)
{
	if (!pFirst)
		return;
	// The waypoint before the freed part must not keep a pointer into it.
	if (pFirst->pPrevWaypoint)
		pFirst->pPrevWaypoint->pNextWaypoint = nullptr;
	while (pFirst)
	{
		AI_Waypoint_t *pNext = pFirst->pNextWaypoint;
		delete pFirst;
		pFirst = pNext;
	}
}

// Only the last waypoint is written: ComputeRouteGoalDistances sets it to 0, so -1 there marks the
// whole chain.
void InvalidateRouteDistances(AI_Waypoint_t *pFirst)
{
	if (AI_Waypoint_t *pLast = GetLastWaypoint(pFirst))
		pLast->flDistToGoal = -1.0f;
}

// Adds up legs from the end backward, each measured by the move type of the waypoint it ends at.
// Ground waypoints at x 0, 30 and 70 get 70, 40 and 0.
void ComputeRouteGoalDistances(AI_Waypoint_t *pFirst)
{
	AI_Waypoint_t *pWaypoint = GetLastWaypoint(pFirst);
	if (!pWaypoint)
		return;
	pWaypoint->flDistToGoal = 0.0f;
	for (AI_Waypoint_t *pPrev = pWaypoint->pPrevWaypoint; pPrev; pWaypoint = pPrev, pPrev = pPrev->pPrevWaypoint)
	{
		pPrev->flDistToGoal =
			WaypointLegDistance(pWaypoint->m_iWPType, pPrev->vecLocation, pWaypoint->vecLocation) +
			pWaypoint->flDistToGoal;
		if (pPrev == pFirst)
			break;
	}
}

void WaypointChain::Set(AI_Waypoint_t *pChain)
{
	// Setting the chain already held must not free it.
	if (pChain == m_pFirstWaypoint)
		return;
	RemoveAll();
	m_pFirstWaypoint = pChain;
}

AI_Waypoint_t *WaypointChain::Release()
{
	AI_Waypoint_t *pChain = m_pFirstWaypoint;
	m_pFirstWaypoint = nullptr;
	return pChain;
}

// The held chain's old head may be freed when both sides of the seam share a node, so do not keep
// pointers to it across this call.
void WaypointChain::PrependWaypoints(AI_Waypoint_t *pChain)
{
	if (!pChain)
		return;
	m_pFirstWaypoint = SpliceWaypoints(pChain, m_pFirstWaypoint);
}

bool WaypointChain::PrependWaypoint(const Vector &position, Navigation_t navType, int flags)
{
	// Node -1 never matches at the seam, so the held chain keeps all its waypoints. On an empty
	// chain the new waypoint becomes the goal.
	AI_Waypoint_t *pWaypoint = new AI_Waypoint_t(position, 0.0f, navType, flags, -1);
	if (!pWaypoint)
		return false;
	PrependWaypoints(pWaypoint);
	return true;
}

void WaypointChain::RemoveAll()
{
	DeleteWaypointChain(m_pFirstWaypoint);
	m_pFirstWaypoint = nullptr;
}
