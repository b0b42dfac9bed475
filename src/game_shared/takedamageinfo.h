// CTakeDamageInfo: the record of one hit — who caused it and with what, where,
// how hard, of which kinds and the push it gives — and the bullet push of a hit.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <cfloat>

class CBaseEntity;

// Damage-type bits given meaning by the shared damage code.
enum
{
	DMG_GENERIC = 0,
	// Crushed: by a mover, a train or a physics impact.
	DMG_CRUSH = 0x1,
	DMG_BULLET = 0x2,
	DMG_MELEE_CUT = 0x4,
	// Struck by a vehicle: its victims fall as server ragdolls.
	DMG_VEHICLE = 0x10,
	DMG_FALL = 0x20,
	DMG_BLAST = 0x40,
	DMG_SHOCK = 0x100,
	// The kind of the game's "Mana" ammunition.
	DMG_MANA = 0x400,
	// Bullets of a volley: light ones (at most 16 damage) and heavy ones.
	DMG_BULLET_LIGHT = 0x1000,
	DMG_BULLET_HEAVY = 0x2000,
	// The kinds that carry no physics push; a record of only such kinds needs no
	// force or position.
	DMG_NO_FORCE_MASK = 0x01BFC829
};

// The largest finite float: a base damage that was never set.
constexpr float BASEDAMAGE_NOT_SET = FLT_MAX;
// The push of a hit for each point of its base damage.
constexpr float DAMAGE_FORCE_PER_POINT = 300.0f;

class CTakeDamageInfo
{
	CLASS_ALIASES_ROOT(CTakeDamageInfo);
	// Saved with every field, in the record's order.
	DATADESC_DECLARE();

public:
	CTakeDamageInfo();
	CTakeDamageInfo(CBaseEntity *pInflictor, CBaseEntity *pAttacker, float damage, int damageType,
					int customKillType = 0);
	CTakeDamageInfo(CBaseEntity *pInflictor, CBaseEntity *pAttacker, const Vector &damageForce,
					const Vector &damagePosition, float damage, int damageType, int customKillType = 0,
					const Vector *pReportedPosition = nullptr);

	// The entity of the handle; null once it no longer resolves.
	CBaseEntity *GetInflictor() const { return m_hInflictor.Get(); }
	CBaseEntity *GetAttacker() const { return m_hAttacker.Get(); }
	void SetInflictor(CBaseEntity *pInflictor) { m_hInflictor = pInflictor; }
	void SetAttacker(CBaseEntity *pAttacker) { m_hAttacker = pAttacker; }

	float GetDamage() const { return m_flDamage; }
	void SetDamage(float damage) { m_flDamage = damage; }
	void AddDamage(float damage) { m_flDamage += damage; }
	void ScaleDamage(float scale) { m_flDamage *= scale; }
	float GetMaxDamage() const { return m_flMaxDamage; }
	void SetMaxDamage(float maxDamage) { m_flMaxDamage = maxDamage; }
	// The damage while the base damage was never set.
	float GetBaseDamage() const;
	bool BaseDamageIsValid() const { return m_flBaseDamage != BASEDAMAGE_NOT_SET; }
	void CopyDamageToBaseDamage() { m_flBaseDamage = m_flDamage; }

	const Vector &GetDamageForce() const { return m_vecDamageForce; }
	void SetDamageForce(const Vector &force) { m_vecDamageForce = force; }
	void AddDamageForce(const Vector &force) { m_vecDamageForce += force; }
	const Vector &GetDamagePosition() const { return m_vecDamagePosition; }
	void SetDamagePosition(const Vector &position) { m_vecDamagePosition = position; }
	const Vector &GetReportedPosition() const { return m_vecReportedPosition; }
	void SetReportedPosition(const Vector &position) { m_vecReportedPosition = position; }

	int GetDamageType() const { return m_bitsDamageType; }
	void SetDamageType(int damageType) { m_bitsDamageType = damageType; }
	void AddDamageType(int damageType) { m_bitsDamageType |= damageType; }
	int GetCustomKillType() const { return m_iCustomKillType; }
	void SetCustomKillType(int customKillType) { m_iCustomKillType = customKillType; }
	int GetAmmoType() const { return m_iAmmoType; }
	void SetAmmoType(int ammoType) { m_iAmmoType = ammoType; }

protected:
	void Set(CBaseEntity *pInflictor, CBaseEntity *pAttacker, const Vector &damageForce, const Vector &damagePosition,
			 const Vector &reportedPosition, float damage, int damageType, int customKillType);

	Vector m_vecDamageForce{0.0f, 0.0f, 0.0f};
	Vector m_vecDamagePosition{0.0f, 0.0f, 0.0f};
	Vector m_vecReportedPosition{0.0f, 0.0f, 0.0f};
	EHANDLE m_hInflictor;
	EHANDLE m_hAttacker;
	float m_flDamage = 0.0f;
	float m_flMaxDamage = 0.0f;
	float m_flBaseDamage = BASEDAMAGE_NOT_SET;
	int m_bitsDamageType = DMG_GENERIC;
	int m_iCustomKillType = 0;
	int m_iAmmoType = -1;
};

// The push calculations: each stores the damage position in the record and
// writes its force along the (normalised) direction, times "phys_pushscale" and
// the scale.
// Bullet: the ammunition type's physics impulse (0 for an unknown index).
void CalculateBulletDamageForce(CTakeDamageInfo *pInfo, int ammoType, const Vector &direction,
								const Vector &position, float scale = 1.0f);
// Explosive: base damage × 300, at most 30000, times a random 0.85..1.15.
void CalculateExplosiveDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position,
								   float scale = 1.0f);
// The explosive push under the name of its random spread, which physics pushes
// (the physics explosion) ask for.
void CalculateRandomExplosiveDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position,
										 float scale = 1.0f);
// Melee: base damage × 300.
void CalculateMeleeDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position,
							   float scale = 1.0f);
// Picks the calculation by the record's kinds: bullet (with the force of the
// "SMG1" ammunition), else blast, else melee.
void GuessDamageForce(CTakeDamageInfo *pInfo, const Vector &direction, const Vector &position, float scale = 1.0f);
