// bulletsdesc_t: one volley of hitscan bullets as weapons and characters hand it
// to CBaseEntity::FireBullets.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "ostrum1/mathlib/vector.h"

enum
{
	// In a volley of more than one bullet the first flies without spread.
	BULLETFLAG_FIRST_SHOT_ACCURATE = 0x1,
	// A bullet that hits a water surface does no damage.
	BULLETFLAG_DONT_HIT_UNDERWATER = 0x2,
	// Water surfaces take the normal impact effects.
	BULLETFLAG_ALLOW_WATER_SURFACE_IMPACTS = 0x4,
	// The AI-audible impact sound uses the shooter's sound channel.
	BULLETFLAG_IMPACT_SOUND_CHANNEL = 0x8
};

struct bulletsdesc_t
{
	int shots = 1;
	Vector source{0.0f, 0.0f, 0.0f};
	Vector direction{1.0f, 0.0f, 0.0f};
	Vector spread{0.0f, 0.0f, 0.0f};
	float distance = 8192.0f;
	// Index into the ammunition table; -1 is invalid.
	int ammoType = -1;
	// Every n-th bullet fired, counted across all volleys, draws a tracer; 0 none.
	int tracerFreq = 4;
	// 0: the rules decide.
	int damage = 0;
	// 0: the damage (or the table's player damage).
	int playerDamage = 0;
	int flags = 0;
	float forceScale = 1.0f;
	// Credited with the damage; null: the shooter.
	CBaseEntity *attacker = nullptr;
	// A second entity the traces pass through.
	CBaseEntity *extraIgnore = nullptr;
};
