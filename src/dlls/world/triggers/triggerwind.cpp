/*
 * Drives a wind whose speed and yaw wander around base values. Touches attach physics objects, but
 * not players, to a motion controller handled by m_WindCallback, and WindThink writes the present
 * yaw and speed into that callback. Through m_bSwitch the think goes round in phases: pick
 * targets, step toward them, hold, then pick again.
 */
#include "dlls/world/triggers/triggerwind.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "interfaces/iqphysics.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr float WIND_THINK_INTERVAL = 0.1f;
// The largest change of speed and of direction in one think.
constexpr int WIND_STEP = 5;

// The base moved by a random amount within the noise either way, held within
// the int range (a level may give either as any int).
int NoiseAround(int base, int noise)
{
	// INT_MIN has no positive counterpart in an int, so it is raised to -INT_MAX before the
	// negation below.
	const int bound = std::max(noise, -INT_MAX);
	return SaturatedSum(base, EngineRandomInt(-bound, bound));
}

// How far apart two ints lie, however far that is.
long long Gap(int a, int b)
{
	// Widened before subtracting, since the gap between INT_MIN and INT_MAX does not fit an int.
	return std::llabs(static_cast<long long>(a) - b);
}
} // namespace

ENTITY_FACTORY(trigger_wind, CTriggerWind);

DATADESC_BEGIN(CTriggerWind)
	DATADESC_KEY(m_nSpeedBase, FIELD_INTEGER, "Speed"),
	DATADESC_KEY(m_nSpeedNoise, FIELD_INTEGER, "SpeedNoise"),
	DATADESC_MEMBER(m_nSpeedCurrent, FIELD_INTEGER),
	DATADESC_MEMBER(m_nSpeedTarget, FIELD_INTEGER),
	DATADESC_MEMBER(m_nDirBase, FIELD_INTEGER),
	DATADESC_KEY(m_nDirNoise, FIELD_INTEGER, "DirectionNoise"),
	DATADESC_MEMBER(m_nDirCurrent, FIELD_INTEGER),
	DATADESC_MEMBER(m_nDirTarget, FIELD_INTEGER),
	DATADESC_KEY(m_nHoldBase, FIELD_INTEGER, "HoldTime"),
	DATADESC_KEY(m_nHoldNoise, FIELD_INTEGER, "HoldNoise"),
	DATADESC_MEMBER(m_bSwitch, FIELD_BOOLEAN),
	DATADESC_CUSTOM(m_pWindController, GetPhysObjSaveRestoreOps(PHYSSAVE_MOTION_CONTROLLER)),
	DATADESC_EMBEDDED(m_WindCallback),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetSpeed", InputSetSpeed),
	DATADESC_THINK(WindThink),
DATADESC_END(CTriggerWind)

void CTriggerWind::Spawn()
{
	// Makes the first think pick targets before anything approaches them.
	m_bSwitch = true;
	// Whole degrees of the yaw, within one turn.
	m_nDirBase = FloatToIntTruncated(std::fmod(GetLocalAngles().y, 360.0f));
	BaseClass::Spawn();
	m_nDirCurrent = m_nDirBase;
	m_nSpeedCurrent = m_nSpeedBase;
	// A think context of its own keeps the wind's schedule apart from the entity's main think.
	SetThink(&CTriggerWind::WindThink, CurrentTime(), THINK_CONTEXT);
}

bool CTriggerWind::CreatePhysics()
{
	if (!BaseClass::CreatePhysics())
		return false;
	if (physenv && !m_pWindController)
		m_pWindController = physenv->CreateMotionController(&m_WindCallback);
	return true;
}

void CTriggerWind::UpdateOnRemove()
{
	if (m_pWindController && physenv)
		physenv->DestroyMotionController(m_pWindController);
	m_pWindController = nullptr;
	BaseClass::UpdateOnRemove();
}

void CTriggerWind::OnRestore()
{
	BaseClass::OnRestore();
	// The callback is embedded in this entity, so a restored controller needs its present address.
	if (m_pWindController)
		m_pWindController->SetEventHandler(&m_WindCallback);
}

void CTriggerWind::StartTouch(CBaseEntity *pOther)
{
	if (!PassesTriggerFilters(pOther) || pOther->IsPlayer())
		return;
	IPhysicsObject *pObject = pOther->GetPhysicsObject();
	if (!pObject || !m_pWindController)
		return;
	m_pWindController->AttachObject(pObject, true);
	// A sleeping object is not simulated and would not feel the wind.
	pObject->Wake();
}

void CTriggerWind::EndTouch(CBaseEntity *pOther)
{
	if (!PassesTriggerFilters(pOther) || pOther->IsPlayer())
		return;
	IPhysicsObject *pObject = pOther->GetPhysicsObject();
	if (pObject && m_pWindController)
		m_pWindController->DetachObject(pObject);
}

void CTriggerWind::InputSetSpeed(inputparams_t &params)
{
	m_nSpeedBase = params.value.Int();
	// Has the next think pick targets around the new base, which cuts an approach short; a hold
	// already running is still waited out.
	m_bSwitch = true;
}

void CTriggerWind::PickTargets()
{
	m_nSpeedTarget = NoiseAround(m_nSpeedBase, m_nSpeedNoise);
	// Wrapped into one turn, so a base of 350 with noise of 20 can end up just past 0.
	m_nDirTarget = static_cast<int>(AngleMod(static_cast<float>(NoiseAround(m_nDirBase, m_nDirNoise))));
}

bool CTriggerWind::ApproachTargets()
{
	bool bSpeedSettled = true;
	// A gap of one step or less counts as settled. From 10 toward 22 the speed goes to 15 and 20,
	// and WindThink closes the last 2 once the direction has settled too.
	if (Gap(m_nSpeedTarget, m_nSpeedCurrent) > WIND_STEP)
	{
		m_nSpeedCurrent += m_nSpeedTarget > m_nSpeedCurrent ? WIND_STEP : -WIND_STEP;
		bSpeedSettled = false;
	}
	if (Gap(m_nDirTarget, m_nDirCurrent) > WIND_STEP)
	{
		// Turns the shorter way round: from 350 toward 10 it climbs through 0, although the plain
		// gap is 340.
		m_nDirCurrent = static_cast<int>(ApproachAngle(static_cast<float>(m_nDirTarget),
													   static_cast<float>(m_nDirCurrent), static_cast<float>(WIND_STEP)));
		return false;
	}
	return bSpeedSettled;
}

void CTriggerWind::WindThink()
{
	// The regular interval is set first; the hold below replaces it when both targets are reached.
	SetNextThink(CurrentTime() + WIND_THINK_INTERVAL, THINK_CONTEXT);
	if (m_bSwitch)
	{
		m_bSwitch = false;
		PickTargets();
	}
	else if (ApproachTargets())
	{
		m_nSpeedCurrent = m_nSpeedTarget;
		// A hold of 5 with noise of 2 puts the next think 3 to 7 seconds ahead.
		SetNextThink(CurrentTime() + static_cast<float>(m_nHoldBase) +
						 EngineRandomFloat(-static_cast<float>(m_nHoldNoise), static_cast<float>(m_nHoldNoise)),
					 THINK_CONTEXT);
		m_bSwitch = true;
	}
	// Objects that have come to rest must be woken to be moved again; in still air they are left
	// to sleep.
	if (m_nSpeedCurrent != 0 && m_pWindController)
		m_pWindController->WakeObjects();
	m_WindCallback.m_nWindYaw = m_nDirCurrent;
	// Disabling only hands over a speed of 0. The wandering goes on underneath, so once enabled
	// the wind resumes from its current speed at the next think.
	m_WindCallback.m_flWindSpeed = m_bDisabled ? 0.0f : static_cast<float>(m_nSpeedCurrent);
}

int CTriggerWind::DrawDebugTextOverlays()
{
	// Continues below the base's lines and returns the next free one for a further caller.
	int line = BaseClass::DrawDebugTextOverlays();
	if (m_debugOverlays & OVERLAY_TEXT_BIT)
	{
		char text[64];
		std::snprintf(text, sizeof(text), "Dir: %i (%i)", m_nDirCurrent, m_nDirTarget);
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
		std::snprintf(text, sizeof(text), "Speed: %i (%i)", m_nSpeedCurrent, m_nSpeedTarget);
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	return line;
}
