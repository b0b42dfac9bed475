// Blood as both sides show it: whether the players' violence settings let a
// colour show, the name of its decal, the named splash "bloodimpact", and the
// drips a hit spawns (sparks and smoke for machines). The side that plays them
// hands in its effects interface, its rules' multiplayer answer and its smoke
// sprite.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IEffects;

// The most blood one splash or stream shows.
constexpr int MAX_BLOOD_AMOUNT = 255;

// False for DONT_BLEED; otherwise whether the colour's violence setting
// ("violence_hblood" for red, "violence_ablood" for any other) exists and is on.
bool UTIL_ShouldShowBlood(int bloodColor);
// "Blood" for red blood, "YellowBlood" for any other colour.
const char *BloodDecalName(int bloodColor);
// The named effect "bloodimpact" at the origin along the normal, scaled by the amount.
void UTIL_BloodImpact(const Vector &origin, const Vector &normal, int bloodColor, int amount);

// What blood drips need of the side that plays them; a null effects interface
// plays no sparks or smoke.
struct blooddripservices_t
{
	IEffects *m_pEffects;
	bool m_bMultiplayer;
	int m_nSmokeModelIndex;
};

// Nothing when the colour is not shown or the amount is 0. Red becomes colour 0
// in the German game; a multiplayer game shows five times the amount; at most
// 255. Machines throw sparks and, half the time, a puff of smoke of scale 10..15;
// every other colour splashes "bloodimpact" along the direction.
void PlayBloodDrips(const blooddripservices_t &services, const Vector &origin, const Vector &direction,
					int bloodColor, int amount);
