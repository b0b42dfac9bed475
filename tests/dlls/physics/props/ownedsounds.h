// The AI sounds an entity owns among the active ones of the sound entity.
#pragma once

#include "dlls/effects/sound/soundent.h"

#include <vector>

inline std::vector<CSound> SoundsOwnedBy(const CBaseEntity *pOwner)
{
	std::vector<CSound> owned;
	for (const CSound &sound : CSoundEnt::ActiveSounds())
	{
		if (sound.m_hOwner.Get() == pOwner)
			owned.push_back(sound);
	}
	return owned;
}
