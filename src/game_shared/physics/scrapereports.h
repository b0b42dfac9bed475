// What a body scraping along another makes in either library: the scrape
// sound chosen from the two surfaces, handed to the library's friction-sound
// player, and the dust and metal sparks of hard scrapes.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "ostrum1/mathlib/vector.h"

class IPhysicsObject;

// Nothing below energy 75, for a negative surface or when either surface's
// game material is 'X'. The surface's rough scrape sound, or its smooth one
// when it has one and the hit surface's roughness lies below this surface's
// rough threshold, at volume (energy / 15500) squared.
void PhysScrapeSound(CBaseEntity *pEntity, IPhysicsObject *pObject, float energy, int surfaceProps,
					 int surfacePropsHit);
// Dust off concrete ('C', energy from 7840) and dirt ('D', from 2250) hit
// surfaces, size 1 and speed 16; metal sparks above energy 25000 when a metal
// or glass ('M', 'G') surface scrapes concrete or metal. Both point against
// the velocity.
void PhysScrapeEffect(const Vector &contactPoint, const Vector &velocity, float energy, int surfaceProps,
					  int surfacePropsHit);
