// The blood of hits, lit by the light where they land: a spray of streaking
// drops, gore and puffs, and the smaller splash of a bullet.
#pragma once

#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

class CClientEffect;

// 0 turns both kinds of blood off.
extern ConVar cl_show_bloodspray;

// What a spray throws; any combination.
enum BloodSprayFlags_t : int
{
	BLOOD_SPRAY_DROPS = 0x01,
	BLOOD_SPRAY_GORE = 0x02,
	BLOOD_SPRAY_PUFFS = 0x04,
};

// A spray of the size along the normal; colour 0..255 a channel.
void SpawnBloodSpray(const Vector &origin, const Vector &normal, float scale, const Vector &colour, int nFlags);
// A bullet's splash of blood: a core, gore and drops. With more than one
// client every impact bleeds the same dark red at full light.
void SpawnBloodImpact(const Vector &origin, const Vector &normal, const Vector &colour);

// The materials the blood draws with.
CClientEffect &PrecacheEffectBloodSpray();
