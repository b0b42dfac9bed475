/*
 * Steers one physics object so that its local z axis lines up with a fixed world axis. Spawn sets
 * both axes and the starting state, and Activate finds the object and creates the motion
 * controller that calls Simulate. Simulate brings the goal and the velocity into the body's space
 * and leaves the arithmetic to AlignmentAngularPush. CreateKeepUpright does the same from code,
 * filling the fields that Spawn and Activate read before it calls them.
 */
#include "dlls/physics/constraints/keepupright.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
constexpr float KEEPUPRIGHT_DEGREES_PER_RADIAN = 57.29578f;
constexpr float KEEPUPRIGHT_DAMPING = 1.0f;
} // namespace

ENTITY_FACTORY(phys_keepupright, CKeepUpright);

DATADESC_BEGIN(CKeepUpright)
	DATADESC_MEMBER(m_worldGoalAxis, FIELD_VECTOR),
	DATADESC_MEMBER(m_localTestAxis, FIELD_VECTOR),
	DATADESC_CUSTOM(m_pController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_KEY(m_nameAttach, FIELD_STRING, "attach1"),
	DATADESC_MEMBER(m_attachedObject, FIELD_EHANDLE),
	DATADESC_KEY(m_angularLimit, FIELD_FLOAT, "angularlimit"),
	DATADESC_MEMBER(m_bActive, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
DATADESC_END(CKeepUpright)

CKeepUpright::~CKeepUpright()
{
	// The controller belongs to the physics environment, so it can only be destroyed while that
	// exists.
	if (m_pController && physenv)
		physenv->DestroyMotionController(m_pController);
	m_pController = nullptr;
}

void CKeepUpright::Spawn()
{
	m_localTestAxis = Vector(0.0f, 0.0f, 1.0f);
	GetVectors(nullptr, nullptr, &m_worldGoalAxis);
	SetMoveType(MOVETYPE_NONE);
	m_bActive = !HasSpawnFlags(kKeepUprightFlagStartInactive);
}

void CKeepUpright::Activate()
{
	BaseClass::Activate();
	// An existing controller, such as one brought back by a restore, only needs this entity as its
	// handler again; creating another would drive the object twice.
	if (m_pController)
	{
		m_pController->SetEventHandler(this);
		return;
	}
	// The handle set by CreateKeepUpright takes precedence; the name is searched for only when the
	// handle is empty.
	CBaseEntity *pAttached = m_attachedObject.Get();
	IPhysicsObject *pObject =
		pAttached ? pAttached->GetPhysicsObject() : FindPhysicsObjectByName(STRING(m_nameAttach));
	if (!pObject || !physenv)
	{
		UTIL_Remove(this);
		return;
	}
	m_pController = physenv->CreateMotionController(this);
	m_pController->AttachObject(pObject, false);
}

MotionResult CKeepUpright::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float deltaTime,
									Vector &linear, AngularImpulse &angular)
{
	if (!m_bActive || deltaTime <= 0.0f)
		return MOTION_RESULT_NONE;
	linear = Vector(0.0f, 0.0f, 0.0f);
	AngularImpulse worldAngularVelocity, angularVelocity;
	pObject->GetVelocity(nullptr, &worldAngularVelocity);
	pObject->WorldToLocalVector(&angularVelocity, worldAngularVelocity);
	Vector goal;
	pObject->WorldToLocalVector(&goal, m_worldGoalAxis);
	const float invDt = 1.0f / deltaTime;
	// Angle x invDt x invDt is the acceleration that covers the angle in one step. The limit is a
	// speed change per step: with 15 and a step of 0.015 s it is 1000, and 1000 x 0.015 = 15
	// degrees per second.
	angular = AlignmentAngularPush(m_localTestAxis, goal, angularVelocity, KEEPUPRIGHT_DAMPING,
										 invDt * invDt, m_angularLimit * invDt);
	return MOTION_RESULT_LOCAL_ACCELERATION;
}

AngularImpulse AlignmentAngularPush(const Vector &testAxis, const Vector &goalAxis,
										  const AngularImpulse &angularVelocity, float damping, float scale,
										  float limit)
{
	Vector axis = CrossProduct(testAxis, goalAxis);
	const float sine = VectorNormalize(axis);
	// The arc tangent of sine and cosine covers 0 to 180 degrees, and a common length factor in
	// both cancels out, so the axes need not be unit vectors for the angle.
	const float angle = std::atan2(sine, DotProduct(testAxis, goalAxis)) * KEEPUPRIGHT_DEGREES_PER_RADIAN;
	// Velocity already turning towards the goal lowers k and can make it negative, which brakes
	// the body.
	const float k = angle * scale - damping * DotProduct(axis, angularVelocity);
	if (k == 0.0f)
		return AngularImpulse(0.0f, 0.0f, 0.0f);
	// The size is limited apart from the sign, so that braking is bounded just like turning.
	const float clamped = std::fmin(std::fabs(k), limit);
	return axis * (k < 0.0f ? -clamped : clamped);
}

CKeepUpright *CreateKeepUpright(const Vector &origin, const QAngle &angles, CBaseEntity *pOwner, float angularLimit,
								bool active)
{
	auto *pKeepUpright = dynamic_cast<CKeepUpright *>(CBaseEntity::Create("phys_keepupright", origin, angles, pOwner));
	if (!pKeepUpright)
		return nullptr;
	pKeepUpright->m_attachedObject = pOwner;
	pKeepUpright->m_angularLimit = angularLimit;
	// The flag must be set before Spawn, which derives the active state from it.
	if (!active)
		pKeepUpright->AddSpawnFlags(CKeepUpright::kKeepUprightFlagStartInactive);
	pKeepUpright->Spawn();
	pKeepUpright->Activate();
	return pKeepUpright;
}
