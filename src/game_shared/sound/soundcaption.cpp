// The caption of a played script sound, in both libraries: the token is the
// script name, the length the wave's, and the caption is marked as the
// player's own when the emitting entity or one of its owners is a player.
#include "game_shared/sound/captiontoken.h"
#include "game_shared/sound/soundemitterservices.h"
#include "game_shared/sound/soundemittersystem.h"
#include "game_shared/sound/soundenvelopeservices.h"

namespace
{
// Bounds the walk of an owner chain that loops back on itself.
constexpr int SOUND_CAPTION_MAX_OWNER_STEPS = 4096;
} // namespace

bool IsCaptionFromPlayer(int nEntityIndex)
{
	const CBaseEntity *pEntity = SoundEnvelopeEntity(nEntityIndex);
	for (int step = 0; pEntity && step < SOUND_CAPTION_MAX_OWNER_STEPS; ++step)
	{
		if (pEntity->IsPlayer())
			return true;
		pEntity = pEntity->GetOwnerEntity();
	}
	return false;
}

float CSoundEmitterSystem::LookupCaptionDuration(const char *pszToken, float duration)
{
	if (duration >= 0.0f)
		return duration;
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	const char *pszWave = pScripts && pszToken ? pScripts->GetWaveForGender(pszToken, SOUND_GENDER_NONE) : nullptr;
	return pszWave ? SoundEmitterEngineDuration(pszWave) : CaptionDuration(duration);
}

void CSoundEmitterSystem::EmitCloseCaption(IRecipientFilter &filter, int nEntityIndex,
										   const SoundScriptParameters_t &script, EmitSoundParams &params)
{
	if (SoundEnvelopeMaxClients() > 1 || !params.m_bEmitCloseCaption || !HasCaptionListeners(filter))
		return;
	const float duration =
		params.m_pflSoundDuration ? *params.m_pflSoundDuration : SoundEmitterEngineDuration(script.m_szWave);
	SendCloseCaption(filter, nEntityIndex, IsCaptionFromPlayer(nEntityIndex), params.m_pSoundName,
					 params.m_SoundOrigins, duration, params.m_bWarnOnMissingCaption);
}
