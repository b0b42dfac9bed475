// CFire ("env_fire"): a fire as a heat source. Its heat grows toward a maximum
// set by its size, spills over to fires near it, burns what stands in its box
// and is taken away by cooling; while it burns a child effect entity shows it.
#pragma once

#include "dlls/effects/fire/basefire.h"
#include "dlls/entities/io/entityoutput.h"

class CTakeDamageInfo;

enum FireType_t
{
	FIRE_NATURAL = 0,
	FIRE_PLASMA = 1,
};

class CFire : public CBaseEntity
{
public:
	CLASS_ALIASES(CFire, CBaseEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// No fuel, so it never burns out; "Extinguish" clears it.
	static constexpr int kFireFlagInfinite = 0x1;
	// The natural effect has no smoke.
	static constexpr int kFireFlagSmokeless = 0x2;
	// Ignites at its first activation; a new effect starts active.
	static constexpr int kFireFlagStartOn = 0x4;
	// Starts at its maximum heat.
	static constexpr int kFireFlagStartFull = 0x8;
	// Stays at its own origin instead of dropping to the ground.
	static constexpr int kFireFlagDontDrop = 0x10;
	// The natural effect has no glow.
	static constexpr int kFireFlagNoGlow = 0x20;
	// Removes itself when it goes out.
	static constexpr int kFireFlagDeleteWhenOut = 0x80;

	// The scale sent to the effect entity per unit of heat.
	static constexpr float HEAT_TO_SCALE = 1.0f / 64.0f;
	// Seconds between burning updates.
	static constexpr float BURN_INTERVAL = 0.1f;
	// At most this many fires in a fire's box receive its heat.
	static constexpr int MAX_NEIGHBOURS = 16;
	// At most this many entities of a fire's box are looked at per update.
	static constexpr int MAX_ENTITIES_IN_BOX = 256;

	void Spawn() override;
	void Precache() override;
	void Activate() override;
	void UpdateOnRemove() override;
	// Fire ignores damage.
	int OnTakeDamage(const CTakeDamageInfo &info) override;
	void DrawDebugGeometryOverlays() override;

	// One burning step: fuel, scale, growth, damage and heat for the neighbours.
	virtual void Update(float simTime);

	void Init(const Vector &position, float size, float attackTime, float fuel, int flags, int fireType);
	// Lights the fire: its box, effect, "OnIgnited" and its burning think.
	void Start();
	// Lights the fire at its ignition point unless it already has an effect.
	void StartFire();
	void AddHeat(float heat, bool bSelfHeat);
	void Cool(float amount);
	// True when the fire removed itself.
	bool GoOut();
	void GoOutInSeconds(float seconds);
	void Disable();

	bool IsBurning() const { return m_flHeatLevel > 0.0f; }
	bool IsEnabled() const { return m_bEnabled; }
	float GetHeatLevel() const { return m_flHeatLevel; }
	float GetMaxHeat() const { return m_flMaxHeat; }
	float GetHeatAbsorb() const { return m_flHeatAbsorb; }
	float GetFuel() const { return m_flFuel; }
	CBaseFire *GetEffect() const { return m_hEffect.Get(); }
	// The burning box around the origin; false (and empty) while there is no heat.
	bool GetFireDimensions(Vector *pMins, Vector *pMaxs) const;

	void BurnThink();
	void GoOutThink();

	void InputStartFire(inputparams_t &params);
	void InputExtinguish(inputparams_t &params);
	void InputExtinguishTemporary(inputparams_t &params);
	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);

	CHandle<CBaseFire> m_hEffect;
	EHANDLE m_hOwner;
	int m_nFireType = FIRE_NATURAL;
	float m_flFuel = 0.0f;
	float m_flDamageTime = 0.0f;
	float m_lastDamage = 0.0f;
	float m_flFireSize = 0.0f;
	float m_flHeatLevel = 0.0f;
	float m_flHeatAbsorb = 8.0f;
	float m_flDamageScale = 0.0f;
	float m_flMaxHeat = 0.0f;
	float m_flAttackTime = 0.0f;
	bool m_bEnabled = false;
	bool m_bStartDisabled = false;
	bool m_bDidActivate = false;
	float m_flLastHeatLevel = 0.0f;

	COutputNoValue m_OnIgnited;
	COutputNoValue m_OnExtinguished;

private:
	bool IsPlasma() const { return m_nFireType == FIRE_PLASMA; }
	// Creates, spawns and parents the effect entity of the fire's type.
	void SpawnEffect();
	// Hurts what stands in the damage box and heats the fires of the search box.
	void BurnSurroundings(float outputHeat, float simTime);
	// Deactivates and removes the effect entity.
	void RemoveEffect();
};
