/*
 * Stores speech lines with their actor and the point they had reached, then emits them later as if
 * they had started on time. QueueSceneSound fills the list, and FlushQueuedSceneSounds empties it
 * through the single manager that GetSceneManager creates on first use. A line is tried once: it
 * is played or dropped in that flush.
 */
#include "dlls/animation/scenemanager.h"

#include "dlls/effects/soundemittersystem.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/soundchannels.h"

namespace
{
// Lines further along than this are not worth starting.
constexpr float MAX_QUEUED_LINE_AGE = 10.0f;
constexpr float SPEECH_ATTENUATION = 0.8f;
} // namespace

void CSceneManager::QueueSceneSound(CBaseEntity *pActor, const char *pszSoundName, int soundLevel,
									float flTimeOffset)
{
	if (!pszSoundName)
		return;
	QueuedSceneSound &sound = m_QueuedSounds.emplace_back();
	sound.m_hActor = pActor;
	sound.m_SoundName = pszSoundName;
	sound.m_SoundLevel = soundLevel;
	sound.m_flTimeOffset = flTimeOffset;
}

void CSceneManager::FlushQueuedSounds()
{
	std::vector<QueuedSceneSound> queued;
	// The queue is emptied before anything plays, so a line queued during playback waits for the
	// next flush and does not disturb this loop.
	queued.swap(m_QueuedSounds);
	for (const QueuedSceneSound &sound : queued)
	{
		CBaseEntity *pActor = sound.m_hActor.Get();
		if (!pActor || sound.m_flTimeOffset > MAX_QUEUED_LINE_AGE)
			continue;
		CPASAttenuationFilter filter(pActor, SPEECH_ATTENUATION);
		EmitSoundParams params;
		params.m_nChannel = CHAN_VOICE;
		// Borrows the characters of the queued string, which stays alive in the local list until
		// the loop is over.
		params.m_pSoundName = sound.m_SoundName.c_str();
		params.m_flVolume = 1.0f;
		params.m_SoundLevel = sound.m_SoundLevel;
		params.m_nPitch = PITCH_NORM;
		// A start time in the past makes the line resume midway: at time 100 with an offset of 3
		// it counts as begun at 97.
		params.m_flSoundTime = CurrentTime() - sound.m_flTimeOffset;
		params.m_bEmitCloseCaption = true;
		SoundEmitterSystem().EmitSound(filter, pActor->entindex(), params);
	}
}

CSceneManager &GetSceneManager()
{
	static CSceneManager s_SceneManager;
	return s_SceneManager;
}

void FlushQueuedSceneSounds(CBasePlayer *)
{
	GetSceneManager().FlushQueuedSounds();
}
