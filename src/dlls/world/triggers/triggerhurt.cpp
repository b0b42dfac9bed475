/*
 * Hurts, heals or removes what touches a volume. A plain hurt trigger is idle until Touch starts
 * HurtThink, which makes a pass each half second while it is needed; a radiation trigger runs
 * RadiationThink from its spawn on instead. Both go through HurtAllTouchers to HurtEntity, which
 * lists its victims in m_hurtEntities. EndTouch reads that list to find an entity that leaves
 * before a pass has reached it. The remove trigger shares only the base class and its filters.
 */
#include "dlls/world/triggers/triggerhurt.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/finitekeys.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/triggers/touchedentities.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "game_shared/takedamageinfo.h"

#include <algorithm>

namespace
{
// Seconds between two hurt passes, and the share of the damage per second each delivers.
constexpr float HURT_PASS_INTERVAL = 0.5f;
// Seconds between two radiation checks.
constexpr float HURT_RADIATION_INTERVAL = 0.25f;
// Seconds without a victim after which doubled damage falls back.
constexpr float HURT_DOUBLING_RESET_DELAY = 3.0f;
// The Geiger range is this many times the distance to the radiating volume.
constexpr float HURT_GEIGER_RANGE_SCALE = 3.0f;
} // namespace

ENTITY_FACTORY(trigger_hurt, CTriggerHurt);
ENTITY_FACTORY(trigger_remove, CTriggerRemove);

DATADESC_BEGIN(CTriggerHurt)
	DATADESC_MEMBER(m_flOriginalDamage, FIELD_FLOAT),
	DATADESC_KEY(m_flDamage, FIELD_FLOAT, "damage"),
	DATADESC_KEY(m_flDamageCap, FIELD_FLOAT, "damagecap"),
	DATADESC_MEMBER(m_flLastDmgTime, FIELD_TIME),
	DATADESC_MEMBER(m_flDmgResetTime, FIELD_TIME),
	DATADESC_KEY(m_bitsDamageInflict, FIELD_INTEGER, "damagetype"),
	DATADESC_KEY(m_damageModel, FIELD_INTEGER, "damagemodel"),
	DATADESC_INPUT_MEMBER(m_flDamage, FIELD_FLOAT, "SetDamage"),
	DATADESC_OUTPUT(m_OnHurt, "OnHurt"),
	DATADESC_OUTPUT(m_OnHurtPlayer, "OnHurtPlayer"),
	DATADESC_CUSTOM(m_hurtEntities, (GetUtlVectorDataOps<std::vector<EHANDLE>, FIELD_EHANDLE>())),
	DATADESC_FUNCTION(RadiationThink),
	DATADESC_FUNCTION(HurtThink),
DATADESC_END(CTriggerHurt)

DATADESC_BEGIN(CTriggerRemove)
	DATADESC_OUTPUT(m_OnRemove, "OnRemove"),
DATADESC_END(CTriggerRemove)

void CTriggerHurt::Spawn()
{
	BaseClass::Spawn();
	InitTrigger();
	RefuseNonFiniteDamage();
	// Taken after the check, this is the value that doubled damage falls back to; "SetDamage"
	// changes m_flDamage alone.
	m_flOriginalDamage = m_flDamage;
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
	if (m_bitsDamageInflict & DAMAGE_TYPE_RADIATION)
	{
		SetThink(&CTriggerHurt::RadiationThink);
		// The random start keeps radiation triggers that spawn together from all thinking at the
		// same moment.
		SetNextThink(CurrentTime() + EngineRandomFloat(0.0f, HURT_PASS_INTERVAL));
	}
}

void CTriggerHurt::Touch(CBaseEntity *)
{
	// A think already set means passes are running or the trigger is a radiation one. Starting
	// over here would hurt on every touch instead of each half second.
	if (m_pfnThink)
		return;
	SetThink(&CTriggerHurt::HurtThink);
	SetNextThink(CurrentTime());
}

void CTriggerHurt::EndTouch(CBaseEntity *pOther)
{
	RefuseNonFiniteDamage();
	// Each pass clears the list, so an entity not in it came after the latest pass and would
	// otherwise leave unhurt. With a damage of 10 it takes 5 on its way out.
	if (PassesTriggerFilters(pOther) &&
		std::find(m_hurtEntities.begin(), m_hurtEntities.end(), EHANDLE(pOther)) == m_hurtEntities.end())
		HurtEntity(pOther, m_flDamage * HURT_PASS_INTERVAL);
	BaseClass::EndTouch(pOther);
}

bool CTriggerHurt::HurtEntity(CBaseEntity *pOther, float amount)
{
	if (!pOther->m_takedamage || !PassesTriggerFilters(pOther))
		return false;
	// A damage of -10 gives a pass of -5, which heals 5. Healing still fires the outputs and lists
	// the entity as a victim.
	if (amount < 0.0f)
	{
		pOther->TakeHealth(-amount, m_bitsDamageInflict);
	}
	else
	{
		// The hit lies at the victim's point nearest to the trigger's centre, and the force points
		// from the centre to it, so victims are pushed outwards.
		const Vector center = CollisionProp()->WorldSpaceCenter();
		Vector nearest;
		pOther->CollisionProp()->NearestPointInBounds(center, &nearest);
		CTakeDamageInfo info(this, this, amount, m_bitsDamageInflict);
		info.SetDamagePosition(nearest);
		GuessDamageForce(&info, nearest - center, nearest, 1.0f);
		pOther->TakeDamage(info);
	}
	if (pOther->IsPlayer())
		m_OnHurtPlayer.FireOutput(pOther, this);
	else
		m_OnHurt.FireOutput(pOther, this);
	m_hurtEntities.emplace_back(pOther);
	return true;
}

int CTriggerHurt::HurtAllTouchers(float elapsed)
{
	RefuseNonFiniteDamage();
	// RadiationThink measures the time since this moment, so it is set even when nobody is hurt.
	m_flLastDmgTime = CurrentTime();
	const float amount = elapsed * m_flDamage;
	m_hurtEntities.clear();
	int hurt = 0;
	for (CBaseEntity *pOther : EntitiesTouching(this))
	{
		if (HurtEntity(pOther, amount))
			++hurt;
	}
	if (m_damageModel == HURT_DAMAGE_MODEL_DOUBLING)
	{
		if (hurt)
		{
			// The amount of this pass is already worked out, so doubling acts on the next one. A
			// damage of 5 with the default cap of 20 gives passes of 2.5, 5, 10 and 10.
			m_flDamage = std::min(m_flDamage * 2.0f, m_flDamageCap);
			m_flDmgResetTime = CurrentTime() + HURT_DOUBLING_RESET_DELAY;
		}
		else if (CurrentTime() > m_flDmgResetTime)
		{
			m_flDamage = m_flOriginalDamage;
		}
	}
	return hurt;
}

void CTriggerHurt::RefuseNonFiniteDamage()
{
	RefuseNonFiniteKeys(this,
						{{&m_flDamage, "damage"}, {&m_flDamageCap, "damagecap"}, {&m_flOriginalDamage, "damage"}});
}

void CTriggerHurt::HurtThink()
{
	// Doubled damage still has to fall back after the last victim left, so the
	// passes go on until it has; any other pass that hurt nobody ends them.
	const bool bHurt = HurtAllTouchers(HURT_PASS_INTERVAL) > 0;
	const bool bFallingBack = m_damageModel == HURT_DAMAGE_MODEL_DOUBLING && m_flDamage != m_flOriginalDamage;
	if (bHurt || bFallingBack)
		SetNextThink(CurrentTime() + HURT_PASS_INTERVAL);
	else
		SetThink(nullptr);
}

void CTriggerHurt::RadiationThink()
{
	Vector mins, maxs;
	CollisionProp()->WorldSpaceAABB(CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(), &mins, &maxs);
	if (CBasePlayer *pPlayer = ToBasePlayer(UTIL_FindClientInPVSBox(mins, maxs)))
	{
		// The distance runs from the middle of the player to the nearest point of the volume: 100
		// units away gives a range of 300, inside gives 0.
		const Vector eye = pPlayer->WorldSpaceCenter();
		Vector nearest;
		CollisionProp()->NearestPointInBounds(eye, &nearest);
		pPlayer->LowerGeigerRange(HURT_GEIGER_RANGE_SCALE * (eye - nearest).Length());
	}
	// Checks come twice as often as damage is due. Passing the time really elapsed keeps the
	// damage per second right when a pass comes late.
	if (CurrentTime() - m_flLastDmgTime >= HURT_PASS_INTERVAL)
		HurtAllTouchers(CurrentTime() - m_flLastDmgTime);
	SetNextThink(CurrentTime() + HURT_RADIATION_INTERVAL);
}

void CTriggerRemove::Spawn()
{
	BaseClass::Spawn();
	InitTrigger();
}

// Each removal fires "OnRemove", the removed entity its activator.
void CTriggerRemove::Touch(CBaseEntity *pOther)
{
	if (!PassesTriggerFilters(pOther))
		return;
	// The output fires before the removal, while its activator still exists.
	m_OnRemove.FireOutput(pOther, this);
	UTIL_Remove(pOther);
}
