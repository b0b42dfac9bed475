/*
 * Merges an impact into the list entry of the same surface, or appends a new entry when that
 * surface has none.
 */
#include "game_shared/physics/impactsoundentry.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#else
#include "dlls/entities/base/baseentity.h"
#endif
#include "interfaces/iqphysicsobject.h"

#include <algorithm>

namespace
{
constexpr float IMPACT_ENTRY_SPEED_BIAS = 0.0001f;

Vector ImpactEntryOrigin(CBaseEntity *pEntity, IPhysicsObject *pObject)
{
	Vector origin(0, 0, 0);
	if (pObject)
		pObject->GetPosition(&origin, nullptr);
	else if (pEntity)
		origin = pEntity->GetAbsOrigin();
	return origin;
}
} // namespace

void QueueImpactSoundEntry(std::vector<impactsound_t> &list, CBaseEntity *pEntity, int entityIndex, int channel,
						   IPhysicsObject *pObject, int surfaceProps, int surfacePropsHit, float volume, float speed)
{
	speed += IMPACT_ENTRY_SPEED_BIAS;
	// Narrowed before the search so that it compares equal to the 16-bit value stored in the
	// entries.
	const auto surface = static_cast<uint16_t>(surfaceProps);
	const auto hitSurface = static_cast<uint16_t>(surfacePropsHit);
	// Runs from the newest entry back; testing before the decrement keeps the unsigned index from
	// wrapping on an empty list.
	for (size_t i = list.size(); i-- > 0;)
	{
		impactsound_t &entry = list[i];
		if (entry.surfaceProps != surface)
			continue;
		// The entry's volume is the sum so far: after hits of 0.5 and 0.4 it is 0.9, so a hit of
		// 0.6 adds its volume but doesn't take over the place.
		if (volume > entry.volume)
		{
			entry.pEntity = pEntity;
			entry.entityIndex = entityIndex;
			entry.soundChannel = channel;
			entry.surfacePropsHit = hitSurface;
			entry.origin = ImpactEntryOrigin(pEntity, pObject);
		}
		entry.volume += volume;
		entry.impactSpeed = std::max(entry.impactSpeed, speed);
		return;
	}
	list.push_back(
		{pEntity, entityIndex, channel, volume, speed, surface, hitSurface, ImpactEntryOrigin(pEntity, pObject)});
}
