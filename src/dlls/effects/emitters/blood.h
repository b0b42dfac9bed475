// CBlood ("env_blood"): blood drips or a stream on demand, with an optional
// decal behind and a "bloodspray" effect, red unless the level asks yellow.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "game_shared/bloodcolors.h"

struct inputparams_t;

class CBlood : public CPointEntity
{
public:
	CLASS_ALIASES(CBlood, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// A random direction instead of the spray direction.
	static constexpr int kBloodFlagRandom = 0x1;
	// A blood stream instead of drips.
	static constexpr int kBloodFlagStream = 0x2;
	// Emits at the player's eyes (the activator if a player, else the local player).
	static constexpr int kBloodFlagPlayer = 0x4;
	// Also places a blood decal where a trace along the direction hits.
	static constexpr int kBloodFlagDecal = 0x8;
	// A "bloodspray" effect with puffs.
	static constexpr int kBloodFlagCloud = 0x10;
	// A "bloodspray" effect with drops.
	static constexpr int kBloodFlagDrops = 0x20;
	// A "bloodspray" effect with gore.
	static constexpr int kBloodFlagGore = 0x40;

	void Spawn() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;

	void InputEmitBlood(inputparams_t &params);

	// The "bloodspray" flags the spawn flags ask for.
	int SprayFlags() const;

	Vector m_vecSprayDir{0.0f, 0.0f, 0.0f};
	float m_flAmount = 0.0f;
	int m_Color = BLOOD_COLOR_RED;

private:
	Vector BloodPosition(CBaseEntity *pActivator);
	Vector BloodDirection();
};
