/*
 * Deals damage from a think that sets its own next run after each hit. The think function doubles
 * as the on/off state: the inputs set or clear it, and "Toggle" and "Hurt" compare it with
 * HurtThink to learn whether the entity is on. Each input also notes its activator, which hits by
 * name use as the attacker and in the target search.
 */
#include "dlls/world/triggers/pointhurt.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "game_shared/takedamageinfo.h"

namespace
{
// The defaults of keys left out or out of range.
constexpr int POINT_HURT_DEFAULT_DAMAGE = 2;
constexpr float POINT_HURT_DEFAULT_RADIUS = 128.0f;
constexpr float POINT_HURT_DEFAULT_DELAY = 0.1f;
// Seconds from switching on to the first hit.
constexpr float POINT_HURT_START_DELAY = 0.1f;
} // namespace

ENTITY_FACTORY(point_hurt, CPointHurt);

DATADESC_BEGIN(CPointHurt)
	DATADESC_KEY(m_nDamage, FIELD_INTEGER, "Damage"),
	DATADESC_KEY(m_bitsDamageType, FIELD_INTEGER, "DamageType"),
	DATADESC_KEY(m_flRadius, FIELD_FLOAT, "DamageRadius"),
	DATADESC_KEY(m_flDelay, FIELD_FLOAT, "DamageDelay"),
	DATADESC_KEY(m_strTarget, FIELD_STRING, "DamageTarget"),
	DATADESC_MEMBER(m_pActivator, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Hurt", InputHurt),
	DATADESC_FUNCTION(HurtThink),
DATADESC_END(CPointHurt)

void CPointHurt::Spawn()
{
	SetThink(nullptr);
	m_pfnUse = nullptr;
	m_pActivator = nullptr;
	if (HasSpawnFlags(SF_POINT_HURT_START_ON))
		SetThink(&CPointHurt::HurtThink);
	SetNextThink(CurrentTime() + POINT_HURT_START_DELAY);
	if (m_flRadius <= 0.0f)
		m_flRadius = POINT_HURT_DEFAULT_RADIUS;
	if (m_nDamage < 1)
		m_nDamage = POINT_HURT_DEFAULT_DAMAGE;
	// A delay of 0 or less becomes 0.1, so HurtThink always sets its next run in the future.
	if (m_flDelay <= 0.0f)
		m_flDelay = POINT_HURT_DEFAULT_DELAY;
	Precache();
}

void CPointHurt::HurtThink()
{
	// With a target name the radius is not consulted, so distance does not matter. Without one the
	// entity itself is the attacker and the noted activator plays no part.
	if (m_strTarget != STRING_NONE)
	{
		CBaseEntity *pActivator = m_pActivator.Get();
		CTakeDamageInfo info(this, pActivator, static_cast<float>(m_nDamage), m_bitsDamageType);
		for (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_strTarget), pActivator);
			 pTarget; pTarget = gEntList.FindEntityByName(pTarget, STRING(m_strTarget), pActivator))
		{
			// One damage info serves all targets, so the force is worked out anew for each from
			// its own direction.
			GuessDamageForce(&info, pTarget->GetAbsOrigin() - GetAbsOrigin(), pTarget->GetAbsOrigin(), 1.0f);
			pTarget->TakeDamage(info);
		}
	}
	else
	{
		ApplyRadiusDamage(CTakeDamageInfo(this, this, static_cast<float>(m_nDamage), m_bitsDamageType),
						  GetAbsOrigin(), m_flRadius, 0, nullptr);
	}
	// This runs after a "Hurt" input too and postpones the timed hit: with a delay of 0.5, "Hurt"
	// at 10.2 moves a hit due at 10.4 to 10.7.
	SetNextThink(CurrentTime() + m_flDelay);
}

void CPointHurt::InputTurnOn(inputparams_t &params)
{
	SetThink(&CPointHurt::HurtThink);
	SetNextThink(CurrentTime() + POINT_HURT_START_DELAY);
	m_pActivator = params.pActivator;
}

void CPointHurt::InputTurnOff(inputparams_t &params)
{
	SetThink(nullptr);
	m_pActivator = params.pActivator;
}

void CPointHurt::InputToggle(inputparams_t &params)
{
	m_pActivator = params.pActivator;
	if (m_pfnThink == static_cast<BASEPTR>(&CPointHurt::HurtThink))
		SetThink(nullptr);
	else
		SetThink(&CPointHurt::HurtThink);
}

void CPointHurt::InputHurt(inputparams_t &params)
{
	m_pActivator = params.pActivator;
	// While off, "Hurt" deals no damage, though the activator is still noted.
	if (m_pfnThink == static_cast<BASEPTR>(&CPointHurt::HurtThink))
		HurtThink();
}
