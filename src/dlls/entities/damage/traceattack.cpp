// Hits along a trace: the accumulated trace attack, blood drips at the hit and
// the blood decals it leaves behind.
#include "dlls/entities/base/baseentity.h"
#include "game_shared/bloodcolors.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/damage/spawnblood.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/utileffects.h"
#include "game_shared/multidamage.h"
#include "ostrum1/text/numberconvert.h"

namespace
{
// The kinds that draw blood, and the one whose blood flies farther.
constexpr int DMG_BLEEDING_MASK = 0x20000C7;
// This bit is also part of DMG_BLEEDING_MASK, so damage of this kind alone passes the bleeding
// test in TraceBleed.
constexpr int DMG_LONG_BLEED = 0x2000000;
constexpr unsigned int MASK_BLOOD_DECAL = 0x4003;

struct bleedspread_t
{
	int m_nDecals;
	float m_flSpread;
};

// The upper bounds are exclusive: 9.9 damage gives one decal, exactly 10 gives two, and 25 or more
// gives four with the widest scatter.
bleedspread_t BleedSpreadForDamage(float damage)
{
	if (damage < 10.0f)
		return {1, 0.1f};
	if (damage < 25.0f)
		return {2, 0.2f};
	return {4, 0.3f};
}
} // namespace

void SpawnBlood(const Vector &position, const Vector &direction, int bloodColor, float damage)
{
	UTIL_BloodDrips(position, direction, bloodColor, FloatToIntTruncated(damage));
}

// The damage is handed to the multi-damage accumulator instead of going straight to TakeDamage.
// Blood is drawn at once from this hit's own damage, before the entity's attack and received
// scales are applied.
void CBaseEntity::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	// Steps 4 units back against the direction of the hit, so the drips start in front of the
	// struck point.
	Vector bloodOrigin = pTrace->m_vecEndPos - direction * 4.0f;
	if (m_takedamage == DAMAGEMODE_IMMUNE)
		return;
	AccumulateMultiDamage(info, this);
	int bloodColor = BloodColor();
	if (bloodColor == DONT_BLEED)
		return;
	SpawnBlood(bloodOrigin, direction, bloodColor, info.GetDamage());
	TraceBleed(info.GetDamage(), direction, pTrace, info.GetDamageType());
}

void CBaseEntity::DispatchTraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	if (PassesDamageFilter(info))
		TraceAttack(info, direction, pTrace);
}

void CBaseEntity::TraceBleed(float damage, const Vector &direction, traceresult_t *pTrace, int damageType)
{
	int bloodColor = BloodColor();
	if (bloodColor == DONT_BLEED || bloodColor == BLOOD_COLOR_MECH || damage == 0.0f ||
		(damageType & DMG_BLEEDING_MASK) == 0)
		return;
	// An entity that is no longer living pays one point of maximum health for each bleeding hit.
	// With m_iMaxHealth at 3, three more hits leave decals and the fourth leaves none.
	if (m_lifeState != LIFESTATE_LIVING)
	{
		if (m_iMaxHealth < 1)
			return;
		--m_iMaxHealth;
	}

	bleedspread_t spread = BleedSpreadForDamage(damage);
	float traceLength = (damageType & DMG_LONG_BLEED) ? 384.0f : 172.0f;
	for (int i = 0; i < spread.m_nDecals; ++i)
	{
		// The scattered direction is not normalized again, so the spread scales with the trace
		// length: 0.3 over 172 units moves the end by up to 51.6 units on each axis.
		Vector traceDir = direction;
		traceDir.x += EngineRandomFloat(-spread.m_flSpread, spread.m_flSpread);
		traceDir.y += EngineRandomFloat(-spread.m_flSpread, spread.m_flSpread);
		traceDir.z += EngineRandomFloat(-spread.m_flSpread, spread.m_flSpread);
		traceresult_t bloodTrace;
		UTIL_TraceLine(pTrace->m_vecEndPos, pTrace->m_vecEndPos + traceDir * traceLength, MASK_BLOOD_DECAL, this, 0,
					   &bloodTrace);
		// A fraction of 1 means the trace reached its end without touching anything, so there is
		// no surface to mark.
		if (bloodTrace.m_flFraction != 1.0f)
			UTIL_BloodDecalTrace(&bloodTrace, bloodColor);
	}
}
