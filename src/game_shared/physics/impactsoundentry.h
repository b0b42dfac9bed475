// The impact sounds of one step in either library: every hit of a surface in
// the step merges into that surface's one entry (the volumes add up, the
// loudest hit gives the place and the sounding entity), and the entries are
// played once the step is over.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <vector>

class IPhysicsObject;

struct impactsound_t
{
	CBaseEntity *pEntity;
	int entityIndex;
	int soundChannel;
	float volume;
	float impactSpeed;
	uint16_t surfaceProps;
	uint16_t surfacePropsHit;
	// Where the loudest hit of the entry was.
	Vector origin;
};

// Adds the hit to the list: the newest entry of the surface, when there is one,
// adds the volume, keeps the larger speed and, when the new volume is louder
// than its own, takes the new entity, index, channel, hit surface and the
// object's current position (the entity's when there is no object); otherwise
// a new entry ends the list. The speed is raised by 0.0001 first.
void QueueImpactSoundEntry(std::vector<impactsound_t> &list, CBaseEntity *pEntity, int entityIndex, int channel,
						   IPhysicsObject *pObject, int surfaceProps, int surfacePropsHit, float volume, float speed);
