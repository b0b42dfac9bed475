/*
 * Forwards the sound envelope code's requests to the library it is built into. CLIENT_DLL chooses
 * between two definitions of the entity, name pooling and script calls, while time, client count,
 * random draws and stopping a sound have one body for both. The functions keep no state of their
 * own; what they return comes from the library's globals.
 */
#include "game_shared/sound/soundenvelopeservices.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/ienginesoundclient.h"
#else
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/ienginesoundserver.h"
#endif

float SoundEnvelopeTime()
{
	// Before the frame state exists the time reads as 0.
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

int SoundEnvelopeMaxClients()
{
	return g_pFrameState ? g_pFrameState->m_nMaxClients : 0;
}

#ifdef CLIENT_DLL
CBaseEntity *SoundEnvelopeEntity(int nEntityIndex)
{
	// A -1 from SoundEnvelopeEntIndex is looked up here as index 0, not as a missing entity.
	return ClientEntityList().GetBaseEntity(nEntityIndex == -1 ? 0 : nEntityIndex);
}

int SoundEnvelopeEntIndex(const CBaseEntity *pEntity)
{
	return pEntity ? pEntity->entindex() : -1;
}

string_t SoundEnvelopePooledName(const char *pszName)
{
	return POOLED_STRING(g_GameStringPool.Allocate(pszName));
}

bool SoundEnvelopeScriptParameters(const char *pszName, SoundScriptParameters_t &params)
{
	// A null name or an absent emitter gives false with params left as the caller passed it.
	return pszName && g_pSoundEmitter && g_pSoundEmitter->GetParametersForSound(pszName, params);
}
#else
CBaseEntity *SoundEnvelopeEntity(int nEntityIndex)
{
	return EntityFromEdictIndex(nEntityIndex == -1 ? 0 : nEntityIndex);
}

int SoundEnvelopeEntIndex(const CBaseEntity *pEntity)
{
	// An entity that exists but has no edict also gives -1.
	return pEntity && pEntity->edict() ? pEntity->entindex() : -1;
}

string_t SoundEnvelopePooledName(const char *pszName)
{
	return AllocPooledString(pszName);
}

bool SoundEnvelopeScriptParameters(const char *pszName, SoundScriptParameters_t &params)
{
	return CBaseEntity::GetParametersForSound(pszName, params);
}
#endif

float SoundEnvelopeRandomFloat(float minValue, float maxValue)
{
	return EngineRandomFloat(minValue, maxValue);
}

void SoundEnvelopeStopSound(int nEntityIndex, int nChannel, const char *pszWave)
{
	if (g_pEngineSound)
		g_pEngineSound->StopSound(nEntityIndex, nChannel, pszWave);
}
