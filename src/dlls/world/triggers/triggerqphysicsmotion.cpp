/*
 * Runs a motion controller over the physics objects inside the volume. CreatePhysics makes the
 * controller with this entity as its handler, touches attach and detach objects, and the
 * controller gets its accelerations from Simulate. That adds up gravity and the constant force
 * first, then drag, limit and scale for the velocity those will give. Inputs write the same
 * members that Simulate reads, so a change counts from the next step. Touches also mark players,
 * manage particle trails and keep a ragdoll's boogie suppression balanced.
 */
#include "dlls/world/triggers/triggerqphysicsmotion.h"

#include "dlls/effects/entityparticletrail.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/ragdolls/ragdollboogie.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cstdio>

ENTITY_FACTORY(trigger_qphysics_motion, CTriggerQPhysicsMotion);

DATADESC_BEGIN(CTriggerQPhysicsMotion)
	DATADESC_CUSTOM(m_pController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_EMBEDDED(m_ParticleTrail),
	DATADESC_INPUT_MEMBER(m_gravityScale, FIELD_FLOAT, "SetGravityScale"),
	DATADESC_INPUT_MEMBER(m_addAirDensity, FIELD_FLOAT, "SetAdditionalAirDensity"),
	DATADESC_INPUT_MEMBER(m_linearLimit, FIELD_FLOAT, "SetVelocityLimit"),
	DATADESC_INPUT_MEMBER(m_linearLimitDelta, FIELD_FLOAT, "SetVelocityLimitDelta"),
	DATADESC_MEMBER(m_linearLimitTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_linearLimitStart, FIELD_FLOAT),
	DATADESC_MEMBER(m_linearLimitStartTime, FIELD_TIME),
	DATADESC_INPUT_MEMBER(m_linearScale, FIELD_FLOAT, "SetVelocityScale"),
	DATADESC_INPUT_MEMBER(m_angularLimit, FIELD_FLOAT, "SetAngVelocityLimit"),
	DATADESC_INPUT_MEMBER(m_angularScale, FIELD_FLOAT, "SetAngVelocityScale"),
	DATADESC_INPUT_MEMBER(m_linearForce, FIELD_FLOAT, "SetLinearForce"),
	DATADESC_INPUT_MEMBER(m_linearForceAngles, FIELD_VECTOR, "SetLinearForceAngles"),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetVelocityLimitTime", InputSetVelocityLimitTime),
DATADESC_END(CTriggerQPhysicsMotion)

namespace
{
// Air drag of the object along a unit direction at an extra air density, as a
// share of speed per second (no more than the whole speed in the step).
float ExtraDragRate(float drag, float density, float deltaTime)
{
	// Drag 0.5 and density 2 over a step of 0.01 give -0.005, or -0.5 per second after the
	// division. A product below -1 is held at -1, which stops the body in the step but cannot
	// reverse it.
	return std::max(-1.0f, deltaTime * drag * density * -0.5f) / deltaTime;
}

// Adds to a motion volume's answer its extra drag, its speed limit (for a
// speed above the limit's target) and its velocity scale, for the velocity the
// body will have.
void AddLinearChange(const CTriggerQPhysicsMotion &motion, const IPhysicsObject &object, const Vector &velocity,
					 float limit, float deltaTime, Vector &linear)
{
	const float speed = velocity.Length();
	// A body at rest has no direction, and dividing by its speed would divide by zero.
	const Vector direction = speed > 0.0f ? velocity / speed : Vector(0.0f, 0.0f, 0.0f);
	float scale = 0.0f;
	if (motion.m_addAirDensity != 0.0f)
		scale = ExtraDragRate(object.CalculateLinearDrag(direction), motion.m_addAirDensity, deltaTime);
	if (limit != 0.0f && speed > motion.m_linearLimit)
	{
		// Takes the whole excess off in one step unless the delta caps it. At speed 150 with a
		// settled limit of 100, a step of 0.01 and a delta of 10, -5000 becomes -1000, so the step
		// removes 10 and not 50.
		float acceleration = (limit - speed) / deltaTime;
		if (motion.m_linearLimitDelta != 0.0f)
			acceleration = std::max(acceleration, -motion.m_linearLimitDelta / deltaTime);
		linear += direction * acceleration;
	}
	// Joins drag and scale as factors. The result is used as a rate per second: a scale of 0.5
	// without drag gives -0.5, a loss at the rate of half the speed per second, not half in each
	// step.
	if (motion.m_linearScale != 1.0f)
		scale = motion.m_linearScale * (scale + 1.0f) - 1.0f;
	linear += velocity * scale;
}

// The same for turning: the extra drag, the angular limit and the angular scale.
void AddAngularChange(const CTriggerQPhysicsMotion &motion, const IPhysicsObject &object,
					  const AngularImpulse &angularVelocity, float deltaTime, AngularImpulse &angular)
{
	const float speed = angularVelocity.Length();
	const AngularImpulse direction = speed > 0.0f ? angularVelocity / speed : AngularImpulse(0.0f, 0.0f, 0.0f);
	float scale = 0.0f;
	if (motion.m_addAirDensity != 0.0f)
		scale = ExtraDragRate(object.CalculateAngularDrag(direction), motion.m_addAirDensity, deltaTime);
	// Turning has neither a blend nor a cap per step, so the whole excess goes in one step.
	if (motion.m_angularLimit != 0.0f && speed > motion.m_angularLimit)
		angular += direction * ((motion.m_angularLimit - speed) / deltaTime);
	if (motion.m_angularScale != 1.0f)
		scale = motion.m_angularScale * (scale + 1.0f) - 1.0f;
	angular += angularVelocity * scale;
}

bool IsRagdollEntity(CBaseEntity *pEntity)
{
	// The cast gives null for an entity that is not a CBaseAnimating, which then counts as no
	// ragdoll.
	auto *pAnimating = dynamic_cast<CBaseAnimating *>(pEntity);
	return pAnimating && pAnimating->IsRagdoll();
}
} // namespace

void CTriggerQPhysicsMotion::Precache()
{
	BaseClass::Precache();
	if (m_ParticleTrail.HasMaterial())
		PrecacheMaterial(STRING(m_ParticleTrail.m_strMaterialName));
}

bool CTriggerQPhysicsMotion::CreatePhysics()
{
	if (!BaseClass::CreatePhysics())
		return false;
	// A controller that already exists is kept, so a repeated call makes no second one. Without a
	// physics environment the pointer stays null, which the touch methods test for.
	if (physenv && !m_pController)
		m_pController = physenv->CreateMotionController(this);
	return true;
}

void CTriggerQPhysicsMotion::UpdateOnRemove()
{
	// The controller calls back into this entity, so it must not outlive it. Clearing the pointer
	// keeps later code from using the destroyed controller.
	if (m_pController && physenv)
		physenv->DestroyMotionController(m_pController);
	m_pController = nullptr;
	BaseClass::UpdateOnRemove();
}

void CTriggerQPhysicsMotion::OnRestore()
{
	BaseClass::OnRestore();
	// The handler is a plain pointer to this entity, so a restored controller has to be given the
	// present address.
	if (m_pController)
		m_pController->SetEventHandler(this);
}

void CTriggerQPhysicsMotion::StartTouch(CBaseEntity *pOther)
{
	if (!PassesTriggerFilters(pOther))
		return;
	if (pOther->IsPlayer())
	{
		auto *pPlayer = static_cast<CBasePlayer *>(pOther);
		pPlayer->SetPhysicsFlag(CBasePlayer::PFLAG_IN_QPHYSICS_MOTION, true);
		pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_bSlowMovement, true);
	}
	triggerevent_t event;
	// The object comes from the current physics trigger event because one entity, such as a
	// ragdoll, can own several objects.
	if (m_pController && PhysGetTriggerEvent(&event, this))
		m_pController->AttachObject(event.pObject, true);
	if (m_ParticleTrail.HasMaterial())
		CEntityParticleTrail::Create(pOther, m_ParticleTrail, this);
	// Counted, so each increment relies on the matching decrement in EndTouch.
	if (IsRagdollEntity(pOther))
		IncrementBoogieSuppression(pOther);
}

void CTriggerQPhysicsMotion::EndTouch(CBaseEntity *pOther)
{
	if (!PassesTriggerFilters(pOther))
		return;
	if (pOther->IsPlayer())
	{
		auto *pPlayer = static_cast<CBasePlayer *>(pOther);
		pPlayer->SetPhysicsFlag(CBasePlayer::PFLAG_IN_QPHYSICS_MOTION, false);
		pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_bSlowMovement, false);
	}
	triggerevent_t event;
	if (m_pController && PhysGetTriggerEvent(&event, this))
		m_pController->DetachObject(event.pObject);
	if (m_ParticleTrail.HasMaterial())
		CEntityParticleTrail::Destroy(pOther, m_ParticleTrail);
	if (IsRagdollEntity(pOther))
		DecrementBoogieSuppression(pOther);
}

float CTriggerQPhysicsMotion::LinearLimit()
{
	// A duration of zero means no blend is running. The end of a blend sets it back to zero, so
	// later calls return here.
	if (m_linearLimitTime == 0.0f)
		return m_linearLimit;
	const float elapsed = CurrentTime() - m_linearLimitStartTime;
	if (elapsed >= m_linearLimitTime)
	{
		m_linearLimitTime = 0.0f;
		return m_linearLimit;
	}
	// A straight-line blend: from 300 to 100 over 4 seconds, after 1 second it gives 300 + (100 -
	// 300) * 1 / 4 = 250.
	return m_linearLimitStart + (m_linearLimit - m_linearLimitStart) * elapsed / m_linearLimitTime;
}

void CTriggerQPhysicsMotion::InputSetVelocityLimitTime(inputparams_t &params)
{
	// A number that cannot be read stays 0: "200" alone sets the limit at once, and text without
	// numbers sets a limit of 0, which means none.
	float values[2] = {0.0f, 0.0f};
	std::sscanf(STRING(params.value.StringID()), "%f %f", &values[0], &values[1]);
	// Must come before the other assignments, since LinearLimit reads the fields they overwrite. A
	// blend begun in the middle of another so continues from the limit in force without a jump.
	m_linearLimitStart = LinearLimit();
	m_linearLimitStartTime = CurrentTime();
	m_linearLimit = values[0];
	m_linearLimitTime = values[1];
}

MotionResult CTriggerQPhysicsMotion::Simulate(IPhysicsMotionController *, IPhysicsObject *pObject, float deltaTime,
											  Vector &linear, AngularImpulse &angular)
{
	if (m_bDisabled)
		return MOTION_RESULT_NONE;
	linear = Vector(0.0f, 0.0f, 0.0f);
	angular = AngularImpulse(0.0f, 0.0f, 0.0f);
	// The world's gravity still acts on the object, so only the difference is added. A scale of
	// 0.25 under a gravity of 800 adds 600 upward and leaves a pull of 200.
	if (m_gravityScale != 1.0f)
		linear.z -= (m_gravityScale - 1.0f) * sv_gravity.GetFloat();
	if (m_linearForce != 0.0f)
	{
		Vector direction;
		AnglesToForward(QAngle(m_linearForceAngles.x, m_linearForceAngles.y, 0.0f), direction);
		linear += direction * m_linearForce;
	}
	// Read once per call, so the test and the change below work with the same value of a running
	// blend.
	const float limit = LinearLimit();
	// The changes below are rates over the step: a step of no time gives none.
	if (!ChangesVelocity(limit) || deltaTime <= 0.0f)
		return MOTION_RESULT_WORLD_ACCELERATION;

	Vector velocity;
	AngularImpulse angularVelocity;
	pObject->GetVelocity(&velocity, &angularVelocity);
	// The velocity handed over includes what the volume's gravity change and force add in this
	// step, so the limit and the drag also count that gain.
	AddLinearChange(*this, *pObject, velocity + linear * deltaTime, limit, deltaTime, linear);
	// A body that does not turn is given no turning.
	if (angularVelocity != AngularImpulse(0.0f, 0.0f, 0.0f))
		AddAngularChange(*this, *pObject, angularVelocity, deltaTime, angular);
	return MOTION_RESULT_WORLD_ACCELERATION;
}
