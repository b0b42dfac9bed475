// Scrape sounds: a looping sound per scraping entity in a small set of slots,
// kept alive by friction reports and let go when they stop.
#pragma once

#include "dlls/physics/collisionevent.h"

class CBaseEntity;
class IPhysicsObject;

// The slot playing the entity's scrape, or null.
frictionsound_t *PhysFindFrictionSound(const CBaseEntity *pEntity);
// Starts the entity's scrape sound in a free slot, or moves its playing one to the volume.
void PhysFrictionSound(CBaseEntity *pEntity, IPhysicsObject *pObject, const char *pszSoundName, float volume);
// Stops and frees the entity's slot (an entity is deleted).
void PhysCleanupFrictionSounds(CBaseEntity *pEntity);
// After every physics step: slots not refreshed for a tenth of a second fall silent.
void PhysFrictionSoundExpiry();
// At level end: every slot falls silent.
void PhysStopAllFrictionSounds();
