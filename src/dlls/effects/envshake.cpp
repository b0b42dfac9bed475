/*
 * Turns each input into a shake command and hands it to the screen shake and, by spawn flag, to
 * the ropes and the physics objects. The physics part keeps its state here: a start attaches
 * nearby objects to a motion controller, and the think then rewrites the force in the callback
 * that the controller was given, until the duration is over. The controller is made on the first
 * physics command and reused afterwards.
 */
#include "dlls/effects/envshake.h"

#include "dlls/effects/ropes/ropekeyframe.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/screeneffects.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum0/dbg.h"

#include <cmath>
#include <vector>

namespace
{
void EnvShakeDetachAll(IPhysicsMotionController *pController)
{
	// The list is copied first, because detaching changes the controller's own list.
	std::vector<IPhysicsObject *> objects(static_cast<size_t>(pController->CountObjects()));
	pController->GetObjects(objects.data());
	for (IPhysicsObject *pObject : objects)
		pController->DetachObject(pObject);
}
} // namespace

ENTITY_FACTORY(env_shake, CEnvShake);

DATADESC_BEGIN(CEnvShake)
	DATADESC_KEY(m_Amplitude, FIELD_FLOAT, "amplitude"),
	DATADESC_KEY(m_Frequency, FIELD_FLOAT, "frequency"),
	DATADESC_KEY(m_Duration, FIELD_FLOAT, "duration"),
	DATADESC_KEY(m_Radius, FIELD_FLOAT, "radius"),
	DATADESC_MEMBER(m_stopTime, FIELD_TIME),
	DATADESC_MEMBER(m_nextShake, FIELD_TIME),
	DATADESC_MEMBER(m_currentAmp, FIELD_FLOAT),
	DATADESC_MEMBER(m_maxForce, FIELD_VECTOR),
	DATADESC_CUSTOM(m_pShakeController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_EMBEDDED(m_shakeCallback),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartShake", InputStartShake),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopShake", InputStopShake),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Amplitude", InputAmplitude),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Frequency", InputFrequency),
DATADESC_END(CEnvShake)

CEnvShake::~CEnvShake()
{
	if (m_pShakeController && physenv)
		physenv->DestroyMotionController(m_pShakeController);
	m_pShakeController = nullptr;
}

void CEnvShake::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	if (HasSpawnFlags(kShakeFlagEveryone))
		m_Radius = 0.0f;
}

void CEnvShake::OnRestore()
{
	BaseClass::OnRestore();
	// The controller must call back into this newly loaded object, so the handler address is set
	// again.
	if (m_pShakeController)
		m_pShakeController->SetEventHandler(&m_shakeCallback);
}

void CEnvShake::ApplyShake(int command)
{
	UTIL_ScreenShake(GetAbsOrigin(), m_Amplitude, m_Frequency, m_Duration, m_Radius, command,
					 HasSpawnFlags(kShakeFlagInAir));
	if (HasSpawnFlags(kShakeFlagRopes))
		CRopeKeyframe::ShakeRopes(GetAbsOrigin(), m_Radius, m_Frequency);
	if (!HasSpawnFlags(kShakeFlagPhysics))
		return;
	// Every command passes this test, so a Frequency input of 0 also ends a physics shake that is
	// already running.
	if (!HasPhysicsShakeTiming())
	{
		Warning("env_shake %s: a physics shake needs a frequency and a duration above 0; only the screen shakes\n",
				GetDebugName());
		StopPhysicsShake();
		return;
	}
	ApplyPhysicsShake(command);
}

void CEnvShake::ApplyPhysicsShake(int command)
{
	if (!m_pShakeController)
	{
		if (!physenv)
			return;
		m_pShakeController = physenv->CreateMotionController(&m_shakeCallback);
	}
	switch (command)
	{
	case SHAKE_CMD_START:
		StartPhysicsShake();
		break;
	case SHAKE_CMD_STOP:
		// The think is left to run out the duration; with nothing attached, its force moves
		// nothing.
		EnvShakeDetachAll(m_pShakeController);
		break;
	case SHAKE_CMD_AMPLITUDE:
		// Undoes the decay so far; the new strength takes effect when the think next picks a
		// direction.
		m_currentAmp = m_Amplitude;
		m_pShakeController->WakeObjects();
		break;
	case SHAKE_CMD_FREQUENCY:
		m_pShakeController->WakeObjects();
		break;
	default:
		break;
	}
}

void CEnvShake::StartPhysicsShake()
{
	// Zero lies in the past, so the first think picks a direction at once.
	m_nextShake = 0.0f;
	m_stopTime = CurrentTime() + m_Duration;
	// Objects from an earlier start go first, so that none is attached twice.
	EnvShakeDetachAll(m_pShakeController);
	SetNextThink(CurrentTime());
	m_currentAmp = m_Amplitude;

	const float reach = m_Radius > 0.0f ? m_Radius : GLOBAL_PHYSICS_REACH;
	const Vector extent(reach, reach, reach);
	std::vector<CBaseEntity *> list(MAX_PHYSICS_SHAKEN);
	CFlaggedEntitiesEnum enumerator(list.data(), MAX_PHYSICS_SHAKEN, 0);
	// The search covers a cube, so objects near its corners can be taken from up to about 1.73
	// times the reach.
	const int count = UTIL_EntitiesInBox(GetAbsOrigin() - extent, GetAbsOrigin() + extent, &enumerator);
	for (int i = 0; i < count; ++i)
	{
		CBaseEntity *pEntity = list[static_cast<size_t>(i)];
		if (!pEntity || pEntity->GetMoveType() != MOVETYPE_QPHYSICS)
			continue;
		IPhysicsObject *pObject = pEntity->GetPhysicsObject();
		if (!pObject || !pObject->IsMoveable())
			continue;
		m_pShakeController->AttachObject(pObject, true);
		pObject->Wake();
	}
}

void CEnvShake::StopPhysicsShake()
{
	if (m_pShakeController)
		EnvShakeDetachAll(m_pShakeController);
	SetNextThink(NEVER_THINK_TIME);
}

void CEnvShake::PhysicsShakeThink()
{
	if (!HasPhysicsShakeTiming())
	{
		Warning("env_shake %s: a physics shake needs a frequency and a duration above 0; it stops\n",
				GetDebugName());
		StopPhysicsShake();
		return;
	}
	const float now = CurrentTime();
	// A new push is picked about once per 1 / frequency seconds, 0.2 s at frequency 5. The fixed 4
	// against at most 1 sideways on each axis keeps it mostly vertical.
	if (now > m_nextShake)
	{
		m_nextShake = now + 1.0f / m_Frequency;
		Vector direction(EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f), 4.0f);
		VectorNormalize(direction);
		m_maxForce = direction * m_currentAmp * 10.0f;
	}
	// The share of time left, from 1 down to 0. One second into a 4-second shake it is 0.75, so
	// the force is scaled by 0.75 × 0.75 = 0.5625. Dividing by it inside the sine also makes the
	// swing faster towards the end, and the test below avoids a division by zero at the exact stop
	// time.
	const float fraction = (m_stopTime - now) / m_Duration;
	if (fraction < 0.0f)
	{
		StopPhysicsShake();
		return;
	}
	const float wave = fraction > 0.0f ? std::sin(now * m_Frequency / fraction) : 0.0f;
	m_shakeCallback.m_force = m_maxForce * wave * fraction * fraction;
	// At duration 4 and frequency 2.5, a frame of 0.1 s takes off 1 percent.
	m_currentAmp -= m_currentAmp * FrameTime() / (m_Duration * m_Frequency);
	SetNextThink(now);
}

void CEnvShake::InputStartShake(inputparams_t &)
{
	ApplyShake(SHAKE_CMD_START);
}

void CEnvShake::InputStopShake(inputparams_t &)
{
	ApplyShake(SHAKE_CMD_STOP);
}

void CEnvShake::InputAmplitude(inputparams_t &params)
{
	m_Amplitude = params.value.Float();
	ApplyShake(SHAKE_CMD_AMPLITUDE);
}

void CEnvShake::InputFrequency(inputparams_t &params)
{
	m_Frequency = params.value.Float();
	ApplyShake(SHAKE_CMD_FREQUENCY);
}
