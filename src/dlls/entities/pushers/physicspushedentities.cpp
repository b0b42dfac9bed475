/*
 * Carries out one push of a moving hierarchy as a trial that either stands whole or is taken back.
 * PerformLinearPush and PerformRotatePush list the root and its children as pushers, move the
 * root, gather from the spatial partition what is in the way, and try those entities one by one.
 * With no blocker, CompletePush fires touches and syncs physics shadows; with one, the root and
 * the moved entities go back and the blocker is returned. One shared object keeps the lists and
 * start state, so SaveMovedList has to run before the next BeginPush.
 */
#include "dlls/entities/pushers/physicspushedentities.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/physicspushlist.h"
#include "dlls/entities/pushers/pushtracefilters.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

namespace
{
constexpr size_t PUSHERS_GROWTH = 8;
constexpr size_t MOVED_GROWTH = 32;
// How far a player in the way of an unblockable pusher may be nudged.
constexpr float UNBLOCKABLE_NUDGE = 0.5f;

// Raised for every gathering pass, so an entity is gathered at most once a pass.
int g_nPushPass = 0;

// Grows by a fixed step where push_back would pick its own factor: a full list of 32 with step 32
// asks for room for 64, then 96.
template <typename T> void ReserveInSteps(std::vector<T> &list, size_t step)
{
	if (list.size() == list.capacity())
		list.reserve(list.capacity() + step);
}

bool NeverBlocks(CBaseEntity *pEntity)
{
	const CCollisionProperty *pCollision = pEntity->CollisionProp();
	return pCollision->BoundingRadius() == 0.0f || !pCollision->IsSolid() ||
		   pCollision->IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS);
}

// Gathers, from the partition, the entities a push moves.
class CPushBlockerEnum : public IPartitionEnumerator
{
public:
	explicit CPushBlockerEnum(CPhysicsPushedEntities &pushed)
		: m_Pushed(pushed), m_pRootHierarchy(pushed.RootPusher()->GetRootMoveParent())
	{
		// A new pass number makes the stamps of earlier passes stale at once, with no entity to
		// reset. Pushers must already be listed, since the filter below is filled from them.
		++g_nPushPass;
		for (const CPhysicsPushedEntities::PhysicsPusherInfo_t &pusher : pushed.Pushers())
			m_PushersOnly.AddEntityToHit(pusher.m_pEntity);
	}

	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override
	{
		CBaseEntity *pCheck = UTIL_EntityFromHandle(pHandleEntity);
		if (pCheck && ShouldPush(pCheck))
		{
			// The root is recorded, not the entity found: moving it carries its children, and
			// stamping it keeps two children of one root from adding it twice.
			CBaseEntity *pRoot = pCheck->GetRootMoveParent();
			if (pRoot->m_nPushVisitStamp != g_nPushPass)
			{
				pRoot->m_nPushVisitStamp = g_nPushPass;
				m_Pushed.AddMovedEntity(pRoot);
			}
		}
		return ITERATION_CONTINUE;
	}

private:
	bool ShouldPush(CBaseEntity *pCheck)
	{
		if (pCheck->m_nPushVisitStamp == g_nPushPass || !pCheck->CollisionProp()->IsSolid())
			return false;
		switch (pCheck->GetMoveType())
		{
		case MOVETYPE_NONE:
		case MOVETYPE_QPHYSICS:
		case MOVETYPE_PUSH:
		case MOVETYPE_NOCLIP:
			return false;
		default:
			break;
		}
		CBaseEntity *pRootPusher = m_Pushed.RootPusher();
		if (g_pGameRules && !g_pGameRules->ShouldCollide(pCheck->GetCollisionGroup(), pRootPusher->GetCollisionGroup()))
			return false;
		// m_pRootHierarchy is the top of the pusher's own tree, so parents and siblings of the
		// pusher are left out as well as its children.
		if (pCheck->GetRootMoveParent() == m_pRootHierarchy)
			return false;
		CBaseEntity *pGround = pCheck->m_hGroundEntity.Get();
		// A rider is taken without a trace, since it need not overlap: the floor may have just
		// dropped away under it.
		if (pGround && m_Pushed.IsPusher(pGround))
			return true;
		return StartsInPusher(pCheck);
	}

	bool StartsInPusher(CBaseEntity *pCheck)
	{
		traceresult_t trace;
		const Vector &origin = pCheck->GetAbsOrigin();
		// A zero-length trace against the pushers. The root has already moved by now, so starting
		// solid means the pusher's new place overlaps this entity.
		UTIL_TraceEntityFiltered(pCheck, origin, origin, pCheck->PhysicsSolidMaskForEntity(), &m_PushersOnly, &trace);
		return trace.m_bStartSolid;
	}

	CPhysicsPushedEntities &m_Pushed;
	CBaseEntity *m_pRootHierarchy;
	CTraceFilterAgainstEntityList m_PushersOnly;
};

// Hides every pusher from the partition for its scope, restoring each one's
// previous state after.
class CHidePushers
{
public:
	explicit CHidePushers(const std::vector<CPhysicsPushedEntities::PhysicsPusherInfo_t> &pushers)
	{
		if (!g_pSpatialPartition)
			return;
		for (const CPhysicsPushedEntities::PhysicsPusherInfo_t &pusher : pushers)
		{
			SpatialPartitionHandle_t handle = pusher.m_pEntity->CollisionProp()->GetPartitionHandle();
			if (handle != PARTITION_INVALID_HANDLE)
				m_Hidden.push_back({handle, g_pSpatialPartition->HideElement(handle)});
		}
	}
	~CHidePushers()
	{
		for (auto it = m_Hidden.rbegin(); it != m_Hidden.rend(); ++it)
			g_pSpatialPartition->UnhideElement(it->first, it->second);
	}
	CHidePushers(const CHidePushers &) = delete;
	CHidePushers &operator=(const CHidePushers &) = delete;

private:
	std::vector<std::pair<SpatialPartitionHandle_t, bool>> m_Hidden;
};
} // namespace

CPhysicsPushedEntities &PushedEntities()
{
	static CPhysicsPushedEntities s_PushedEntities;
	return s_PushedEntities;
}

CPhysicsPushedEntities::CPhysicsPushedEntities()
{
	m_Pushers.reserve(PUSHERS_GROWTH);
	m_Moved.reserve(MOVED_GROWTH);
}

void CPhysicsPushedEntities::BeginPush(CBaseEntity *pRoot)
{
	m_Pushers.clear();
	m_Moved.clear();
	m_iBlockerIndex = -1;
	// The state before the whole tick's push. PerformPush may run a turn and then a move after one
	// BeginPush, and SaveMovedList needs the start of both.
	m_vecRootStartOrigin = pRoot->GetLocalOrigin();
	m_angRootStartAngles = pRoot->GetLocalAngles();
	m_flRootStartTime = pRoot->m_flLocalTime;
}

CBaseEntity *CPhysicsPushedEntities::MovedEntity(int index) const
{
	return index >= 0 && index < MovedCount() ? m_Moved[index].m_pEntity : nullptr;
}

bool CPhysicsPushedEntities::IsPusher(const CBaseEntity *pEntity) const
{
	return std::any_of(m_Pushers.begin(), m_Pushers.end(),
					   [pEntity](const PhysicsPusherInfo_t &pusher) { return pusher.m_pEntity == pEntity; });
}

void CPhysicsPushedEntities::AddMovedEntity(CBaseEntity *pEntity)
{
	ReserveInSteps(m_Moved, MOVED_GROWTH);
	PhysicsPushedInfo_t info{};
	info.m_pEntity = pEntity;
	info.m_vecStartAbsOrigin = pEntity->GetAbsOrigin();
	UTIL_ClearTrace(info.m_Trace);
	m_Moved.push_back(info);
}

void CPhysicsPushedEntities::SetupAllInHierarchy(CBaseEntity *pEntity)
{
	PROFILE_SCOPE("CPhysicsPushedEntities::SetupAllInHierarchy");
	ReserveInSteps(m_Pushers, PUSHERS_GROWTH);
	// The parent goes in before its children, so the root is at the front and the reversed loops
	// elsewhere handle children before parents.
	m_Pushers.push_back({pEntity, pEntity->GetAbsOrigin()});
	for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
		SetupAllInHierarchy(pChild);
}

void CPhysicsPushedEntities::LinearlyMoveRootEntity(CBaseEntity *pRoot, float moveTime, Vector *pPush)
{
	PROFILE_SCOPE("CPhysicsPushedEntities::LinearlyMoveRootEntity");
	// The root moves in its parent's space, but the push is given in world space because the moved
	// entities are shifted by their absolute origins.
	pRoot->SetLocalOrigin(pRoot->GetLocalOrigin() + pRoot->GetLocalVelocity() * moveTime);
	*pPush = pRoot->GetAbsVelocity() * moveTime;
}

void CPhysicsPushedEntities::RotateRootEntity(CBaseEntity *pRoot, float moveTime, RotatePushInfo_t &info)
{
	PROFILE_SCOPE("CPhysicsPushedEntities::RotateRootEntity");
	info.m_amove = pRoot->GetLocalAngularVelocity() * moveTime;
	info.m_vecOrigin = pRoot->GetAbsOrigin();
	info.m_StartLocalToWorld = pRoot->EntityToWorldTransform();
	pRoot->SetLocalAngles(pRoot->GetLocalAngles() + info.m_amove);
	info.m_EndLocalToWorld = pRoot->EntityToWorldTransform();
}

void CPhysicsPushedEntities::EnumeratePusherBoxes(const Vector *pSweep)
{
	if (!g_pSpatialPartition)
		return;
	CPushBlockerEnum blockers(*this);
	for (auto it = m_Pushers.rbegin(); it != m_Pushers.rend(); ++it)
	{
		CCollisionProperty *pCollision = it->m_pEntity->CollisionProp();
		if (!pCollision->IsSolid() || pCollision->IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS))
			continue;
		Vector mins, maxs;
		pCollision->WorldSpaceAABB(pCollision->OBBMins(), pCollision->OBBMaxs(), &mins, &maxs);
		if (pSweep)
		{
			// The pusher already stands at its end, so the box is stretched back over the path. A
			// push of 10 on x turns a span of 0 to 32 into -10 to 32; a push of -10 gives 0 to 42.
			for (int axis = 0; axis < 3; ++axis)
			{
				if ((*pSweep)[axis] >= 0.0f)
					mins[axis] -= (*pSweep)[axis];
				else
					maxs[axis] -= (*pSweep)[axis];
			}
		}
		g_pSpatialPartition->EnumerateElementsInBox(PARTLIST_ENTITIES, mins, maxs, false, &blockers);
	}
}

void CPhysicsPushedEntities::GenerateBlockingEntityList()
{
	PROFILE_SCOPE("CPhysicsPushedEntities::GenerateBlockingEntityList");
	m_Moved.clear();
	EnumeratePusherBoxes(nullptr);
}

void CPhysicsPushedEntities::GenerateBlockingEntityListAddBox(const Vector &push)
{
	PROFILE_SCOPE("CPhysicsPushedEntities::GenerateBlockingEntityListAddBox");
	m_Moved.clear();
	EnumeratePusherBoxes(&push);
}

bool CPhysicsPushedEntities::PushedPositionIsClear(CBaseEntity *pEntity) const
{
	traceresult_t trace;
	CTraceFilterPushFinal filter(pEntity, pEntity->GetCollisionGroup());
	const Vector &origin = pEntity->GetAbsOrigin();
	UTIL_TraceEntityFiltered(pEntity, origin, origin, pEntity->PhysicsSolidMaskForEntity(), &filter, &trace);
	return !trace.m_bStartSolid;
}

bool CPhysicsPushedEntities::TrialPush(PhysicsPushedInfo_t &info, const Vector &push, bool rotational)
{
	CBaseEntity *pEntity = info.m_pEntity;
	const Vector pushedOrigin = info.m_vecStartAbsOrigin + push;
	{
		// The pushers may already have moved into the entity, so they are hidden for the sweep or
		// they would stop it at once. The scope ends before PushedPositionIsClear, so they are
		// back in the partition for that test.
		CHidePushers hidden(m_Pushers);
		CTraceFilterPushMove filter(pEntity, pEntity->GetCollisionGroup());
		UTIL_TraceEntityFiltered(pEntity, info.m_vecStartAbsOrigin, pushedOrigin, pEntity->PhysicsSolidMaskForEntity(),
								 &filter, &info.m_Trace);
	}
	CBaseEntity *pGround = pEntity->m_hGroundEntity.Get();
	info.m_bPusherIsFloor = pGround && pGround->GetRootMoveParent() == RootPusher();

	// For these the trace result does not count: they get the full push, and the trial cannot
	// fail.
	if (m_bPlayerCannotBlock && (pEntity->IsPlayer() || pEntity->IsNPC()))
	{
		pEntity->SetAbsOrigin(pushedOrigin);
		return TrialPushUnblockable(pEntity, pushedOrigin);
	}

	// At fraction 0 the entity stays where it was; at 0.5 of an 8-unit push it ends 4 units on.
	if (info.m_Trace.m_flFraction != 0.0f)
		pEntity->SetAbsOrigin(info.m_Trace.m_vecEndPos);
	if (NeverBlocks(pEntity))
		return true;
	// A linear push with a free path is accepted even when the end position overlaps something;
	// that is just reported. After a turn, a free path still has to pass the test below.
	if (!rotational && info.m_Trace.m_flFraction == 1.0f)
	{
		if (!PushedPositionIsClear(pEntity))
			Warning("Interpenetrating entities! (%s and %s)\n", pEntity->GetClassname(), RootPusher()->GetClassname());
		return true;
	}
	info.m_bPushBlocked = !PushedPositionIsClear(pEntity);
	return !info.m_bPushBlocked;
}

bool CPhysicsPushedEntities::TrialPushUnblockable(CBaseEntity *pEntity, const Vector &pushedOrigin)
{
	if (PushedPositionIsClear(pEntity))
		return true;
	const Matrix3x4 &pusherFrame = RootPusher()->EntityToWorldTransform();
	// Tries half a unit forward and back along the pusher's x axis, then along its y axis, and
	// keeps the first clear spot. If none is clear, the fully pushed position stands.
	for (int axis = 0; axis < 2; ++axis)
	{
		Vector direction;
		GetMatrixColumn(pusherFrame, axis, direction);
		for (float sign : {1.0f, -1.0f})
		{
			pEntity->SetAbsOrigin(pushedOrigin + direction * (sign * UNBLOCKABLE_NUDGE));
			if (PushedPositionIsClear(pEntity))
				return true;
		}
	}
	pEntity->SetAbsOrigin(pushedOrigin);
	DevMsg(1, "Ignoring player blocking train!\n");
	return true;
}

void CPhysicsPushedEntities::RotationalPushDirection(CBaseEntity *pEntity, const RotatePushInfo_t &rotMove,
													 Vector &push, const CBaseEntity *pRoot) const
{
	Vector start = pEntity->CollisionProp()->GetCollisionOrigin();
	// For a physics-solid root a corner of the entity's box is followed rather than its origin.
	// push is read here before it is written, so it needs a value on entry; on each axis zero or
	// positive picks mins, negative picks maxs.
	if (pRoot->CollisionProp()->GetSolid() == SOLIDTYPE_PHYSICS)
	{
		Vector mins, maxs;
		const CCollisionProperty *pCollision = pEntity->CollisionProp();
		pCollision->WorldSpaceAABB(pCollision->OBBMins(), pCollision->OBBMaxs(), &mins, &maxs);
		for (int axis = 0; axis < 3; ++axis)
			start[axis] = push[axis] < 0.0f ? maxs[axis] : mins[axis];
	}
	Vector local, end;
	// Fixing the point in the pusher's frame at the start and reading it back at the end gives its
	// path: under a 90 degree yaw about the world origin (10, 0, 0) goes to (0, 10, 0), a push of
	// (-10, 10, 0).
	InverseTransformPoint(start, rotMove.m_StartLocalToWorld, local);
	TransformPoint(local, rotMove.m_EndLocalToWorld, end);
	push = end - start;
}

void CPhysicsPushedEntities::CompletePush(bool rotational, const RotatePushInfo_t *pRotMove)
{
	const float frameTime = FrameTime();
	for (auto it = m_Pushers.rbegin(); it != m_Pushers.rend(); ++it)
	{
		it->m_pEntity->PhysicsTouchTriggers(&it->m_vecStartAbsOrigin);
		it->m_pEntity->SyncPhysicsObjectPosition(frameTime);
	}
	for (auto it = m_Moved.rbegin(); it != m_Moved.rend(); ++it)
	{
		CBaseEntity *pEntity = it->m_pEntity;
		pEntity->PhysicsTouchTriggers(&it->m_vecStartAbsOrigin);
		pEntity->SyncPhysicsObjectPosition(frameTime);
		if (it->m_Trace.m_pEntity)
			pEntity->PhysicsMutualTouch(it->m_Trace.m_pEntity, it->m_Trace);
		// pRotMove is read only past this point, so a linear push may pass null.
		if (!rotational)
			continue;
		if (CBasePlayer *pPlayer = ToBasePlayer(pEntity))
		{
			QAngle angular = pPlayer->GetLocalAngularVelocity();
			angular.y = pRotMove->m_amove.y;
			pPlayer->SetLocalAngularVelocity(angular);
			pPlayer->m_iFixAngle = CBasePlayer::FIXANGLE_RELATIVE;
			pPlayer->m_angAngleChange += pRotMove->m_amove;
		}
		else
		{
			QAngle angles = pEntity->GetAbsAngles();
			// Other entities take just the yaw, so a tilting pusher does not tip them over.
			angles.y += pRotMove->m_amove.y;
			pEntity->SetAbsAngles(angles);
		}
	}
}

void CPhysicsPushedEntities::UndoPushMoves()
{
	for (auto it = m_Moved.rbegin(); it != m_Moved.rend(); ++it)
		it->m_pEntity->SetAbsOrigin(it->m_vecStartAbsOrigin);
}

CBaseEntity *CPhysicsPushedEntities::FailPush()
{
	UndoPushMoves();
	// Needs a recorded blocker: both callers get here with m_iBlockerIndex set and the root
	// already back in place.
	return m_Moved[m_iBlockerIndex].m_pEntity;
}

void CPhysicsPushedEntities::TouchWhatBlocked()
{
	PhysicsPushedInfo_t &blocker = m_Moved[m_iBlockerIndex];
	if (blocker.m_Trace.m_pEntity)
		blocker.m_pEntity->PhysicsMutualTouch(blocker.m_Trace.m_pEntity, blocker.m_Trace);
}

CBaseEntity *CPhysicsPushedEntities::PerformLinearPush(CBaseEntity *pRoot, float moveTime)
{
	PROFILE_SCOPE("CPhysicsPushedEntities::PerformLinearPush");
	m_bPlayerCannotBlock = (pRoot->GetFlags() & FL_PLAYER_UNBLOCKABLE) != 0;
	m_Pushers.clear();
	SetupAllInHierarchy(pRoot);

	const Vector saved = pRoot->GetLocalOrigin();
	Vector push;
	LinearlyMoveRootEntity(pRoot, moveTime, &push);
	GenerateBlockingEntityListAddBox(push);

	m_iBlockerIndex = -1;
	for (int i = MovedCount() - 1; i >= 0; --i)
	{
		if (!TrialPush(m_Moved[i], push, false))
		{
			m_iBlockerIndex = i;
			break;
		}
	}
	if (m_iBlockerIndex < 0)
	{
		CompletePush(false, nullptr);
		return nullptr;
	}
	// The touch comes before the undo, while the blocker is still where it was stopped.
	TouchWhatBlocked();
	pRoot->SetLocalOrigin(saved);
	return FailPush();
}

CBaseEntity *CPhysicsPushedEntities::PerformRotatePush(CBaseEntity *pRoot, float moveTime)
{
	PROFILE_SCOPE("CPhysicsPushedEntities::PerformRotatePush");
	m_bPlayerCannotBlock = (pRoot->GetFlags() & FL_PLAYER_UNBLOCKABLE) != 0;
	m_Pushers.clear();
	SetupAllInHierarchy(pRoot);

	const QAngle saved = pRoot->GetLocalAngles();
	RotatePushInfo_t rotMove;
	RotateRootEntity(pRoot, moveTime, rotMove);
	GenerateBlockingEntityList();

	m_iBlockerIndex = -1;
	Vector push(0, 0, 0);
	for (int i = MovedCount() - 1; i >= 0; --i)
	{
		RotationalPushDirection(m_Moved[i].m_pEntity, rotMove, push, pRoot);
		if (!TrialPush(m_Moved[i], push, true))
		{
			m_iBlockerIndex = i;
			break;
		}
	}
	if (m_iBlockerIndex < 0)
	{
		CompletePush(true, &rotMove);
		return nullptr;
	}
	TouchWhatBlocked();
	pRoot->SetLocalAngles(saved);
	return FailPush();
}

void CPhysicsPushedEntities::SaveMovedList(physicspushlist_t &list) const
{
	list.moveLocalTime = m_flRootStartTime;
	list.pusherLocalOrigin = m_vecRootStartOrigin;
	list.pusherLocalAngles = m_angRootStartAngles;
	list.movedCount = std::min(MovedCount(), physicspushlist_t::MAX_PUSHED_ENTITIES);
	for (int i = 0; i < list.movedCount; ++i)
	{
		CBaseEntity *pEntity = m_Moved[i].m_pEntity;
		list.movedEnts[i] = pEntity;
		// The distance really made, not the push asked for: an entity stopped after 5 of 8 units
		// records 5. Current origins are read, so this must run before the entities move again.
		list.pushDelta[i] = pEntity->GetAbsOrigin() - m_Moved[i].m_vecStartAbsOrigin;
	}
}
