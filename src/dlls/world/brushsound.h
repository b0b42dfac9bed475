// Sounds of moving brushes (buttons, wheels, movers, rotators): a sound played
// from the entity on a channel at a volume, level and pitch, heard by the
// players within the attenuation's reach.
#pragma once

#include "interfaces/string_t.h"

class CBaseEntity;

struct BrushSound_t
{
	int m_nChannel = 0;
	float m_flVolume = 1.0f;
	int m_nSoundLevel = 75;
	int m_nPitch = 100;
	int m_nFlags = 0;
	float m_flAttenuation = 0.8f;
	bool m_bReliable = false;
};

// Plays the sound from the entity; an empty name plays nothing.
void EmitBrushSound(CBaseEntity *pEntity, string_t sound, const BrushSound_t &how);
// Stops the sound on the channel of the entity; an empty name stops nothing.
void StopBrushSound(CBaseEntity *pEntity, string_t sound, int channel);
