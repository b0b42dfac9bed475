// Impact sounds: each hit queues a sound of the sounding surface; the hits of
// one surface in a tick merge into one entry, and the entries are played once
// per tick before the clients are updated. Break sounds play at once.
#pragma once

#include "game_shared/physics/impactsoundentry.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CBaseEntity;
class IPhysicsObject;

// Queues the impact unless it is too quiet or too slow; its volume comes from its speed.
void PhysicsImpactSound(CBaseEntity *pEntity, IPhysicsObject *pObject, int channel, int surfaceProps,
						int surfacePropsHit, float volume, float speed);
// Merges the impact into its surface's entry, or starts one.
void PhysQueueImpactSound(CBaseEntity *pEntity, IPhysicsObject *pObject, int channel, int surfaceProps,
						  int surfacePropsHit, float volume, float speed);
// Plays the queued entries, newest first, and empties the queue.
void PlayImpactSounds();
// Empties the queue unplayed (the level ends).
void PhysClearImpactSounds();
const std::vector<impactsound_t> &PhysImpactSoundQueue();
// The break sound of the object's material at the position.
void PhysBreakSound(CBaseEntity *pEntity, IPhysicsObject *pObject, const Vector &position);
