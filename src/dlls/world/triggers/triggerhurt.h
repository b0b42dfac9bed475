// CTriggerHurt ("trigger_hurt"): damages (or, with a negative damage, heals)
// whatever stands in it, in half-second passes of half its damage per second.
// The doubling model doubles the damage after each pass that hurt something, up
// to a cap, and falls back 3 s after the last victim. With the radiation damage
// bit it ticks for life and drives the Geiger counter of the player who sees it.
// CTriggerRemove ("trigger_remove") deletes every admitted entity that touches it.
#pragma once

#include "dlls/world/triggers/basetrigger.h"

#include <vector>

// Damage-type bit of radiation.
constexpr int DAMAGE_TYPE_RADIATION = 0x40000;

enum HurtDamageModel_t
{
	HURT_DAMAGE_MODEL_PLAIN = 0,
	HURT_DAMAGE_MODEL_DOUBLING = 1,
};

class CTriggerHurt : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerHurt, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void Touch(CBaseEntity *pOther) override;
	void EndTouch(CBaseEntity *pOther) override;

	void HurtThink();
	void RadiationThink();
	bool HurtEntity(CBaseEntity *pOther, float amount);
	// One pass over the entities touching the trigger; answers how many were hurt.
	int HurtAllTouchers(float elapsed);
	// Damage values that are not finite numbers (from the keys, "SetDamage",
	// "AddOutput" or a save) become 0, with a warning, before they are used.
	void RefuseNonFiniteDamage();

	float m_flOriginalDamage = 0.0f;
	float m_flDamage = 0.0f;
	float m_flDamageCap = 20.0f;
	float m_flLastDmgTime = 0.0f;
	float m_flDmgResetTime = 0.0f;
	int m_bitsDamageInflict = 0;
	int m_damageModel = HURT_DAMAGE_MODEL_PLAIN;
	COutputNoValue m_OnHurt;
	COutputNoValue m_OnHurtPlayer;
	std::vector<EHANDLE> m_hurtEntities;
};

class CTriggerRemove : public CBaseTrigger
{
public:
	CLASS_ALIASES(CTriggerRemove, CBaseTrigger);
	DATADESC_DECLARE();

	void Spawn() override;
	void Touch(CBaseEntity *pOther) override;

	COutputNoValue m_OnRemove;
};
