/*
 * Watches one NPC and one physics entity through a timed think and ends once they are apart. Init
 * and then Spawn choose between two modes: keeping navigation off the entity, or pushing it out
 * with pair collisions off. The first mode can turn into the second in CheckTouching, and
 * m_allowIntersection records the active one, so removal knows what to undo. While pushing, the
 * physics simulation calls Simulate, which supplies the acceleration and keeps moving the next
 * think forward as long as the overlap lasts.
 */
#include "dlls/physics/penetration/physicsnpcsolver.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/listservices/entityclasslist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "game_shared/physics/contactqueries.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cfloat>
#include <cmath>

namespace
{
CEntityClassList<CPhysicsNPCSolver> g_NPCSolverList;

// Game flag of an object that is part of a pair under penetration watch.
constexpr unsigned short SOLVER_PENETRATING_FLAG = 0x0040;
// The vertical part of the push direction, before it is made a unit vector.
constexpr float SOLVER_PUSH_LIFT = 0.1f;
} // namespace

ENTITY_FACTORY(physics_npc_solver, CPhysicsNPCSolver);

// The motion controller goes through the "Physics" save block; a solver
// restored while pushing without it makes a new one (OnRestore).
DATADESC_BEGIN(CPhysicsNPCSolver)
	DATADESC_CUSTOM(m_pController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_MEMBER(m_hNPC, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_separationDuration, FIELD_FLOAT),
	DATADESC_MEMBER(m_cancelTime, FIELD_TIME),
	DATADESC_MEMBER(m_allowIntersection, FIELD_BOOLEAN),
DATADESC_END(CPhysicsNPCSolver)

CPhysicsNPCSolver *FirstNPCSolver()
{
	return g_NPCSolverList.Head();
}

CPhysicsNPCSolver::CPhysicsNPCSolver()
{
	g_NPCSolverList.Insert(this);
}

CPhysicsNPCSolver::~CPhysicsNPCSolver()
{
	g_NPCSolverList.Remove(this);
}

void CPhysicsNPCSolver::Init(CAI_BaseNPC *pNPC, CBaseEntity *pPhysicsEntity, bool disableCollisions,
							 float separationDuration)
{
	m_hNPC = pNPC;
	m_hEntity = pPhysicsEntity;
	m_pController = nullptr;
	m_separationDuration = separationDuration;
	m_allowIntersection = disableCollisions;
}

void CPhysicsNPCSolver::Spawn()
{
	// FLT_MAX keeps the ignore time from running out by itself; UpdateOnRemove or the switch to
	// pushing sets it back to 0.
	if (m_allowIntersection)
		StartPushing();
	else if (CBaseEntity *pEntity = m_hEntity.Get(); pEntity && pEntity->m_flNavIgnoreUntilTime < FLT_MAX)
		pEntity->m_flNavIgnoreUntilTime = FLT_MAX;
	m_cancelTime = CurrentTime() + m_separationDuration;
	SetNextThink(m_cancelTime);
}

// Reached from Spawn, CheckTouching and OnRestore. Setting the flag here makes later thinks test
// for overlap and makes UpdateOnRemove take down the controller and the disabled pair.
void CPhysicsNPCSolver::StartPushing()
{
	m_allowIntersection = true;
	CBaseEntity *pNPC = m_hNPC.Get();
	CBaseEntity *pEntity = m_hEntity.Get();
	if (pNPC && pEntity)
		PhysDisableEntityCollisions(pNPC, pEntity);
	CreateController();
}

void CPhysicsNPCSolver::CreateController()
{
	CBaseEntity *pEntity = m_hEntity.Get();
	// A controller that came back from a save is kept, so OnRestore does not attach a second one.
	if (m_pController || !pEntity || !physenv)
		return;
	m_pController = physenv->CreateMotionController(this);
	IPhysicsObject *objects[MAX_PHYSICS_OBJECTS];
	const int count = pEntity->GetPhysicsObjectList(objects, MAX_PHYSICS_OBJECTS);
	for (int i = 0; i < count; ++i)
	{
		m_pController->AttachObject(objects[i], true);
		objects[i]->Wake();
	}
	m_pController->SetPriority(CONTROLLER_PRIORITY);
}

void CPhysicsNPCSolver::OnRestore()
{
	BaseClass::OnRestore();
	if (m_allowIntersection)
		StartPushing();
}

bool CPhysicsNPCSolver::Joins(const CBaseEntity *pNPC, const CBaseEntity *pPhysicsEntity) const
{
	return m_hNPC.Get() == pNPC && m_hEntity.Get() == pPhysicsEntity;
}

bool CPhysicsNPCSolver::IsIntersecting()
{
	CBaseEntity *pNPC = m_hNPC.Get();
	CBaseEntity *pEntity = m_hEntity.Get();
	if (!pNPC || !pEntity || !g_pEngineTrace)
		return false;
	const Vector grow(1.0f, 1.0f, 1.0f);
	const Vector &origin = pNPC->GetAbsOrigin();
	raydesc_t ray;
	// A ray from origin to origin has no length, so it only asks whether the grown box starts
	// inside the entity. A box from (-16, -16, 0) to (16, 16, 72) is tested as (-17, -17, -1) to
	// (17, 17, 73).
	ray.Init(origin, origin, pNPC->CollisionProp()->GetCollisionMins() - grow,
			 pNPC->CollisionProp()->GetCollisionMaxs() + grow);
	traceresult_t trace;
	g_pEngineTrace->ClipRayToEntity(ray, pNPC->PhysicsSolidMaskForEntity(), pEntity, &trace);
	return trace.m_bStartSolid;
}

bool CPhysicsNPCSolver::IsOnHead(IPhysicsObject *pObject, const Vector &contactPoint, CBaseEntity *pNPC) const
{
	Vector velocity;
	pObject->GetVelocity(&velocity, nullptr);
	if (velocity.Length() >= HEAD_REST_SPEED)
		return false;
	// With the NPC at z 100 and a box top of 72 the head is at 172, and contacts from 170 to 174
	// count.
	const float top = pNPC->GetAbsOrigin().z + pNPC->CollisionProp()->GetCollisionMaxs().z;
	return std::fabs(contactPoint.z - top) <= HEAD_CONTACT_HEIGHT;
}

bool CPhysicsNPCSolver::CheckTouching()
{
	CBaseEntity *pNPC = m_hNPC.Get();
	CBaseEntity *pEntity = m_hEntity.Get();
	IPhysicsObject *pObject = pEntity ? pEntity->GetPhysicsObject() : nullptr;
	IPhysicsObject *pNPCObject = pNPC ? pNPC->GetPhysicsObject() : nullptr;
	if (!pObject || !pNPCObject)
		return false;
	// The contact with the NPC, however many others the object has; one on
	// the NPC's head is released.
	bool touching = false;
	bool onHead = false;
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	for (; pSnapshot && pSnapshot->IsValid() && !touching; pSnapshot->NextFrictionData())
	{
		// Index 1 is the other object of the contact. The first contact with the NPC ends the
		// loop, so only that one is tested for the head.
		touching = pSnapshot->GetObject(1) == pNPCObject;
		if (!touching)
			continue;
		Vector contactPoint;
		pSnapshot->GetContactPoint(contactPoint);
		onHead = IsOnHead(pObject, contactPoint, pNPC);
		if (onHead)
			pSnapshot->ReleaseContact();
	}
	if (pSnapshot)
		pObject->DestroyFrictionSnapshot(pSnapshot);

	if (onHead || ((pObject->GetGameFlags() & SOLVER_PENETRATING_FLAG) && IsIntersecting()))
	{
		// Cleared here because UpdateOnRemove resets the navigation time only in the mode that
		// StartPushing leaves.
		pEntity->m_flNavIgnoreUntilTime = 0.0f;
		StartPushing();
		return true;
	}
	return touching;
}

void CPhysicsNPCSolver::Think()
{
	// Simulate puts this think off during an overlap, so in push mode it comes once
	// m_separationDuration has passed without such a call. If the two still overlap then, the
	// object is woken below so that the push can go on.
	const bool stillTogether = m_allowIntersection ? IsIntersecting() : CheckTouching();
	if (!stillTogether)
	{
		UTIL_Remove(this);
		return;
	}
	if (m_allowIntersection)
	{
		CBaseEntity *pEntity = m_hEntity.Get();
		IPhysicsObject *pObject = pEntity ? pEntity->GetPhysicsObject() : nullptr;
		if (!pObject)
		{
			UTIL_Remove(this);
			return;
		}
		pObject->Wake();
	}
	m_cancelTime = CurrentTime() + m_separationDuration;
	SetNextThink(m_cancelTime);
}

void CPhysicsNPCSolver::UpdateOnRemove()
{
	if (m_allowIntersection)
	{
		if (m_pController && physenv)
			physenv->DestroyMotionController(m_pController);
		m_pController = nullptr;
		CBaseEntity *pNPC = m_hNPC.Get();
		CBaseEntity *pEntity = m_hEntity.Get();
		if (pNPC && pEntity)
			PhysEnableEntityCollisions(pNPC, pEntity);
	}
	else if (CBaseEntity *pEntity = m_hEntity.Get())
		pEntity->m_flNavIgnoreUntilTime = 0.0f;
	BaseClass::UpdateOnRemove();
}

MotionResult CPhysicsNPCSolver::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float,
										 Vector &linear, AngularImpulse &angular)
{
	linear.Init();
	angular.Init();
	// IsIntersecting is also false when either entity is gone, so m_hNPC can be used below without
	// a null check.
	if (!IsIntersecting())
		return MOTION_RESULT_NONE;
	if (pObject->GetGameFlags() & PHYSGAME_HELD_BY_PLAYER)
	{
		if (CBasePlayer *pPlayer = UTIL_GetLocalPlayer())
			pPlayer->DropCarriedObjects(m_hEntity.Get());
	}
	m_cancelTime = CurrentTime() + m_separationDuration;
	SetNextThink(m_cancelTime);

	Vector position;
	pObject->GetPosition(&position, nullptr);
	Vector direction = position - m_hNPC.Get()->GetAbsOrigin();
	// Only the sign of the height difference is kept. An offset of (30, 40, 12) becomes (30, 40,
	// 0.1) and, at PUSH_SPEED, about (90, 120, 0.3); an object straight above the NPC is pushed
	// straight up.
	direction.z = direction.z > 0.0f ? SOLVER_PUSH_LIFT : -SOLVER_PUSH_LIFT;
	VectorNormalize(direction);
	Vector push;
	// The mass limit of 0 lets movable neighbours that have mass block the push just as fixed ones
	// do.
	PhysComputeSlideDirection(pObject, direction * PUSH_SPEED, AngularImpulse(0.0f, 0.0f, 0.0f), &push, nullptr,
							  0.0f);
	Vector pushDirection = push;
	VectorNormalize(pushDirection);
	Vector velocity;
	pObject->GetVelocity(&velocity, nullptr);
	// From 75 units per second along the push the acceleration stays zero. Below that the push is
	// applied, with gravity's strength added upwards to cancel its pull.
	if (DotProduct(velocity, pushDirection) < PUSHED_ENOUGH_SPEED)
	{
		linear = push;
		if (pObject->IsGravityEnabled())
			linear.z += sv_gravity.GetFloat();
	}
	return MOTION_RESULT_WORLD_ACCELERATION;
}
