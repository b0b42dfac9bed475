/*
 * Spins a brush about one axis and keeps its running sound in step with the speed. Inputs, uses
 * and the start-on think all lead to ChangeTargetSpeed, which stores a signed target and picks a
 * move-done function; that function steps the speed through ApplySpeed until RotateMove takes
 * over. ApplySpeed is where the angular velocity is written, so speed, velocity and sound change
 * together. Stopping at the start angles is a mode, m_bStopAtStartPos: it shortens the move
 * interval and makes ApplySpeed follow the angle left until StopAtStartAngles ends it.
 */
#include "dlls/world/funcrotating.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/brushsound.h"
#include "game_shared/soundchannels.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr float DEFAULT_MAX_ANGULAR_SPEED = 100.0f;
// Both steps are fractions of the full speed, scaled again by m_flFanFriction. At full speed 100
// and friction 1 a step adds 20 or takes off 10, so speeding up from rest takes five steps and
// slowing to rest takes ten.
constexpr float SPIN_UP_STEP = 0.2f;
constexpr float SPIN_DOWN_STEP = 0.1f;
// Steady rotation has nothing to recompute, so RotateMove only renews its move time this rarely.
constexpr float STEADY_INTERVAL = 10.0f;
// Short, because the turn made in one interval decides how far from the start angles the final
// snap may happen: at 100 degrees per second it is 1.5 degrees.
constexpr float STOPPING_INTERVAL = 0.015f;
constexpr float MOVE_INTERVAL = 0.1f;
constexpr float START_ON_DELAY = 0.2f;
constexpr float RESTORED_SPIN_UP_DELAY = 1.5f;
// Below this speed a rotator stopping at its start angles slows with the distance left.
constexpr float STOPPING_SLOW_SPEED = 100.0f;
constexpr float STOPPING_LAST_SPEED = 25.0f;
// A floor for the approach: with the speed equal to the degrees left, the last few degrees would
// otherwise take ever longer.
constexpr float STOPPING_MIN_SPEED = 20.0f;
constexpr float STOPPING_NEAR_ANGLE = 90.0f;
constexpr float RUNNING_SOUND_START_VOLUME = 0.01f;
constexpr int RUNNING_SOUND_START_PITCH = 30;

// The angle reduced to [0, 360) in steps of a 16-bit angle.
float AngleMod16(float angle)
{
	// Converting a NaN or an infinity to an integer below would be undefined.
	if (!std::isfinite(angle))
		return 0.0f;
	// The remainder is taken before the integer conversion, so even a huge angle fits in an
	// int32_t.
	const double steps = std::fmod(static_cast<double>(angle) * (65536.0 / 360.0), 65536.0);
	// The mask wraps negative steps into the positive range: -90 degrees is about -16384 steps,
	// which becomes 49152, or 270 degrees.
	const auto bits = static_cast<uint16_t>(static_cast<int32_t>(steps) & 0xFFFF);
	return static_cast<float>(bits * (360.0 / 65536.0));
}

// A direction factor that is never 0: zero counts as negative.
float SignOf(float value)
{
	return value > 0.0f ? 1.0f : -1.0f;
}

// The full speed's size, or the default for one that is 0 or no finite number.
float UsableMaxSpeed(float maxSpeed)
{
	// The sign is dropped, so -50 becomes 50. ApplySpeed clamps between minus and plus this value,
	// which needs a lower bound no greater than the upper one.
	const float size = std::fabs(maxSpeed);
	return size == 0.0f || !std::isfinite(size) ? DEFAULT_MAX_ANGULAR_SPEED : size;
}
} // namespace

ENTITY_FACTORY(func_rotating, CFuncRotating);

DATADESC_BEGIN(CFuncRotating)
	DATADESC_MEMBER(m_vecMoveAng, FIELD_VECTOR),
	DATADESC_MEMBER(m_flFanFriction, FIELD_FLOAT),
	DATADESC_MEMBER(m_flAttenuation, FIELD_FLOAT),
	DATADESC_MEMBER(m_flVolume, FIELD_FLOAT),
	DATADESC_MEMBER(m_flTargetSpeed, FIELD_FLOAT),
	DATADESC_KEY(m_flMaxSpeed, FIELD_FLOAT, "maxspeed"),
	DATADESC_KEY(m_flBlockDamage, FIELD_FLOAT, "dmg"),
	DATADESC_KEY(m_NoiseRunning, FIELD_SOUNDNAME, "message"),
	DATADESC_MEMBER(m_bReversed, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_angStart, FIELD_VECTOR),
	DATADESC_MEMBER(m_bStopAtStartPos, FIELD_BOOLEAN),
	DATADESC_KEY(m_bSolidBsp, FIELD_BOOLEAN, "solidbsp"),
	DATADESC_FUNCTION(SpinUpMove),
	DATADESC_FUNCTION(SpinDownMove),
	DATADESC_FUNCTION(ReverseMove),
	DATADESC_FUNCTION(RotateMove),
	DATADESC_CONTACT(HurtTouch),
	DATADESC_USE(RotatingUse),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpeed", InputSetSpeed),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Start", InputStart),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Stop", InputStop),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Reverse", InputReverse),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartForward", InputStartForward),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartBackward", InputStartBackward),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopAtStartPos", InputStopAtStartPos),
DATADESC_END(CFuncRotating)

bool CFuncRotating::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "fanfriction") == 0)
	{
		// The key is a percentage: "50" gives 0.5. Text that is no number reads as 0 and so
		// becomes 1, as a plain 0 does.
		m_flFanFriction = static_cast<float>(std::atof(pszValue)) * 0.01f;
		if (m_flFanFriction == 0.0f)
			m_flFanFriction = 1.0f;
	}
	else if (Q_stricmp(pszKeyName, "Volume") == 0)
	{
		// The key runs from 0 to 10: "5" gives 0.5 and anything above 10 gives 1. A negative value
		// is clamped to 0 first and therefore ends as full volume.
		m_flVolume = std::clamp(static_cast<float>(std::atof(pszValue)) * 0.1f, 0.0f, 1.0f);
		if (m_flVolume == 0.0f)
			m_flVolume = 1.0f;
	}
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

void CFuncRotating::Spawn()
{
	// Still 0 here when the level gave no "Volume" key; the friction below is treated the same
	// way.
	if (m_flVolume == 0.0f)
		m_flVolume = 1.0f;
	if (HasSpawnFlags(kRotatingFlagSmallRadius))
		m_flAttenuation = 2.0f;
	else if (HasSpawnFlags(kRotatingFlagMediumRadius))
		m_flAttenuation = 1.25f;
	else
		m_flAttenuation = 0.8f;
	if (m_flFanFriction == 0.0f)
		m_flFanFriction = 1.0f;

	// Exactly one component ends up nonzero, 1 or -1, which AxisIndex and AxisSpeed build on. With
	// both axis bits set, z wins.
	if (HasSpawnFlags(kRotatingFlagZAxis))
		m_vecMoveAng = Vector(0, 0, 1);
	else if (HasSpawnFlags(kRotatingFlagXAxis))
		m_vecMoveAng = Vector(1, 0, 0);
	else
		m_vecMoveAng = Vector(0, 1, 0);
	if (HasSpawnFlags(kRotatingFlagBackwards))
		m_vecMoveAng = m_vecMoveAng * -1.0f;

	SetSolid(SOLIDTYPE_PHYSICS);
	// Must be settled before CreatePhysics below, which reads this flag to decide whether to make
	// a shadow.
	if (HasSpawnFlags(kRotatingFlagNotSolid))
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	else
		CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_PUSH);
	SetModel(STRING(GetModelName()));

	m_pfnUse = static_cast<USEPTR>(&CFuncRotating::RotatingUse);
	m_flMaxSpeed = UsableMaxSpeed(m_flMaxSpeed);

	if (HasSpawnFlags(kRotatingFlagStartOn))
	{
		// By the time the toggle comes the speed is still 0, so RotatingUse takes it as a request
		// for full speed.
		SetThink(&CBaseEntity::SUB_CallUseToggle);
		SetNextThink(CurrentTime() + START_ON_DELAY);
	}
	if (HasSpawnFlags(kRotatingFlagHurt))
		m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CFuncRotating::HurtTouch);

	m_flSpeed = 0.0f;
	Precache();
	CreatePhysics();
	// The angles the level placed the brush at; DistanceToStart measures from them and
	// StopAtStartAngles returns to them.
	const QAngle &angles = GetLocalAngles();
	m_angStart = Vector(angles.x, angles.y, angles.z);
	// Changed only after CreatePhysics, so the shadow is made while the solid type is still
	// SOLIDTYPE_PHYSICS.
	if (m_bSolidBsp)
		SetSolid(SOLIDTYPE_BRUSH);
}

void CFuncRotating::OnRestore()
{
	BaseClass::OnRestore();
	m_flMaxSpeed = UsableMaxSpeed(m_flMaxSpeed);
}

void CFuncRotating::Precache()
{
	if (m_NoiseRunning == STRING_NONE)
		m_NoiseRunning = AllocPooledString("DoorSound.Null");
	PrecacheScriptSound(STRING(m_NoiseRunning));
	// An entity already turning at precache gets a move-done function again, and SpinUpMove then
	// carries it on towards m_flTargetSpeed.
	if (GetLocalAngularVelocity() != QAngle(0, 0, 0))
	{
		SetMoveDone(&CFuncRotating::SpinUpMove);
		SetMoveDoneTime(RESTORED_SPIN_UP_DELAY);
	}
}

void CFuncRotating::SetMoveDone(void (CFuncRotating::*pfnMoveDone)())
{
	// The cast to a base member pointer is valid because the function is only called on this
	// object, which is a CFuncRotating.
	m_pfnMoveDone = static_cast<BASEPTR>(pfnMoveDone);
}

float CFuncRotating::MoveInterval() const
{
	return m_bStopAtStartPos ? STOPPING_INTERVAL : MOVE_INTERVAL;
}

int CFuncRotating::AxisIndex() const
{
	if (m_vecMoveAng.x != 0.0f)
		return 0;
	return m_vecMoveAng.y != 0.0f ? 1 : 2;
}

float CFuncRotating::AxisSpeed(float speed) const
{
	return speed * m_vecMoveAng[AxisIndex()];
}

float CFuncRotating::DistanceToStart() const
{
	const QAngle &angles = GetLocalAngles();
	const float current[3] = {angles.x, angles.y, angles.z};
	// The wrapped difference is 0 to 360 whichever way the brush turned, and the next line takes
	// the shorter way round. At 10 degrees with a start of 350, the difference of -340 wraps to
	// about 20; a difference of 350 gives 10.
	const float distance = AngleMod16(current[AxisIndex()] - m_angStart[AxisIndex()]);
	return distance > 180.0f ? 360.0f - distance : distance;
}

void CFuncRotating::StopAtStartAngles()
{
	// Cleared before ApplySpeed, which would otherwise enter its stopping branch and call back
	// here. It also makes MoveInterval return the normal interval.
	m_bStopAtStartPos = false;
	SetLocalAngles(QAngle(m_angStart.x, m_angStart.y, m_angStart.z));
	m_flTargetSpeed = 0.0f;
	ApplySpeed(0.0f);
	SetMoveDone(&CFuncRotating::RotateMove);
	SetMoveDoneTime(MoveInterval());
}

void CFuncRotating::ChangeTargetSpeed(float speed)
{
	// The sign of the argument is ignored and m_bReversed alone sets the direction. Callers
	// therefore update that flag first and may pass a signed current speed.
	float target = std::fabs(speed);
	if (m_bReversed)
		target = -target;
	m_flTargetSpeed = target;

	// Without the flag the target is applied at once. With it, a change of direction must first
	// slow to 0, so going from 60 to -60 picks ReverseMove, while 60 to 100 picks SpinUpMove and
	// 60 to 0 picks SpinDownMove.
	if (!HasSpawnFlags(kRotatingFlagAccelDecel))
	{
		ApplySpeed(target);
		SetMoveDone(&CFuncRotating::RotateMove);
	}
	else if ((m_flSpeed > 0.0f && target < 0.0f) || (m_flSpeed < 0.0f && target > 0.0f))
		SetMoveDone(&CFuncRotating::ReverseMove);
	else if (std::fabs(m_flSpeed) < std::fabs(target))
		SetMoveDone(&CFuncRotating::SpinUpMove);
	else if (std::fabs(m_flSpeed) > std::fabs(target))
		SetMoveDone(&CFuncRotating::SpinDownMove);
	else
		SetMoveDone(&CFuncRotating::RotateMove);
	SetMoveDoneTime(MoveInterval());
}

void CFuncRotating::ApplySpeed(float speed)
{
	// A speed that is not a number (from a broken friction or input value) stops it.
	if (!std::isfinite(speed))
		speed = 0.0f;
	// Needed after m_flSpeed is overwritten: the sound code compares old with new, and the
	// stopping branch takes its direction from it.
	const float previous = m_flSpeed;
	m_flSpeed = std::clamp(speed, -m_flMaxSpeed, m_flMaxSpeed);

	if (m_bStopAtStartPos && speed < STOPPING_SLOW_SPEED)
	{
		const float distance = DistanceToStart();
		if (speed <= STOPPING_LAST_SPEED && distance < 1.0f)
		{
			// The stop goes from the speed it had, so a running sound ends.
			m_flSpeed = previous;
			StopAtStartAngles();
			// The nested ApplySpeed(0) has already set the velocity and ended the sound, so
			// nothing below may run on the old speed.
			return;
		}
		// Within 90 degrees the speed equals the degrees left, but at least 20: 60 left gives 60,
		// 10 left gives 20. Further away the brush keeps its speed, so that it still reaches the
		// start.
		if (distance <= STOPPING_NEAR_ANGLE)
			m_flSpeed = std::max(distance, STOPPING_MIN_SPEED) * SignOf(previous);
		else
			m_flSpeed = previous;
	}

	UpdateSoundForSpeedChange(previous);
	SetLocalAngularVelocity(QAngle(m_vecMoveAng.x * m_flSpeed, m_vecMoveAng.y * m_flSpeed, m_vecMoveAng.z * m_flSpeed));
}

bool CFuncRotating::CreatePhysics()
{
	if (!CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
		PhysicsInitShadow(false, false);
	return true;
}

void CFuncRotating::UpdateSoundForSpeedChange(float previous)
{
	// A sound already playing is adjusted while the brush turns and stopped when the speed reaches
	// 0.
	if (previous != 0.0f)
	{
		if (m_flSpeed != 0.0f)
			UpdateRunningSound();
		else
			StopBrushSound(this, m_NoiseRunning, CHAN_STATIC);
		return;
	}
	if (m_flSpeed != 0.0f)
	{
		// The sound starts almost silent at a low pitch; the update at the end then brings it to
		// the values for the new speed.
		BrushSound_t start;
		start.m_nChannel = CHAN_STATIC;
		start.m_flVolume = RUNNING_SOUND_START_VOLUME;
		start.m_nPitch = RUNNING_SOUND_START_PITCH;
		start.m_nSoundLevel = RunningSoundParams().m_nSoundLevel;
		start.m_flAttenuation = m_flAttenuation;
		start.m_bReliable = true;
		EmitBrushSound(this, m_NoiseRunning, start);
	}
	UpdateRunningSound();
}

void CFuncRotating::UpdateRunningSound()
{
	const RotatingSoundParams_t params = RunningSoundParams();
	BrushSound_t how;
	how.m_nChannel = CHAN_STATIC;
	how.m_flVolume = params.m_flVolume;
	how.m_nPitch = params.m_nPitch;
	how.m_nSoundLevel = params.m_nSoundLevel;
	// These flags change the sound already playing on the channel instead of starting it again.
	how.m_nFlags = SND_CHANGE_VOL | SND_CHANGE_PITCH;
	how.m_flAttenuation = m_flAttenuation;
	how.m_bReliable = true;
	EmitBrushSound(this, m_NoiseRunning, how);
}

RotatingSoundParams_t CFuncRotating::RunningSoundParams() const
{
	// The guard avoids dividing by zero. Half speed gives a fraction of 0.5, hence half of
	// m_flVolume and a pitch of 65.
	const float fraction = m_flMaxSpeed > 0.0f ? std::fabs(m_flSpeed) / m_flMaxSpeed : 0.0f;
	RotatingSoundParams_t params;
	params.m_flVolume = std::clamp(fraction * m_flVolume, 0.0f, 1.0f);
	params.m_nPitch = FloatToIntTruncated(std::clamp(30.0f + 70.0f * fraction, 0.0f, 255.0f));
	// Full speed works out at 100 and is sent as 99.
	if (params.m_nPitch == 100)
		params.m_nPitch = 99;
	// Attenuation 0.8 gives level 75, 1.25 gives 66 and 2.0 gives 60; the test avoids dividing by
	// zero.
	params.m_nSoundLevel = m_flAttenuation != 0.0f ? FloatToIntTruncated(20.0f / m_flAttenuation + 50.0f) : 0;
	return params;
}

void CFuncRotating::SpinUpMove()
{
	// Works on the speed's size; the target's sign is put back when the step is applied.
	const float next = std::fabs(m_flSpeed) + m_flMaxSpeed * m_flFanFriction * SPIN_UP_STEP;
	if (std::fabs(m_flTargetSpeed) <= next)
	{
		ApplySpeed(m_flTargetSpeed);
		// While stopping at the start angles the handler stays in place, because ApplySpeed may
		// have chosen a speed other than the target.
		if (!m_bStopAtStartPos)
		{
			SetMoveDone(&CFuncRotating::RotateMove);
			RotateMove();
		}
	}
	else
		ApplySpeed(next * SignOf(m_flTargetSpeed));
	SetMoveDoneTime(MoveInterval());
}

bool CFuncRotating::FrictionStep(float goal)
{
	// Never goes below 0, so a large friction cannot push the brush into turning the other way.
	const float next = std::max(std::fabs(m_flSpeed) - m_flMaxSpeed * m_flFanFriction * SPIN_DOWN_STEP, 0.0f);
	if (std::fabs(goal) < next)
	{
		ApplySpeed(next * SignOf(m_flSpeed));
		return false;
	}
	ApplySpeed(goal);
	return !m_bStopAtStartPos;
}

void CFuncRotating::SpinDownMove()
{
	if (FrictionStep(m_flTargetSpeed))
	{
		SetMoveDone(&CFuncRotating::RotateMove);
		RotateMove();
	}
	else
		SetMoveDoneTime(MoveInterval());
}

void CFuncRotating::ReverseMove()
{
	// Once at rest, the same target is chosen again. From speed 0 it no longer counts as a
	// reversal, so ChangeTargetSpeed now picks SpinUpMove.
	if (FrictionStep(0.0f))
		ChangeTargetSpeed(m_flTargetSpeed);
	else
		SetMoveDoneTime(MoveInterval());
}

void CFuncRotating::RotateMove()
{
	SetMoveDoneTime(STEADY_INTERVAL);
	if (!m_bStopAtStartPos)
		return;
	SetMoveDoneTime(STOPPING_INTERVAL);
	const QAngle angVelocity = GetLocalAngularVelocity();
	const float axisVelocity[3] = {angVelocity.x, angVelocity.y, angVelocity.z};
	// If the next interval would carry the brush past its start, it is put there now. At 100
	// degrees per second that happens with less than 1.5 degrees left.
	if (std::fabs(axisVelocity[AxisIndex()]) * STOPPING_INTERVAL > DistanceToStart())
		StopAtStartAngles();
}

void CFuncRotating::HurtTouch(CBaseEntity *pOther)
{
	if (!pOther || pOther->m_takedamage == 0)
		return;
	const QAngle angVelocity = GetLocalAngularVelocity();
	// A tenth of the turning speed: 100 degrees per second deals 10. The result is stored, so
	// Blocked deals the same amount from then on.
	m_flBlockDamage = Vector(angVelocity.x, angVelocity.y, angVelocity.z).Length() / 10.0f;
	pOther->TakeDamage(CTakeDamageInfo(this, this, m_flBlockDamage, DMG_CRUSH));
	Vector direction = pOther->GetAbsOrigin() - WorldSpaceCenter();
	const float length = direction.Length();
	// With both centres at the same point there is no direction to scale, and the velocity set
	// below is zero.
	if (length > 0.0f)
		direction = direction * (1.0f / length);
	pOther->SetAbsVelocity(direction * m_flBlockDamage);
}

void CFuncRotating::Blocked(CBaseEntity *pOther)
{
	if (pOther)
		pOther->TakeDamage(CTakeDamageInfo(this, this, m_flBlockDamage, DMG_CRUSH));
}

void CFuncRotating::RotatingUse(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	// Judged by the current speed, not the target: a brush still slowing down counts as turning
	// and is told to stop again.
	ChangeTargetSpeed(m_flSpeed == 0.0f ? m_flMaxSpeed : 0.0f);
}

void CFuncRotating::InputSetSpeed(inputparams_t &params)
{
	const float value = params.value.Float();
	m_bStopAtStartPos = false;
	// The input is a signed fraction of the full speed. With a full speed of 100, -0.25 gives a
	// target of -25, and sizes above 1 count as 1.
	m_bReversed = value < 0.0f;
	ChangeTargetSpeed(m_flMaxSpeed * std::min(std::fabs(value), 1.0f));
}

void CFuncRotating::InputStart(inputparams_t &)
{
	m_bStopAtStartPos = false;
	ChangeTargetSpeed(m_flMaxSpeed);
}

void CFuncRotating::InputStop(inputparams_t &)
{
	m_bStopAtStartPos = false;
	ChangeTargetSpeed(0.0f);
}

void CFuncRotating::InputToggle(inputparams_t &)
{
	ChangeTargetSpeed(m_flSpeed > 0.0f ? 0.0f : m_flMaxSpeed);
}

void CFuncRotating::InputReverse(inputparams_t &)
{
	m_bStopAtStartPos = false;
	m_bReversed = !m_bReversed;
	// The current speed is passed, so the brush ends up turning as fast the other way, and one at
	// rest stays at rest.
	ChangeTargetSpeed(m_flSpeed);
}

void CFuncRotating::InputStartForward(inputparams_t &)
{
	m_bReversed = false;
	ChangeTargetSpeed(m_flMaxSpeed);
}

void CFuncRotating::InputStartBackward(inputparams_t &)
{
	m_bStopAtStartPos = false;
	m_bReversed = true;
	ChangeTargetSpeed(m_flMaxSpeed);
}

void CFuncRotating::InputStopAtStartPos(inputparams_t &)
{
	// Set before ChangeTargetSpeed, because ApplySpeed and MoveInterval both read it during that
	// call.
	m_bStopAtStartPos = true;
	ChangeTargetSpeed(0.0f);
	SetMoveDoneTime(STOPPING_INTERVAL);
}

int CFuncRotating::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	snprintf(text, sizeof(text), "Speed cur (target): %3.2f (%3.2f)", AxisSpeed(m_flSpeed), AxisSpeed(m_flTargetSpeed));
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}
