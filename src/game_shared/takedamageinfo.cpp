/*
 * Fills damage records and works out the push that goes with a hit. The constructors with
 * arguments funnel into Set, which overwrites the whole record. The push functions each choose a
 * magnitude and hand it to ApplyDamageForce, which writes position and force back into the record.
 * Explosive and melee pushes read the base damage, so the damage has to be in the record before
 * they are called.
 */
#include "game_shared/takedamageinfo.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#else
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#endif
#include "game_shared/ammodef.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

// Read again for each push, so a change affects the next hit and leaves forces already stored
// alone.
ConVar phys_pushscale("phys_pushscale", "1", FCVAR_SHARED_VALUE);

CTakeDamageInfo::CTakeDamageInfo() = default;

CTakeDamageInfo::CTakeDamageInfo(CBaseEntity *pInflictor, CBaseEntity *pAttacker, float damage, int damageType,
								 int customKillType)
{
	const Vector zero(0.0f, 0.0f, 0.0f);
	Set(pInflictor, pAttacker, zero, zero, zero, damage, damageType, customKillType);
}

CTakeDamageInfo::CTakeDamageInfo(CBaseEntity *pInflictor, CBaseEntity *pAttacker, const Vector &damageForce,
								 const Vector &damagePosition, float damage, int damageType, int customKillType,
								 const Vector *pReportedPosition)
{
	// Without a reported position the record holds the origin, which cannot be told apart from a
	// hit reported there.
	const Vector reported = pReportedPosition ? *pReportedPosition : Vector(0.0f, 0.0f, 0.0f);
	Set(pInflictor, pAttacker, damageForce, damagePosition, reported, damage, damageType, customKillType);
}

void CTakeDamageInfo::Set(CBaseEntity *pInflictor, CBaseEntity *pAttacker, const Vector &damageForce,
						  const Vector &damagePosition, const Vector &reportedPosition, float damage, int damageType,
						  int customKillType)
{
	m_hInflictor = pInflictor;
	// A hit without an attacker is credited to its inflictor. SetAttacker has no such fallback and
	// can store null later.
	m_hAttacker = pAttacker ? pAttacker : pInflictor;
	m_vecDamageForce = damageForce;
	m_vecDamagePosition = damagePosition;
	m_vecReportedPosition = reportedPosition;
	m_flDamage = damage;
	m_flMaxDamage = damage;
	// Left unset so that GetBaseDamage follows later changes to the damage until
	// CopyDamageToBaseDamage fixes a value.
	m_flBaseDamage = BASEDAMAGE_NOT_SET;
	m_bitsDamageType = damageType;
	m_iCustomKillType = customKillType;
	m_iAmmoType = -1;
}

float CTakeDamageInfo::GetBaseDamage() const
{
	return BaseDamageIsValid() ? m_flBaseDamage : m_flDamage;
}

namespace
{
// Stores the position and the force of the given size along the direction.
void ApplyDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position, float magnitude,
					  float scale)
{
	pInfo->SetDamagePosition(position);
	// Normalising works in place, so it needs a copy of the caller's direction; only the heading
	// counts, not the length passed in.
	Vector force = direction;
	VectorNormalize(force);
	force *= magnitude * phys_pushscale.GetFloat() * scale;
	pInfo->SetDamageForce(force);
}

constexpr float EXPLOSIVE_FORCE_LIMIT = 30000.0f;
} // namespace

void CalculateBulletDamageForce(CTakeDamageInfo *pInfo, int ammoType, const Vector &direction,
								const Vector &position, float scale)
{
	ApplyDamageForce(pInfo, direction, position, GetGameAmmoDef()->PhysicsForceImpulse(ammoType), scale);
}

void CalculateExplosiveDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position,
								   float scale)
{
	// The limit is reached at 100 points of base damage: 40 points give 12000, while 150 would
	// give 45000 and are cut to 30000.
	float magnitude = std::min(pInfo->GetBaseDamage() * DAMAGE_FORCE_PER_POINT, EXPLOSIVE_FORCE_LIMIT);
	// The spread comes after the limit, so a capped blast still varies, from 25500 to 34500 before
	// the scales.
	magnitude *= EngineRandomFloat(0.85f, 1.15f);
	ApplyDamageForce(pInfo, direction, position, magnitude, scale);
}

void CalculateRandomExplosiveDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position,
										 float scale)
{
	// Adds no randomness of its own, as the explosive push already varies; a second factor here
	// would widen the spread.
	CalculateExplosiveDamageForce(pInfo, direction, position, scale);
}

void CalculateMeleeDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position,
							   float scale)
{
	// Unlike the explosive push this has neither limit nor spread: 150 points give 45000 before
	// the scales.
	ApplyDamageForce(pInfo, direction, position, pInfo->GetBaseDamage() * DAMAGE_FORCE_PER_POINT, scale);
}

void GuessDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position, float scale)
{
	// A guessed bullet pushes as the rifle's ammunition would, whatever the record's.
	if (pInfo->GetDamageType() & DMG_BULLET)
		CalculateBulletDamageForce(pInfo, GetGameAmmoDef()->Index("SMG1"), direction, position, scale);
	else if (pInfo->GetDamageType() & DMG_BLAST)
		CalculateExplosiveDamageForce(pInfo, direction, position, scale);
	else
		CalculateMeleeDamageForce(pInfo, direction, position, scale);
}

DATADESC_BEGIN_ROOT(CTakeDamageInfo)
	DATADESC_MEMBER(m_vecDamageForce, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecDamagePosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecReportedPosition, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_hInflictor, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hAttacker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flDamage, FIELD_FLOAT),
	DATADESC_MEMBER(m_flMaxDamage, FIELD_FLOAT),
	DATADESC_MEMBER(m_flBaseDamage, FIELD_FLOAT),
	DATADESC_MEMBER(m_bitsDamageType, FIELD_INTEGER),
	DATADESC_MEMBER(m_iCustomKillType, FIELD_INTEGER),
	DATADESC_MEMBER(m_iAmmoType, FIELD_INTEGER),
DATADESC_END(CTakeDamageInfo)
