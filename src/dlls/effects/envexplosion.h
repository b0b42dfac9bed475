// CEnvExplosion ("env_explosion"): the standard explosion. On "Explode" it
// sends the "Explosion" temporary entity with a fireball, leaves a scorch mark
// and does radius blast damage, which pushes what it hurts; under water it
// throws spark showers. ExplosionCreate and
// ExplosionCreateWithFlags make one-shot explosions for game code.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CEnvExplosion : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvExplosion, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int SF_NO_DAMAGE = 0x1;
	static constexpr int SF_REPEATABLE = 0x2;
	static constexpr int SF_NO_FIREBALL = 0x4;
	static constexpr int SF_NO_DECAL = 0x10;
	static constexpr int SF_NO_SPARKS = 0x20;
	static constexpr int SF_FIREBALL_CLIENT_0x04 = 0x40;
	static constexpr int SF_FIREBALL_CLIENT_0x20 = 0x80;
	static constexpr int SF_FIREBALL_CLIENT_0x80 = 0x100;
	static constexpr int SF_FIREBALL_CLIENT_0x08 = 0x200;
	static constexpr int SF_FIREBALL_CLIENT_0x02 = 0x400;
	static constexpr int SF_SMALL_FIREBALL_MIN = 0x800;
	static constexpr int SF_LARGE_FIREBALL_MAX = 0x1000;
	static constexpr int SF_MARKED_BLAST = 0x2000;
	// The damage-type bit SF_MARKED_BLAST adds to the blast.
	static constexpr int DMG_MARKED_BLAST = 0x08000000;
	// Seconds from the blast to the removal of a one-shot explosion.
	static constexpr float REMOVE_DELAY = 0.3f;

	void Precache() override;
	void Spawn() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;

	void InputExplode(inputparams_t &params);
	void Explode();
	void Smoke();
	// Throws 0 .. 3 spark showers from the point along the surface normal.
	void ThrowSparkShowers(const Vector &point, const Vector &normal);

	// The damage radius: the override when set, else 2.5 × the magnitude.
	int DamageRadius() const;
	// The flags byte of the "Explosion" temporary entity.
	int ExplosionFlags() const;
	// The fireball size from the magnitude, within the limits the flags allow.
	static int FireballScale(int magnitude, int spawnFlags);

	int m_iMagnitude = 0;
	int m_iRadiusOverride = 0;
	float m_flDamageForce = 0.0f;
	string_t m_iszFireballSprite = STRING_NONE;
	int m_spriteScale = 0;
	short m_sFireballSprite = -1;
	EHANDLE m_hInflictor;
};

// Creates an "env_explosion" with these spawn flags and explodes it at once;
// the radius and force keys are given only when not 0.
void ExplosionCreateWithFlags(const Vector &center, const QAngle &angles, CBaseEntity *pOwner, int magnitude,
							  int radius, int spawnFlags, float damageForce, CBaseEntity *pInflictor = nullptr);
// The same with the usual flags: doDamage off adds "no damage"; bMarkedBlast
// and bClientFlag04 add the spawn flags 0x2000 and 0x40.
void ExplosionCreate(const Vector &center, const QAngle &angles, CBaseEntity *pOwner, int magnitude, int radius,
					 bool doDamage, float damageForce = 0.0f, bool bMarkedBlast = false, bool bClientFlag04 = false);
