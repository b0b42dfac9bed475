// CEntityFlame ("entityflame", placed as "env_entity_igniter"): the fire that
// burns on an entity. Parented to its victim, it plays the burning sound,
// hurts what is near and the victim five times a second, heats the fires
// around it, makes bubbles under water and goes out at the end of its
// lifetime. Placed, it sets named entities on fire through "Ignite".
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/network/serverclasslist.h"

class CEntityFlame : public CBaseEntity
{
public:
	CLASS_ALIASES(CEntityFlame, CBaseEntity);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// The delay of a new flame's first burn, and the time between two burns.
	static constexpr float FIRST_BURN_DELAY = 0.1f;
	static constexpr float BURN_INTERVAL = 0.2f;
	// The smallest flame a target gets from its collision box.
	static constexpr float MIN_SIZE = 16.0f;
	// The lifetime of a flame nobody gave one, in seconds.
	static constexpr float DEFAULT_LIFETIME = 2.0f;
	// How long a flame that went out stays before it is removed.
	static constexpr float REMOVE_DELAY = 0.5f;
	// Each burn: radius damage around the flame, the victim's own damage, the
	// heat handed to the fires and the bubbles of a victim under water.
	static constexpr float RADIUS_DAMAGE = 4.0f;
	static constexpr float VICTIM_DAMAGE = 1.0f;
	static constexpr float HEAT = 2.0f;
	static constexpr int BUBBLE_COUNT = 12;
	// Burn damage, and burn damage that goes straight to the victim.
	static constexpr int DMG_FLAME = 0x8;
	static constexpr int DMG_FLAME_DIRECT = 0x10000008;

	// A flame burning on the target, sized from the target's collision box
	// (half its width plus depth, at least MIN_SIZE), going out
	// DEFAULT_LIFETIME from now; null without a target or when none can be
	// made. With bUseHitboxes the client draws the flames on the hit boxes.
	static CEntityFlame *Create(CBaseEntity *pTarget, bool bUseHitboxes = true);

	void Precache() override;
	// A flame still burning plays the stop sound on its way out.
	void UpdateOnRemove() override;

	// The flame goes out that many seconds from now.
	void SetLifetime(float seconds);
	float GetEndTime() const { return m_flLifetime; }
	// Each stores with a change notice when the value differs.
	void SetUseHitboxes(bool bUseHitboxes) { SetNetworked(m_bUseHitboxes, bUseHitboxes); }
	void SetFlameSize(float size) { SetNetworked(m_flSize, size); }
	float GetFlameSize() const { return m_flSize; }
	CBaseEntity *GetTarget() const { return m_hEntAttached.Get(); }
	bool IsPlayingSound() const { return m_bPlayingSound; }

	void FlameThink();
	// The igniter's input: every entity of the "target" name is set on fire
	// for m_flLifetime seconds.
	void InputIgnite(inputparams_t &params);

	EHANDLE m_hEntAttached;
	float m_flSize = 0.0f;
	bool m_bUseHitboxes = false;
	// A flame's end time; an igniter's burn duration in seconds.
	float m_flLifetime = 0.0f;
	bool m_bPlayingSound = false;

private:
	// Starts burning on the target: the burning sound, and the flame rides on it.
	void AttachToEntity(CBaseEntity *pTarget);
	// The victim and everything within half the flame's size take their burn.
	void Burn(CBaseEntity *pVictim);
	void GoOut(CBaseEntity *pVictim);
};

// What the fire system takes a flame's heat through: its
// FireSystem_AddHeatInRadius (centre, radius, heat). The fire system lives
// with the world's entities and hands it in when it loads; without a
// receiver there are no fires to heat.
using FlameHeatReceiver_t = void (*)(const Vector &centre, float radius, float heat);
void SetFlameHeatReceiver(FlameHeatReceiver_t pfnReceiver);
