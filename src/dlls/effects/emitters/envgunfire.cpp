/*
 * Fires bursts of shots at a named entity, driven by one think function. Spawn turns the level's
 * rate into a delay, looks up the spread and may start the gun; Activate resolves the target,
 * which ShootThink needs before it can fire. Each think refreshes the aim, sends one shot and
 * schedules the next, either a shot interval or a burst pause later. Enable and Disable set and
 * clear that think.
 */
#include "dlls/effects/emitters/envgunfire.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/utileffects.h"
#include "game_shared/bullets/shotspread.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>

namespace
{
constexpr unsigned int GUNFIRE_SHOT_MASK = 0x4600400B;

struct GunfireCone_t
{
	int m_iDegrees;
	float m_flSpread;
};
// Each spread is the sine of half the cone's angle: 10 degrees gives sin(5) = 0.08716.
constexpr GunfireCone_t GUNFIRE_CONES[] = {{1, 0.00873f}, {5, 0.04362f}, {10, 0.08716f}, {15, 0.13053f}};
} // namespace

ENTITY_FACTORY(env_gunfire, CEnvGunfire);

DATADESC_BEGIN(CEnvGunfire)
	DATADESC_KEY(m_iMinBurstSize, FIELD_INTEGER, "minburstsize"),
	DATADESC_KEY(m_iMaxBurstSize, FIELD_INTEGER, "maxburstsize"),
	DATADESC_KEY(m_flMinBurstDelay, FIELD_FLOAT, "minburstdelay"),
	DATADESC_KEY(m_flMaxBurstDelay, FIELD_FLOAT, "maxburstdelay"),
	DATADESC_KEY(m_flRateOfFire, FIELD_FLOAT, "rateoffire"),
	DATADESC_KEY(m_iszShootSound, FIELD_SOUNDNAME, "shootsound"),
	DATADESC_KEY(m_iszTracerType, FIELD_STRING, "tracertype"),
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "startdisabled"),
	DATADESC_KEY(m_iSpread, FIELD_INTEGER, "spread"),
	DATADESC_KEY(m_flBias, FIELD_FLOAT, "bias"),
	DATADESC_KEY(m_bCollide, FIELD_BOOLEAN, "collisions"),
	DATADESC_MEMBER(m_iShotsRemaining, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecSpread, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecTargetPosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_flTargetDist, FIELD_FLOAT),
	DATADESC_MEMBER(m_hTarget, FIELD_EHANDLE),
	DATADESC_THINK(ShootThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
DATADESC_END(CEnvGunfire)

Vector GunfireSpread(int degrees)
{
	for (const GunfireCone_t &cone : GUNFIRE_CONES)
		if (cone.m_iDegrees == degrees)
			return Vector(cone.m_flSpread, cone.m_flSpread, cone.m_flSpread);
	return Vector(0.0f, 0.0f, 0.0f);
}

void CEnvGunfire::Precache()
{
	PrecacheScriptSound(HasText(m_iszShootSound) ? STRING(m_iszShootSound) : "");
}

void CEnvGunfire::Spawn()
{
	Precache();
	m_iShotsRemaining = 0;
	// The level's shots a second become seconds a shot, so 10 turns into 0.1. This has to come
	// before StartShooting, whose CanFire test reads the result; 0 marks a gun that cannot fire.
	if (m_flRateOfFire > 0.0f)
		m_flRateOfFire = 1.0f / m_flRateOfFire;
	else
	{
		Warning("env_gunfire: \"rateoffire\" %g is not above 0; the gun stays off\n", m_flRateOfFire);
		m_flRateOfFire = 0.0f;
	}
	m_vecSpread = GunfireSpread(m_iSpread);
	if (!m_bDisabled)
		StartShooting();
}

void CEnvGunfire::Activate()
{
	if (HasText(m_target))
		m_hTarget = gEntList.FindEntityByName(nullptr, STRING(m_target));
	BaseClass::Activate();
}

bool CEnvGunfire::CanFire() const
{
	return m_flRateOfFire > 0.0f;
}

void CEnvGunfire::StartShooting()
{
	if (!CanFire())
		return;
	// Starts a new burst with its first shot due at once, whatever was left of an earlier one.
	m_iShotsRemaining = EngineRandomInt(m_iMinBurstSize, m_iMaxBurstSize);
	SetThink(&CEnvGunfire::ShootThink);
	SetNextThink(CurrentTime());
}

void CEnvGunfire::UpdateTarget()
{
	CBaseEntity *pTarget = m_hTarget.Get();
	if (!pTarget)
		return;
	const Vector center = pTarget->WorldSpaceCenter();
	if (center == m_vecTargetPosition)
		return;
	m_vecTargetPosition = center;
	m_flTargetDist = (center - GetAbsOrigin()).Length();
}

void CEnvGunfire::FireShot()
{
	const Vector origin = GetAbsOrigin();
	Vector forward = m_vecTargetPosition - origin;
	VectorNormalize(forward);
	Vector right;
	Vector up;
	BasisFromForward(forward, right, up);
	const Vector direction = GetBiasedShotDirection(forward, right, up, m_vecSpread, m_flBias);

	Vector end = origin + direction * m_flTargetDist;
	// Without collisions the tracer runs the target's distance along the spread direction,
	// whatever stands in between. With them, the trace goes up to 8192 units, past the target if
	// nothing stops it, and the tracer ends where the trace does.
	if (m_bCollide)
	{
		traceresult_t trace;
		UTIL_TraceLine(origin, origin + direction * SHOT_RANGE, GUNFIRE_SHOT_MASK, this, 0, &trace);
		if (trace.m_flFraction < 1.0f)
			DoImpactEffect(trace, DMG_BULLET);
		end = trace.m_vecEndPos;
	}
	UTIL_Tracer(origin, end, 0, -1, TRACER_SPEED, true, HasText(m_iszTracerType) ? STRING(m_iszTracerType) : nullptr);
	if (HasText(m_iszShootSound))
		EmitSound(STRING(m_iszShootSound));
}

void CEnvGunfire::ShootThink()
{
	// Without an existing target the think clears itself, and a target that appears later does not
	// wake it; StartShooting has to run again, as it does on Enable.
	if (!m_hTarget.Get())
	{
		SetThink(nullptr);
		SetNextThink(NEVER_THINK_TIME);
		return;
	}
	SetNextThink(CurrentTime() + m_flRateOfFire);
	UpdateTarget();
	FireShot();
	// A burst ends at 0 or below, so bursts of size 0 pause as well.
	m_iShotsRemaining = std::max(m_iShotsRemaining, 1) - 1;
	// With a burst of 3 the count goes 2, 1, 0; the third shot then draws the next burst's size,
	// and the pause replaces the shot interval scheduled above.
	if (m_iShotsRemaining <= 0)
	{
		m_iShotsRemaining = EngineRandomInt(m_iMinBurstSize, m_iMaxBurstSize);
		SetNextThink(CurrentTime() + EngineRandomFloat(m_flMinBurstDelay, m_flMaxBurstDelay));
	}
}

void CEnvGunfire::InputEnable(inputparams_t &)
{
	m_bDisabled = false;
	StartShooting();
}

void CEnvGunfire::InputDisable(inputparams_t &)
{
	m_bDisabled = true;
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
}
