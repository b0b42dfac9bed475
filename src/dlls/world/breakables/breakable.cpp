#include "dlls/world/breakables/breakable.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/props/breakableprop.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/physics/propdata/propbreakablecreate.h"
#include "game_shared/physics/propdata/propdata.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char *BREAKABLE_PROPDATA_NAMES[CBreakable::PROPDATA_NAME_COUNT] = {
	nullptr,		   "Wooden.Tiny",	  "Wooden.Small",	  "Wooden.Medium",	"Wooden.Large",
	"Wooden.Huge",	   "Metal.Small",	  "Metal.Medium",	  "Metal.Large",	"Cardboard.Small",
	"Cardboard.Medium", "Cardboard.Large", "Stone.Small",	  "Stone.Medium",	"Stone.Large",
	"Stone.Huge",	   "Glass.Small",	  "Plastic.Small",	  "Plastic.Medium", "Plastic.Large",
	"Pottery.Small",   "Pottery.Medium",  "Pottery.Large",	  "Pottery.Huge",	"Glass.Window",
};

constexpr const char *BREAKABLE_PRECACHED_SOUNDS[] = {
	"Breakable.MatGlass", "Breakable.MatWood",	 "Breakable.MatMetal", "Breakable.MatFlesh",
	"Breakable.MatConcrete", "Breakable.Computer", "Breakable.Crate",	   "Breakable.Glass",
	"Breakable.Metal",	  "Breakable.Flesh",	 "Breakable.Concrete", "Breakable.Ceiling",
};

// Damage a running player does per unit of speed, and the share it takes back.
constexpr float BREAKABLE_TOUCH_DAMAGE_PER_SPEED = 0.01f;
constexpr float BREAKABLE_TOUCH_DAMAGE_BACK = 0.25f;
// How long a broken breakable lingers before it goes.
constexpr float BREAKABLE_REMOVE_DELAY = 0.1f;
// How pieces fly off: the burst and the collision group of pieces of a breakable in group 0.
constexpr float BREAKABLE_PIECE_BURST_SCALE = 100.0f;
constexpr int BREAKABLE_PIECE_COLLISION_GROUP = 4;
constexpr int BREAKABLE_TOUCH_DAMAGE_TYPE = 0x4;
} // namespace

ENTITY_FACTORY(func_breakable, CBreakable);

DATADESC_BEGIN(CBreakable)
	DATADESC_MEMBER(m_Material, FIELD_INTEGER),
	DATADESC_MEMBER(m_hBreaker, FIELD_EHANDLE),
	DATADESC_KEY(m_ExplosionMagnitude, FIELD_INTEGER, "explodemagnitude"),
	DATADESC_KEY(m_flPressureDelay, FIELD_FLOAT, "PressureDelay"),
	DATADESC_KEY(m_iMinHealthDmg, FIELD_INTEGER, "minhealthdmg"),
	DATADESC_MEMBER(m_bTookPhysicsDamage, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iszPropData, FIELD_STRING),
	DATADESC_INPUT_MEMBER(m_impactEnergyScale, FIELD_FLOAT, "physdamagescale"),
	DATADESC_OUTPUT(m_OnBreak, "OnBreak"),
	DATADESC_OUTPUT(m_OnHealthChanged, "OnHealthChanged"),
	DATADESC_MEMBER(m_flDmgModBullet, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDmgModClub, FIELD_FLOAT),
	DATADESC_MEMBER(m_flDmgModExplosive, FIELD_FLOAT),
	DATADESC_MEMBER(m_iszPhysicsDamageTableName, FIELD_STRING),
	DATADESC_MEMBER(m_iszBreakableModel, FIELD_STRING),
	DATADESC_MEMBER(m_iBreakableSkin, FIELD_INTEGER),
	DATADESC_MEMBER(m_iBreakableCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_iMaxBreakableSize, FIELD_INTEGER),
	DATADESC_MEMBER(m_iszBasePropData, FIELD_STRING),
	DATADESC_MEMBER(m_iInteractions, FIELD_INTEGER),
	DATADESC_MEMBER(m_explodeRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_hPhysicsAttacker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flLastPhysicsInfluenceTime, FIELD_TIME),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Break", InputBreak),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetHealth", InputSetHealth),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "AddHealth", InputAddHealth),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "RemoveHealth", InputRemoveHealth),
	DATADESC_CONTACT(BreakTouch),
	DATADESC_FUNCTION(Die),
DATADESC_END(CBreakable)

const char *BreakablePropDataName(int index)
{
	if (index <= 0 || index >= CBreakable::PROPDATA_NAME_COUNT)
		return nullptr;
	return BREAKABLE_PROPDATA_NAMES[index];
}

bool CBreakable::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "material") == 0)
	{
		const int material = std::atoi(pszValue);
		m_Material = material >= 0 && material < BREAKMAT_COUNT ? material : BREAKMAT_WOOD;
	}
	else if (Q_stricmp(pszKeyName, "deadmodel") == 0 || Q_stricmp(pszKeyName, "shards") == 0 ||
			 Q_stricmp(pszKeyName, "lip") == 0)
	{
	}
	else if (Q_stricmp(pszKeyName, "propdata") == 0)
	{
		const int index = std::atoi(pszValue);
		if (const char *pszName = BreakablePropDataName(index))
			m_iszPropData = AllocPooledString(pszName);
		else if (index != 0)
			Warning("func_breakable with invalid propdata %d.\n", index);
	}
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

void CBreakable::ReadDamageModifiersFromConsole()
{
	m_flDmgModBullet = BreakableBulletScale().GetFloat();
	m_flDmgModClub = BreakableClubScale().GetFloat();
	m_flDmgModExplosive = BreakableExplosiveScale().GetFloat();
}

void CBreakable::ApplyPropDataBase()
{
	if (!HasText(m_iszPropData) || std::strncmp(STRING(m_iszPropData), PROPDATA_NONE_PREFIX, 4) == 0)
		return;
	PropData().ApplyBaseSection(this, STRING(m_iszPropData));
}

void CBreakable::Spawn()
{
	ReadDamageModifiersFromConsole();
	ApplyPropDataBase();
	Precache();
	if (m_iHealth == 0 || HasSpawnFlags(SF_BREAK_TRIGGER_ONLY))
	{
		if (m_Material == BREAKMAT_GLASS)
			m_iHealth = 1;
		SetTakeDamage(TAKEDAMAGE_NONE);
	}
	else
	{
		SetTakeDamage(TAKEDAMAGE_FULL);
	}
	m_iMaxHealth = std::max(m_iHealth, 1);
	SetSolid(SOLIDTYPE_BRUSH);
	SetMoveType(MOVETYPE_PUSH, MOVECOLLIDE_STANDARD);
	SetModel(STRING(GetModelName()));
	m_pfnTouch = HasSpawnFlags(SF_BREAK_TRIGGER_ONLY) ? nullptr : static_cast<ENTITYFUNCPTR>(&CBreakable::BreakTouch);
	if (m_impactEnergyScale == 0.0f)
		m_impactEnergyScale = 1.0f;
	CreatePhysics();
}

void CBreakable::Precache()
{
	for (const char *pszSound : BREAKABLE_PRECACHED_SOUNDS)
		PrecacheScriptSound(pszSound);
}

bool CBreakable::CreatePhysics()
{
	PhysicsInitStatic();
	return true;
}

int CBreakable::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (m_takedamage == TAKEDAMAGE_NONE || static_cast<float>(m_iMinHealthDmg) > info.GetDamage())
		return 0;
	if (!PassesDamageFilter(info))
	{
		m_bTookPhysicsDamage = false;
		return 1;
	}
	if (m_Material == BREAKMAT_UNBREAKABLE_GLASS)
		return 0;

	CTakeDamageInfo scaled = info;
	scaled.SetDamage(ScaleBreakableDamage(info, this));
	const int healthBefore = m_iHealth;
	BaseClass::OnTakeDamage(scaled);
	const int healthAfter = m_iHealth;
	m_iHealth = healthBefore;
	ApplyHealth(healthAfter, info.GetAttacker());
	return 1;
}

bool CBreakable::ApplyHealth(int health, CBaseEntity *pActivator)
{
	if (health == m_iHealth)
		return true;
	SetHealth(health);
	if (m_iMaxHealth == 0)
		m_iMaxHealth = 1;
	const float fraction = static_cast<float>(health) / static_cast<float>(m_iMaxHealth);
	m_OnHealthChanged.Set(std::clamp(fraction, 0.0f, 1.0f), pActivator, this);
	if (health < 1)
	{
		Break(pActivator);
		return false;
	}
	SetTakeDamage(HasSpawnFlags(SF_BREAK_TRIGGER_ONLY) ? TAKEDAMAGE_NONE : TAKEDAMAGE_FULL);
	return true;
}

void CBreakable::Break(CBaseEntity *pBreaker)
{
	if (m_Material == BREAKMAT_UNBREAKABLE_GLASS)
		return;
	m_hBreaker = pBreaker;
	Die();
}

void CBreakable::Die()
{
	// Broken already: a pending pressure break and a deadly hit do not break it twice.
	if (m_takedamage == TAKEDAMAGE_NONE && CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
		return;
	CBaseEntity *pBreaker = m_hBreaker.Get();
	SetTakeDamage(TAKEDAMAGE_NONE);
	m_pfnTouch = nullptr;

	if (HasText(m_iszBreakableModel) && m_iBreakableCount > 0)
	{
		const Vector origin = GetAbsOrigin();
		const QAngle angles = GetAbsAngles();
		const Vector still(0.0f, 0.0f, 0.0f);
		const int group = GetCollisionGroup() != 0 ? GetCollisionGroup() : BREAKABLE_PIECE_COLLISION_GROUP;
		const BreakParams_t params{origin, angles, still, still, m_impactEnergyScale, BREAKABLE_PIECE_BURST_SCALE,
								   group};
		PropBreakableCreateAll(GetModelIndex(), GetPhysicsObject(), params, this, -1, false);
	}
	else
	{
		const float volume =
			std::min(EngineRandomFloat(0.85f, 1.0f) + static_cast<float>(std::abs(m_iHealth)) * 0.01f, 1.0f);
		PlayBreakableDebrisSound(entindex(), m_Material, volume);
	}

	SetName(STRING_NONE);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	m_OnBreak.FireOutput(pBreaker, this);
	DestroyPhysicsObject();
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + BREAKABLE_REMOVE_DELAY);
}

void CBreakable::BreakTouch(CBaseEntity *pOther)
{
	if (!pOther || !pOther->IsPlayer() || m_Material == BREAKMAT_UNBREAKABLE_GLASS)
		return;
	if (HasSpawnFlags(SF_BREAK_TOUCH))
	{
		const float damage = pOther->GetSmoothedVelocity().Length() * BREAKABLE_TOUCH_DAMAGE_PER_SPEED;
		if (damage >= static_cast<float>(m_iHealth))
		{
			m_pfnTouch = nullptr;
			SetTakeDamage(TAKEDAMAGE_FULL);
			OnTakeDamage(CTakeDamageInfo(pOther, pOther, damage, DMG_CRUSH));
			CTakeDamageInfo hurt(pOther, pOther, damage * BREAKABLE_TOUCH_DAMAGE_BACK, BREAKABLE_TOUCH_DAMAGE_TYPE);
			CalculateExplosiveDamageForce(&hurt, pOther->GetAbsOrigin() - GetAbsOrigin(), GetAbsOrigin(), 1.0f);
			pOther->TakeDamage(hurt);
			return;
		}
	}
	if (HasSpawnFlags(SF_BREAK_PRESSURE) && pOther->GetGroundEntity() == this)
	{
		m_hBreaker = pOther;
		SetThink(&CBreakable::Die);
		SetNextThink(CurrentTime() + m_flPressureDelay);
		m_pfnTouch = nullptr;
	}
}

void CBreakable::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	PhysEntityBaseCollision(this, index, pEvent);
	const int other = 1 - index;
	IPhysicsObject *pSelf = pEvent->pObjects[index];
	IPhysicsObject *pOtherObject = pEvent->pObjects[other];
	Vector force = pSelf ? pEvent->preVelocity[index] * pSelf->GetMass() : Vector(0.0f, 0.0f, 0.0f);
	if (force == Vector(0.0f, 0.0f, 0.0f) && pOtherObject)
		force = pEvent->preVelocity[other] * pOtherObject->GetMass();

	float damage = 0.0f;
	int damageType = DMG_CRUSH;
	if (HasSpawnFlags(SF_BREAK_PHYSICS_BREAK_IMMEDIATELY))
	{
		damage = static_cast<float>(m_iHealth + 1);
		m_bTookPhysicsDamage = true;
	}
	else
	{
		if (HasSpawnFlags(SF_BREAK_DONT_TAKE_PHYSICS_DAMAGE))
			return;
		const char *pszTable = HasText(m_iszPhysicsDamageTableName) ? STRING(m_iszPhysicsDamageTableName) : nullptr;
		damage = CalculatePhysicsImpactDamage(index, *pEvent, m_impactEnergyScale, true, damageType, pszTable);
		if (damage <= 0.0f)
			return;
	}
	CBaseEntity *pOther = pEvent->pEntities[other];
	const CTakeDamageInfo info(pOther, pOther, force, pEvent->contactPoint, damage, damageType);
	PhysCallbackDamageFromCollision(this, info, *pEvent, index);
}

CBaseEntity *CBreakable::HasPhysicsAttacker(float seconds)
{
	if (CurrentTime() - seconds <= m_flLastPhysicsInfluenceTime)
		return m_hPhysicsAttacker.Get();
	return nullptr;
}

void CBreakable::OnPickedUp(CBasePlayer *pPlayer, int)
{
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
}

void CBreakable::OnDropped(CBasePlayer *pPlayer, int)
{
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
}

int CBreakable::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	if (m_iMaxHealth != 0)
	{
		snprintf(text, sizeof(text), "Health: %i", m_iHealth);
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	if (HasText(m_iszBasePropData))
	{
		snprintf(text, sizeof(text), "Base PropData: %s", STRING(m_iszBasePropData));
		DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	}
	return line;
}

void CBreakable::InputBreak(inputparams_t &params)
{
	Break(params.pActivator);
}

void CBreakable::InputSetHealth(inputparams_t &params)
{
	int health = 0;
	if (VariantStrictInteger(params.value, health))
		ApplyHealth(health, params.pActivator);
}

void CBreakable::InputAddHealth(inputparams_t &params)
{
	int amount = 0;
	if (VariantStrictInteger(params.value, amount))
		ApplyHealth(m_iHealth + amount, params.pActivator);
}

void CBreakable::InputRemoveHealth(inputparams_t &params)
{
	int amount = 0;
	if (VariantStrictInteger(params.value, amount))
		ApplyHealth(m_iHealth - amount, params.pActivator);
}
