// The library services the sound envelope controller stands on, each answered
// by the server's or the client's own code, so that one controller serves both
// libraries. The library's entity, player and recipient-filter headers come in
// with it.
#pragma once

#include "game_shared/sharedclassnames.h"
#include "interfaces/iqsoundemitter.h"
#include "interfaces/string_t.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#else
#include "dlls/entities/base/baseentity.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#endif

// The game time now.
float SoundEnvelopeTime();
// The most players the game holds.
int SoundEnvelopeMaxClients();
// The entity of an entity index (-1 stands for the world, 0); null when none.
CBaseEntity *SoundEnvelopeEntity(int nEntityIndex);
// The index the library's sound service knows the entity by; -1 when it is gone
// (the server's edict index, the client entity's own index).
int SoundEnvelopeEntIndex(const CBaseEntity *pEntity);
// The level's pooled copy of a name.
string_t SoundEnvelopePooledName(const char *pszName);
// The script entry's parameters with one wave picked; false when no script defines it.
bool SoundEnvelopeScriptParameters(const char *pszName, SoundScriptParameters_t &params);
// The engine stops the wave playing from the entity on the channel.
void SoundEnvelopeStopSound(int nEntityIndex, int nChannel, const char *pszWave);
// A draw from the engine's random stream.
float SoundEnvelopeRandomFloat(float minValue, float maxValue);
