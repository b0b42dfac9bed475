// AI_Waypoint_t: one point of an NPC's route, linked both ways into a chain
// that runs from the point being walked to toward the goal. Waypoints come from
// one process-wide pool ("AI_Waypoint_t pool"), since route building makes and
// drops them in great numbers; a new-expression gives null when the pool cannot
// supply one. WaypointChain holds the head of such a chain.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>

class CMemoryPool;

// How the leg that ends at a waypoint is moved; the navigator's move type too.
enum Navigation_t
{
	NAVTYPE_NONE = -1,
	NAVTYPE_GROUND = 0,
	NAVTYPE_JUMP = 1,
	NAVTYPE_FLY = 2,
	NAVTYPE_CLIMB = 3,
};

enum WaypointFlags_t
{
	// A point placed around an obstacle.
	WPFLAG_DETOUR = 0x01,
	// A path corner; hPathCorner names it.
	WPFLAG_PATH_CORNER = 0x02,
	// A graph node; nNode names it.
	WPFLAG_NODE = 0x04,
	// The route's last waypoint.
	WPFLAG_GOAL = 0x08,
	// Reaching it means opening the door in m_hData.
	WPFLAG_DOOR = 0x10,
	// Route simplification keeps it.
	WPFLAG_NO_SIMPLIFY = 0x20,
};

// Waypoints that route simplification never skips past.
constexpr int WPFLAGS_SIMPLIFY_BARRIER = WPFLAG_NO_SIMPLIFY | WPFLAG_GOAL | WPFLAG_PATH_CORNER;

struct AI_Waypoint_t
{
	AI_Waypoint_t();
	AI_Waypoint_t(const Vector &location, float yaw, Navigation_t navType, int flags, int nodeId);
	// A copy stands alone: unlinked, with its distance cache reset.
	AI_Waypoint_t(const AI_Waypoint_t &other);
	AI_Waypoint_t &operator=(const AI_Waypoint_t &other);

	// Blocks of the waypoint pool; null when the pool cannot grow.
	static void *operator new(std::size_t size) noexcept;
	static void operator delete(void *pBlock);
	// The pool, for its counts.
	static CMemoryPool &Pool();

	// Save data ("AI_Waypoint_t"): position, yaw, both handles, flags and type.
	// The record stays plain: its map is found through the type, not the object.
	static datadescmap_t m_DataMap;
	datadescmap_t *GetDataDescMap() const;
	static datadescmap_t *SetUpDataDescMap();

	Navigation_t NavType() const { return static_cast<Navigation_t>(m_iWPType); }
	int Flags() const { return m_fWaypointFlags; }
	void ModifyFlags(int flags, bool bEnable);
	AI_Waypoint_t *GetNext() const { return pNextWaypoint; }
	AI_Waypoint_t *GetPrev() const { return pPrevWaypoint; }
	// Links this waypoint before pNext (or makes it the last for null); the
	// waypoints it was linked to before let go of it.
	void SetNext(AI_Waypoint_t *pNext);

	Vector vecLocation;
	float flYaw;
	int nNode;
	// Route distance from here to the last waypoint; -1 while not computed.
	float flDistToGoal;
	EHANDLE hPathCorner;
	EHANDLE m_hData;
	int m_fWaypointFlags;
	int m_iWPType;
	AI_Waypoint_t *pNextWaypoint;
	AI_Waypoint_t *pPrevWaypoint;
};

// The last waypoint of the chain that starts at pFirst; null for none.
AI_Waypoint_t *GetLastWaypoint(AI_Waypoint_t *pFirst);
// Appends pSecond after the last waypoint of pFirst and returns pFirst (or
// pSecond when pFirst is null). Two waypoints on the same node at the seam
// become one, and the joined chain's last waypoint alone is the goal.
AI_Waypoint_t *SpliceWaypoints(AI_Waypoint_t *pFirst, AI_Waypoint_t *pSecond);
// Frees every waypoint from pFirst onward; pFirst is unlinked from those before it.
void DeleteWaypointChain(AI_Waypoint_t *pFirst);
// Reads -1 into the last waypoint's cache, marking the chain's distances stale.
void InvalidateRouteDistances(AI_Waypoint_t *pFirst);
// Fills every waypoint's route distance to the last waypoint.
void ComputeRouteGoalDistances(AI_Waypoint_t *pFirst);

// The head of a waypoint chain; the chain belongs to it and is freed with it.
class WaypointChain
{
public:
	WaypointChain() = default;
	~WaypointChain() { RemoveAll(); }
	WaypointChain(const WaypointChain &) = delete;
	WaypointChain &operator=(const WaypointChain &) = delete;

	AI_Waypoint_t *GetFirst() const { return m_pFirstWaypoint; }
	AI_Waypoint_t *GetLast() const { return GetLastWaypoint(m_pFirstWaypoint); }
	bool IsEmpty() const { return m_pFirstWaypoint == nullptr; }
	// Frees the held chain and takes pChain in its place.
	void Set(AI_Waypoint_t *pChain);
	// Gives the chain up without freeing it.
	AI_Waypoint_t *Release();
	// Puts pChain in front of the held chain.
	void PrependWaypoints(AI_Waypoint_t *pChain);
	// Puts one new waypoint (yaw 0, node -1) in front; false, with the held
	// chain untouched, when the pool has none.
	bool PrependWaypoint(const Vector &position, Navigation_t navType, int flags);
	// Frees the whole chain.
	void RemoveAll();

private:
	AI_Waypoint_t *m_pFirstWaypoint = nullptr;
};
