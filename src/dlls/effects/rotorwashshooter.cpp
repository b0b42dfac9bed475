/*
 * Limits how often rotor wash throws gibs. A push whose wash start time differs from the stored
 * one throws at once, while further pushes of the same wash return null until the stored next gib
 * time has come.
 */
#include "dlls/effects/rotorwashshooter.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

ENTITY_FACTORY(env_rotorshooter, CRotorWashShooter);

DATADESC_BEGIN(CRotorWashShooter)
	DATADESC_KEY(m_flTimeUnderRotor, FIELD_FLOAT, "rotortime"),
	DATADESC_KEY(m_flTimeUnderRotorVariance, FIELD_FLOAT, "rotortimevariance"),
	DATADESC_MEMBER(m_flLastWashStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_flNextGibTime, FIELD_TIME),
DATADESC_END(CRotorWashShooter)

void CRotorWashShooter::Spawn()
{
	BaseClass::Spawn();
	// A start time of zero or later never equals -1, so the first push counts as a new wash.
	m_flLastWashStartTime = -1.0f;
}

CBaseEntity *CRotorWashShooter::DoWashPush(float flWashStartTime, const Vector &vecForce)
{
	const float now = CurrentTime();
	if (flWashStartTime == m_flLastWashStartTime && m_flNextGibTime > now)
		return nullptr;
	m_flLastWashStartTime = flWashStartTime;
	// With rotortime 1 and variance 2, a draw of -1 gives now - 1; the floor lifts that to now +
	// 0.01.
	m_flNextGibTime = std::max(
		now + m_flTimeUnderRotor + EngineRandomFloat(-1.0f, 1.0f) * m_flTimeUnderRotorVariance,
		now + MIN_GIB_INTERVAL);

	Vector direction = vecForce;
	VectorNormalize(direction);
	const float x = EngineRandomFloat(-1.0f, 1.0f);
	const float y = EngineRandomFloat(-1.0f, 1.0f);
	const float z = EngineRandomFloat(-1.0f, 1.0f);
	// The spread is added to a unit vector, so the strength of the wash does not change how far
	// gibs scatter.
	direction += Vector(x, y, z) * m_flVariance;
	VectorNormalize(direction);
	CBaseEntity *pGib = ThrowGib(direction, m_flGibVelocity);
	CountDownGib();
	return pGib;
}
