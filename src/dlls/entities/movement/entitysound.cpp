// The entity's sound emission: names go through the server's sound emitter
// system, which resolves sound-script entries to their waves.
#include "dlls/effects/soundemittersystem.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/ienginesoundserver.h"
#include "interfaces/iqsoundemitter.h"
#include "dlls/gameinterface/recipientfilter.h"

void CBaseEntity::EmitSound(const char *pszSoundName)
{
	CBroadcastRecipientFilter filter;
	EmitSound(filter, entindex(), pszSoundName);
}

void CBaseEntity::StopSound(const char *pszSoundName)
{
	if (!g_pEngineSound || !pszSoundName)
		return;
	SoundScriptParameters_t params;
	if (GetParametersForSound(pszSoundName, params))
		g_pEngineSound->StopSound(entindex(), params.m_nChannel, params.m_szWave);
	else
		g_pEngineSound->StopSound(entindex(), 0, pszSoundName);
}

void CBaseEntity::EmitSound(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName,
							const Vector *pOrigin, float flSoundTime, float *pflDuration)
{
	EmitSoundParams params;
	params.m_pSoundName = pszSoundName;
	params.m_pOrigin = pOrigin;
	params.m_flSoundTime = flSoundTime;
	params.m_pflSoundDuration = pflDuration;
	params.m_bWarnOnDirectWave = true;
	SoundEmitterSystem().EmitSound(filter, nEntityIndex, params);
}

void CBaseEntity::EmitSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params)
{
	SoundEmitterSystem().EmitSound(filter, nEntityIndex, params);
}

bool CBaseEntity::GetParametersForSound(const char *pszSoundName, SoundScriptParameters_t &params)
{
	return SoundEmitterSystem().GetParametersForSound(pszSoundName, params);
}
