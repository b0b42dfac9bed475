/*
 * Sets off explosions as entities that are configured by keys and spawn flags, spawned hidden, and
 * fired through the Explode input. Spawn turns the magnitude into a fireball size, so keys and
 * flags must be in place before it. Explode finds the ground, sends the visual to clients, deals
 * the damage and arms a think that removes the entity unless it is repeatable. The free functions
 * at the end take the same path for game code, creating the entity unspawned so that they can fill
 * it in first.
 */
#include "dlls/effects/envexplosion.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/grenades/grenadeeffects.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/contents.h"
#include "interfaces/icollideable.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace
{
// What the ground trace under an explosion stops at.
constexpr unsigned int ENVEXPLOSION_GROUND_MASK = 0x403B;
// The render modes that select the flags 0x01 and 0x10 of the temporary entity.
constexpr int ENVEXPLOSION_RENDER_GLOW = 4;
constexpr int ENVEXPLOSION_RENDER_ADDITIVE = 5;
constexpr int ENVEXPLOSION_FRAME_RATE = 15;
// The spawn flags every explosion made by code starts with.
constexpr int ENVEXPLOSION_CREATE_FLAGS = 0x428;

// The two sets of bits do not line up, so spawn flags cannot be passed on unchanged: 0x4 becomes
// 0x40, while 0x40 becomes 0x04.
struct EnvExplosionFlagMap_t
{
	int m_nSpawnFlag;
	int m_nExplosionFlag;
};
constexpr EnvExplosionFlagMap_t ENVEXPLOSION_FLAG_MAP[] = {
	{CEnvExplosion::SF_NO_FIREBALL, 0x40},			{CEnvExplosion::SF_FIREBALL_CLIENT_0x04, 0x04},
	{CEnvExplosion::SF_FIREBALL_CLIENT_0x20, 0x20}, {CEnvExplosion::SF_FIREBALL_CLIENT_0x80, 0x80},
	{CEnvExplosion::SF_FIREBALL_CLIENT_0x08, 0x08}, {CEnvExplosion::SF_FIREBALL_CLIENT_0x02, 0x02},
};
} // namespace

ENTITY_FACTORY(env_explosion, CEnvExplosion);

DATADESC_BEGIN(CEnvExplosion)
	DATADESC_KEY(m_iMagnitude, FIELD_INTEGER, "iMagnitude"),
	DATADESC_KEY(m_iRadiusOverride, FIELD_INTEGER, "iRadiusOverride"),
	DATADESC_KEY(m_flDamageForce, FIELD_FLOAT, "DamageForce"),
	DATADESC_MEMBER(m_iszFireballSprite, FIELD_STRING),
	DATADESC_MEMBER(m_spriteScale, FIELD_INTEGER),
	DATADESC_MEMBER(m_sFireballSprite, FIELD_SHORT),
	DATADESC_MEMBER(m_hInflictor, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Explode", InputExplode),
	DATADESC_THINK(Smoke),
DATADESC_END(CEnvExplosion)

bool CEnvExplosion::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (!strcasecmp(pszKeyName, "fireballsprite"))
	{
		m_iszFireballSprite = AllocPooledString(pszValue);
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CEnvExplosion::Precache()
{
	// With no sprite named the index keeps its earlier value, -1 at first, and Explode falls back
	// to the shared fireball.
	if (m_iszFireballSprite != STRING_NONE)
		m_sFireballSprite = static_cast<short>(PrecacheModel(STRING(m_iszFireballSprite)));
}

int CEnvExplosion::FireballScale(int magnitude, int spawnFlags)
{
	const float smallest = (spawnFlags & SF_SMALL_FIREBALL_MIN) ? 1.0f : 10.0f;
	const float largest = (spawnFlags & SF_LARGE_FIREBALL_MAX) ? 200.0f : 50.0f;
	// Magnitude 100 gives (100 - 50) × 0.6 = 30. Magnitude 50 gives 0, raised to 10, or to 1 with
	// the small flag; magnitude 200 gives 90, cut to 50 unless the large flag lifts the limit to
	// 200. The result is in tenths: Explode multiplies it by 0.1.
	const float scale = std::min(std::max((static_cast<float>(magnitude) - 50.0f) * 0.6f, smallest), largest);
	return static_cast<int>(scale);
}

void CEnvExplosion::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	AddEffects(EF_HIDDEN);
	SetMoveType(MOVETYPE_NONE);
	m_spriteScale = FireballScale(m_iMagnitude, GetSpawnFlags());
}

int CEnvExplosion::DamageRadius() const
{
	// An override of 0 or less counts as unset. The fraction is dropped, so magnitude 75 gives
	// 187.5 and then 187.
	return m_iRadiusOverride >= 1 ? m_iRadiusOverride : FloatToIntTruncated(static_cast<float>(m_iMagnitude) * 2.5f);
}

int CEnvExplosion::ExplosionFlags() const
{
	int flags = 0;
	for (const EnvExplosionFlagMap_t &entry : ENVEXPLOSION_FLAG_MAP)
	{
		if (HasSpawnFlags(entry.m_nSpawnFlag))
			flags |= entry.m_nExplosionFlag;
	}
	// Glow sets only 0x10, additive sets neither bit, and any other render mode sets 0x01.
	if (m_nRenderMode != ENVEXPLOSION_RENDER_GLOW && m_nRenderMode != ENVEXPLOSION_RENDER_ADDITIVE)
		flags |= 0x01;
	if (m_nRenderMode == ENVEXPLOSION_RENDER_GLOW)
		flags |= 0x10;
	return flags;
}

void CEnvExplosion::InputExplode(inputparams_t &)
{
	Explode();
}

void CEnvExplosion::Explode()
{
	m_ModelName = STRING_NONE;
	SetModelIndex(0);
	SetSolid(SOLIDTYPE_NONE);

	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	// The ray starts 8 units up, so an explosion placed right on the floor still meets it. A hit
	// moves the visual point 24 units off the surface: with a flat floor 10 below the origin, the
	// point lies 14 above the origin.
	UTIL_TraceLine(origin + Vector(0, 0, 8), origin - Vector(0, 0, 32), ENVEXPLOSION_GROUND_MASK, this, 0, &trace);
	Vector point = origin;
	if (trace.m_flFraction < 1.0f)
		point = trace.m_vecEndPos + trace.m_Plane.m_vecNormal * 24.0f;
	if (trace.m_flFraction < 1.0f && !HasSpawnFlags(SF_NO_DECAL))
		UTIL_DecalTrace(&trace, "Scorch");

	const int radius = DamageRadius();
	if (g_TempEnts)
	{
		CPASFilter filter(point);
		const int sprite = m_sFireballSprite >= 1 ? m_sFireballSprite : g_sModelIndexFireball;
		// SF_NO_FIREBALL does not hold back the message; it goes out with a scale of 0 and the
		// 0x40 flag.
		const float scale = HasSpawnFlags(SF_NO_FIREBALL) ? 0.0f : static_cast<float>(m_spriteScale) * 0.1f;
		g_TempEnts->Explosion(filter, 0.0f, point, sprite, scale, ENVEXPLOSION_FRAME_RATE, ExplosionFlags(), radius,
					  m_iMagnitude, nullptr, 'C');
	}

	if (!HasSpawnFlags(SF_NO_DAMAGE))
	{
		// This entity stands in for an absent inflictor or owner. The blast is centred on the
		// origin, not on the raised visual point.
		CBaseEntity *pInflictor = m_hInflictor.Get() ? m_hInflictor.Get() : this;
		CBaseEntity *pAttacker = GetOwnerEntity() ? GetOwnerEntity() : this;
		const int damageType = DMG_BLAST | (HasSpawnFlags(SF_MARKED_BLAST) ? DMG_MARKED_BLAST : 0);
		CTakeDamageInfo info(pInflictor, pAttacker, static_cast<float>(m_iMagnitude), damageType);
		if (m_flDamageForce != 0.0f)
		{
			info.SetDamageForce(Vector(m_flDamageForce, 0.0f, 0.0f));
			info.SetDamagePosition(origin);
		}
		ApplyRadiusDamage(info, origin, static_cast<float>(radius), 0, nullptr);
	}

	// Each blast arms the think again, so a repeatable explosion can be set off many times.
	SetThink(&CEnvExplosion::Smoke);
	SetNextThink(CurrentTime() + REMOVE_DELAY);

	if ((UTIL_PointContents(origin) & CONTENTS_WATER) && !HasSpawnFlags(SF_NO_SPARKS))
		ThrowSparkShowers(point, trace.m_Plane.m_vecNormal);
}

void CEnvExplosion::ThrowSparkShowers(const Vector &point, const Vector &normal)
{
	QAngle angles;
	VectorToAngles(normal, angles);
	const int showers = EngineRandomInt(0, 3);
	for (int i = 0; i < showers; ++i)
		CBaseEntity::Create("spark_shower", point, angles, nullptr);
}

void CEnvExplosion::Smoke()
{
	// Despite the method's name this is just the delayed removal.
	if (!HasSpawnFlags(SF_REPEATABLE))
		UTIL_Remove(this);
}

void ExplosionCreateWithFlags(const Vector &center, const QAngle &angles, CBaseEntity *pOwner, int magnitude,
							  int radius, int spawnFlags, float damageForce, CBaseEntity *pInflictor)
{
	// Left unspawned, because Spawn works out the fireball size from the magnitude and spawn flags
	// set below.
	auto *pExplosion =
		static_cast<CEnvExplosion *>(CBaseEntity::CreateNoSpawn("env_explosion", center, angles, pOwner));
	if (!pExplosion)
		return;
	char text[32];
	snprintf(text, sizeof(text), "%3d", magnitude);
	pExplosion->KeyValue("iMagnitude", text);
	pExplosion->AddSpawnFlags(spawnFlags);
	if (radius != 0)
	{
		snprintf(text, sizeof(text), "%d", radius);
		pExplosion->KeyValue("iRadiusOverride", text);
	}
	if (damageForce != 0.0f)
	{
		snprintf(text, sizeof(text), "%.3f", damageForce);
		pExplosion->KeyValue("DamageForce", text);
	}
	// Additive keeps 0x01 and 0x10 out of the message flags, so the usual spawn flags give just
	// 0x02, or 0x06 with bClientFlag04.
	pExplosion->m_nRenderMode = ENVEXPLOSION_RENDER_ADDITIVE;
	pExplosion->SetOwnerEntity(pOwner);
	DispatchSpawn(pExplosion);
	// Has to be set before the input below, since Explode reads it.
	pExplosion->m_hInflictor = pInflictor;
	pExplosion->AcceptInput("Explode", nullptr, nullptr, variant_t(), 0);
}

void ExplosionCreate(const Vector &center, const QAngle &angles, CBaseEntity *pOwner, int magnitude, int radius,
					 bool doDamage, float damageForce, bool bMarkedBlast, bool bClientFlag04)
{
	// The starting value 0x428 holds SF_NO_SPARKS and SF_FIREBALL_CLIENT_0x02 but not
	// SF_REPEATABLE, so these explosions throw no spark showers and are removed after the blast.
	int spawnFlags = ENVEXPLOSION_CREATE_FLAGS;
	if (!doDamage)
		spawnFlags |= CEnvExplosion::SF_NO_DAMAGE;
	if (bMarkedBlast)
		spawnFlags |= CEnvExplosion::SF_MARKED_BLAST;
	if (bClientFlag04)
		spawnFlags |= CEnvExplosion::SF_FIREBALL_CLIENT_0x04;
	ExplosionCreateWithFlags(center, angles, pOwner, magnitude, radius, spawnFlags, damageForce);
}
