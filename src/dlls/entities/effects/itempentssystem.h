// ITempEntsSystem: the temporary-entity messages the server sends its clients,
// each to the players of a recipient filter after a delay. This first form
// carries the decal kinds.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IRecipientFilter;

class ITempEntsSystem
{
public:
	virtual ~ITempEntsSystem() = default;

	// A decal traced onto an entity or the world ("Decal").
	virtual void Decal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
					   int nEntityIndex, int nHitbox, int nDecalIndex) = 0;
	// A decal on a brush entity or the world ("BSP Decal").
	virtual void BSPDecal(IRecipientFilter &filter, float delay, const Vector &position, int nEntityIndex,
						  int nDecalIndex) = 0;
	// A decal cast along the angles for up to the distance ("Projected Decal").
	virtual void ProjectDecal(IRecipientFilter &filter, float delay, const Vector &position, const QAngle &angles,
							  float distance, int nDecalIndex) = 0;
	// A decal on a hitbox of an entity ("Entity Decal").
	virtual void EntityDecal(IRecipientFilter &filter, float delay, const Vector &position, const Vector &start,
							 int nEntityIndex, int nHitbox, int nDecalIndex) = 0;
	// A decal on the world ("World Decal").
	virtual void WorldDecal(IRecipientFilter &filter, float delay, const Vector &position, int nDecalIndex) = 0;
};

// The server's temporary-entity system.
extern ITempEntsSystem *te;
