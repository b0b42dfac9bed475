// The client entity's sound emission, a first form of the client's sound
// emitter: a sound-script name is resolved through the engine's sound scripts
// ("QSoundEmitter001") and played through the engine's client sound service
// when the filter holds the local player; a wave or sentence plays as given.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/iqsoundemitter.h"

void C_BaseEntity::EmitSound(IRecipientFilter &filter, int entityIndex, const char *pszSoundName,
							 const Vector *pOrigin, float soundTime, float *pDuration)
{
	EmitSoundParams params;
	params.m_pSoundName = pszSoundName;
	params.m_pOrigin = pOrigin;
	params.m_flSoundTime = soundTime;
	params.m_pflSoundDuration = pDuration;
	EmitSound(filter, entityIndex, params);
}

void C_BaseEntity::EmitSound(IRecipientFilter &filter, int entityIndex, const EmitSoundParams &params)
{
	// No wave lengths are known to the client: a duration asked for is 0.
	if (params.m_pflSoundDuration)
		*params.m_pflSoundDuration = 0.0f;
	if (!params.m_pSoundName || !params.m_pSoundName[0] || filter.GetRecipientCount() == 0 || !g_pEngineSound)
		return;
	if (params.IsRawSound())
	{
		g_pEngineSound->EmitSound(entityIndex, params.m_nChannel, params.m_pSoundName, params.m_flVolume,
								  params.m_SoundLevel, params.m_nFlags, params.m_nPitch, params.m_pOrigin);
		return;
	}
	SoundScriptParameters_t script;
	if (!g_pSoundEmitter || !g_pSoundEmitter->GetParametersForSound(params.m_pSoundName, script))
		return;
	const float volume = (params.m_nFlags & SND_CHANGE_VOL) ? params.m_flVolume : script.m_flVolume;
	const int pitch = (params.m_nFlags & SND_CHANGE_PITCH) ? params.m_nPitch : script.m_nPitch;
	g_pEngineSound->EmitSound(entityIndex, script.m_nChannel, script.m_szWave, volume, script.m_SoundLevel,
							  params.m_nFlags, pitch, params.m_pOrigin);
}

void C_BaseEntity::EmitSound(const char *pszSoundName)
{
	CPASAttenuationFilter filter(this);
	EmitSound(filter, entindex(), pszSoundName);
}
