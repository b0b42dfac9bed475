/*
 * Slides a brush between two end positions fixed at spawn. Inputs and set-uses become a target and
 * a speed, and all of them go through SlideTo, which rejects bad values, handles the start sound
 * and begins the move. On arrival MoveDone schedules StopMoveSound and fires an output if the
 * mover is at an end. m_currentSound records which sound was last begun and ties these steps
 * together. For moving water the class also owns a fluid controller, made in CreatePhysics and
 * destroyed in UpdateOnRemove.
 */
#include "dlls/world/funcmovelinear.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/world/brushsound.h"
#include "dlls/world/brushwater.h"
#include "game_shared/soundchannels.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int SF_MOVELINEAR_NOT_SOLID = 0x8;
constexpr float DEFAULT_SPEED = 100.0f;
// A fraction whose point lies closer than this to the origin is where the mover stands.
constexpr float SAME_POSITION = 0.001f;
// A set-use reaches its point in this time.
constexpr float USE_MOVE_TIME = 0.1f;
constexpr float STOP_SOUND_DELAY = 0.1f;

// Water shares its class with the other two entity names, so the class name is what tells it
// apart.
bool IsWaterAnalog(const CBaseEntity *pEntity)
{
	return pEntity->ClassMatches("func_water_analog");
}
} // namespace

ENTITY_FACTORY(func_movelinear, CFuncMoveLinear);
ENTITY_FACTORY(momentary_door, CFuncMoveLinear);
ENTITY_FACTORY(func_water_analog, CFuncMoveLinear);

DATADESC_BEGIN(CFuncMoveLinear)
	DATADESC_KEY(m_vecMoveDir, FIELD_VECTOR, "movedir"),
	DATADESC_KEY(m_soundStart, FIELD_SOUNDNAME, "StartSound"),
	DATADESC_KEY(m_soundStop, FIELD_SOUNDNAME, "StopSound"),
	DATADESC_MEMBER(m_currentSound, FIELD_SOUNDNAME),
	DATADESC_KEY(m_flBlockDamage, FIELD_FLOAT, "BlockDamage"),
	DATADESC_KEY(m_flStartPosition, FIELD_FLOAT, "StartPosition"),
	DATADESC_KEY(m_flMoveDistance, FIELD_FLOAT, "MoveDistance"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Open", InputOpen),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Close", InputClose),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetPosition", InputSetPosition),
	DATADESC_OUTPUT(m_OnFullyOpen, "OnFullyOpen"),
	DATADESC_OUTPUT(m_OnFullyClosed, "OnFullyClosed"),
	DATADESC_FUNCTION(StopMoveSound),
DATADESC_END(CFuncMoveLinear)

void CFuncMoveLinear::Spawn()
{
	// "movedir" arrives as angles and is overwritten with the unit direction they describe, so
	// code after this must not read it as angles.
	const QAngle moveAngles(m_vecMoveDir.x, m_vecMoveDir.y, m_vecMoveDir.z);
	AnglesToForward(moveAngles, m_vecMoveDir);
	SetMoveType(MOVETYPE_PUSH);
	SetModel(STRING(GetModelName()));

	if (m_flSpeed <= 0.0f)
		m_flSpeed = DEFAULT_SPEED;
	// Without a distance the brush travels its own size along the direction, less 2 units and the
	// lip: 128 units deep with a lip of 8 gives 126 - 8 = 118.
	if (m_flMoveDistance <= 0.0f)
		m_flMoveDistance = DotProductAbs(m_vecMoveDir, CollisionProp()->OBBSize() - Vector(2, 2, 2)) - m_flLip;

	const Vector origin = GetAbsOrigin();
	// The placed origin lies m_flStartPosition of the way along the travel. At x = 0, moving along
	// +x with distance 100 and start 0.25, the ends are -25 and 75.
	m_vecPosition1 = origin - m_vecMoveDir * (m_flMoveDistance * m_flStartPosition);
	m_vecPosition2 = m_vecPosition1 + m_vecMoveDir * m_flMoveDistance;
	m_vecFinalDest = origin;

	m_pfnTouch = nullptr;
	Precache();
	SetSolid(SOLIDTYPE_BRUSH);
	// Set before CreatePhysics, which reads the flag to decide whether a shadow is made. Water
	// ignores this spawn flag.
	if (!IsWaterAnalog(this) && HasSpawnFlags(SF_MOVELINEAR_NOT_SOLID))
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	CreatePhysics();
}

void CFuncMoveLinear::Precache()
{
	if (HasText(m_soundStart))
		PrecacheScriptSound(STRING(m_soundStart));
	if (HasText(m_soundStop))
		PrecacheScriptSound(STRING(m_soundStop));
	// No sound counts as begun, so the first slide plays the start sound.
	m_currentSound = STRING_NONE;
}

bool CFuncMoveLinear::CreatePhysics()
{
	if (!IsWaterAnalog(this))
	{
		if (!CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
			PhysicsInitShadow(false, false);
		return true;
	}
	CollisionProp()->AddSolidFlags(SOLIDFLAG_VOLUME_CONTENTS);
	IPhysicsObject *pObject = PhysicsInitShadow(false, false);
	// A repeated call keeps the existing controller instead of making a second one.
	if (!m_pWaterController)
		m_pWaterController = CreateBrushWaterController(this, pObject);
	return true;
}

bool CFuncMoveLinear::ShouldSavePhysics()
{
	return !IsWaterAnalog(this);
}

void CFuncMoveLinear::UpdateOnRemove()
{
	// The controller belongs to the physics environment; if that is already gone, only the pointer
	// is cleared.
	if (m_pWaterController && physenv)
		physenv->DestroyFluidController(m_pWaterController);
	m_pWaterController = nullptr;
	BaseClass::UpdateOnRemove();
}

void CFuncMoveLinear::PlayBodySound(string_t sound)
{
	BrushSound_t how;
	how.m_nChannel = CHAN_BODY;
	EmitBrushSound(this, sound, how);
}

Vector CFuncMoveLinear::PositionAtFraction(float fraction) const
{
	// With ends at x = -25 and 75, 0.5 gives 25 and 1.5 gives 125.
	return m_vecPosition1 + (m_vecPosition2 - m_vecPosition1) * fraction;
}

void CFuncMoveLinear::SlideToFraction(float fraction)
{
	const Vector target = PositionAtFraction(fraction);
	if ((target - GetLocalOrigin()).Length() > SAME_POSITION)
		SlideTo(target, m_flSpeed);
}

void CFuncMoveLinear::SlideTo(const Vector &position, float speed)
{
	// Use arrives here with speed 0 when the mover already stands at its target; returning now
	// also avoids a start sound.
	if (speed == 0.0f)
		return;
	if (!std::isfinite(speed) || !std::isfinite(position.x) || !std::isfinite(position.y) ||
		!std::isfinite(position.z))
	{
		Warning("%s: refusing a slide to (%g %g %g) at speed %g\n", GetDebugName(), position.x, position.y,
				position.z, speed);
		return;
	}
	if (HasText(m_soundStart))
	{
		// While the start sound is still current, as when the target changes in mid slide, it is
		// not emitted a second time.
		if (m_currentSound == m_soundStart)
			StopBrushSound(this, m_soundStop, CHAN_BODY);
		else
		{
			m_currentSound = m_soundStart;
			PlayBodySound(m_soundStart);
		}
	}
	MoveToPosition(position, speed);
	if (m_pWaterController)
	{
		if (IPhysicsObject *pFluid = m_pWaterController->GetFluidObject())
			pFluid->Wake();
	}
	// Drops a StopMoveSound still waiting from the last arrival, which would otherwise cut the
	// sound of this new slide.
	SetThink(nullptr);
}

void CFuncMoveLinear::MoveDone()
{
	// The short delay lets a slide that follows at once cancel the stop and carry on with the
	// start sound. It is scheduled before the base call and the outputs, so that a slide begun by
	// them can still cancel it.
	SetThink(&CFuncMoveLinear::StopMoveSound);
	SetNextThink(CurrentTime() + STOP_SOUND_DELAY);
	BaseClass::MoveDone();

	const Vector &origin = GetAbsOrigin();
	// The comparison is exact, and an arrival in between, such as at fraction 0.5, fires neither
	// output.
	if (origin == m_vecPosition2)
		m_OnFullyOpen.FireOutput(this, this);
	else if (origin == m_vecPosition1)
		m_OnFullyClosed.FireOutput(this, this);
}

void CFuncMoveLinear::StopMoveSound()
{
	if (HasText(m_soundStart) && m_currentSound == m_soundStart)
		StopBrushSound(this, m_soundStart, CHAN_BODY);
	// Making the stop sound current keeps it from being played twice and lets the next SlideTo
	// play the start sound again.
	if (HasText(m_soundStop) && m_currentSound != m_soundStop)
	{
		m_currentSound = m_soundStop;
		PlayBodySound(m_soundStop);
	}
	SetThink(nullptr);
}

void CFuncMoveLinear::Blocked(CBaseEntity *pOther)
{
	// The mover is both inflictor and attacker, and a damage of 0 skips the call altogether.
	if (m_flBlockDamage != 0.0f && pOther)
		pOther->TakeDamage(CTakeDamageInfo(this, this, m_flBlockDamage, DMG_CRUSH));
}

void CFuncMoveLinear::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float value)
{
	if (useType != USEMODE_SET)
		return;
	// A value above 1 is held to the second end, so 1.5 acts as 1.
	const Vector target = PositionAtFraction(std::min(value, 1.0f));
	// The speed follows from the distance, not from m_flSpeed: 50 units away gives 50 / 0.1 = 500.
	SlideTo(target, (target - GetLocalOrigin()).Length() / USE_MOVE_TIME);
}

void CFuncMoveLinear::InputOpen(inputparams_t &)
{
	// At the end already, no slide starts, so neither the sound nor "OnFullyOpen" is repeated.
	if (GetLocalOrigin() != m_vecPosition2)
		SlideTo(m_vecPosition2, m_flSpeed);
}

void CFuncMoveLinear::InputClose(inputparams_t &)
{
	if (GetLocalOrigin() != m_vecPosition1)
		SlideTo(m_vecPosition1, m_flSpeed);
}

void CFuncMoveLinear::InputSetPosition(inputparams_t &params)
{
	SlideToFraction(params.value.Float());
}

int CFuncMoveLinear::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	const float travel = (m_vecPosition1 - m_vecPosition2).Length();
	auto fraction = [&](const Vector &point) {
		// A point 25 units from the first end of a 100 unit travel reads 0.250. The distance has
		// no sign, so a point 25 units before that end reads the same. The test avoids dividing by
		// 0 when both ends coincide.
		return travel > 0.0f ? (m_vecPosition1 - point).Length() / travel : 0.0f;
	};
	char text[256];
	snprintf(text, sizeof(text), "Current Pos: %3.3f", fraction(GetLocalOrigin()));
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	snprintf(text, sizeof(text), "Target Pos: %3.3f", fraction(m_vecFinalDest));
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}
