// The track train's motion sounds: a start sound and a loop whose pitch follows
// the speed while it moves, a ping repeated faster the faster it goes, and a
// stop sound when it comes to rest. The sound script of an entry decides its
// channel and level; the train sets the volume (and the loop's pitch) itself.
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/world/trains/functracktrain.h"
#include "game_shared/soundchannels.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int TRAIN_SOUND_LEVEL = 75;
constexpr float TRAIN_ATTENUATION = 0.8f;
// Without spawn flag 0x100 the pitch follows the speed as a share of this.
constexpr float PITCH_SPEED_SCALE = 0.001f;

void EmitTrainSound(CFuncTrackTrain *pTrain, IRecipientFilter &filter, string_t sound, int channel, int flags,
					int pitch)
{
	const Vector center = pTrain->WorldSpaceCenter();
	EmitSoundParams params;
	params.m_pSoundName = STRING(sound);
	params.m_nChannel = channel;
	params.m_flVolume = pTrain->m_flVolume;
	params.m_SoundLevel = TRAIN_SOUND_LEVEL;
	params.m_nFlags = flags;
	params.m_nPitch = pitch;
	params.m_pOrigin = &center;
	CBaseEntity::EmitSound(filter, pTrain->entindex(), params);
}

// Stops the sound on the channel it plays on: its script's channel, or the
// given one for a raw sound.
void StopTrainSound(CFuncTrackTrain *pTrain, string_t sound, int channel)
{
	if (!g_pEngineSound)
		return;
	EmitSoundParams raw;
	raw.m_pSoundName = STRING(sound);
	if (raw.IsRawSound())
	{
		g_pEngineSound->StopSound(pTrain->entindex(), channel, STRING(sound));
		return;
	}
	SoundScriptParameters_t script;
	if (CBaseEntity::GetParametersForSound(STRING(sound), script))
		g_pEngineSound->StopSound(pTrain->entindex(), script.m_nChannel, script.m_szWave);
}
} // namespace

float CFuncTrackTrain::SoundSpeedRatio() const
{
	const float speed = std::fabs(m_flSpeed);
	const float ratio = HasSpawnFlags(kTrackTrainFlagUseMaxSpeedForPitch)
							? (m_maxSpeed != 0.0f ? speed / m_maxSpeed : 0.0f)
							: speed * PITCH_SPEED_SCALE;
	return std::clamp(ratio, 0.0f, 1.0f);
}

void CFuncTrackTrain::UpdateMotionSounds()
{
	if (!HasText(m_iszSoundMove) && !HasText(m_iszSoundStart) && !HasText(m_iszSoundMovePing))
		return;
	const float ratio = SoundSpeedRatio();
	const int pitch = FloatToIntTruncated(
		static_cast<float>(m_nMoveSoundMinPitch) +
		static_cast<float>(static_cast<long long>(m_nMoveSoundMaxPitch) - m_nMoveSoundMinPitch) * ratio);
	const float nextPing = CurrentTime() + m_flMoveSoundMaxTime + (m_flMoveSoundMinTime - m_flMoveSoundMaxTime) * ratio;

	CPASAttenuationFilter filter(this, TRAIN_ATTENUATION);
	CPASAttenuationFilter reliableFilter(this, TRAIN_ATTENUATION);
	reliableFilter.MakeReliable();
	if (m_bSoundPlaying)
	{
		if (HasText(m_iszSoundMove))
			EmitTrainSound(this, reliableFilter, m_iszSoundMove, CHAN_STATIC, SND_CHANGE_VOL | SND_CHANGE_PITCH,
						   pitch);
		if (HasText(m_iszSoundMovePing) && CurrentTime() > m_flNextMoveSoundTime)
		{
			EmitSound(STRING(m_iszSoundMovePing));
			m_flNextMoveSoundTime = nextPing;
		}
		return;
	}
	if (HasText(m_iszSoundStart))
		EmitTrainSound(this, filter, m_iszSoundStart, CHAN_ITEM, SND_CHANGE_VOL, PITCH_NORM);
	if (HasText(m_iszSoundMove))
		EmitTrainSound(this, reliableFilter, m_iszSoundMove, CHAN_STATIC, SND_CHANGE_VOL | SND_CHANGE_PITCH, pitch);
	m_flNextMoveSoundTime = nextPing;
	m_bSoundPlaying = true;
}

void CFuncTrackTrain::EndMotionSounds()
{
	if (m_bSoundPlaying)
	{
		if (HasText(m_iszSoundMove))
			StopTrainSound(this, m_iszSoundMove, CHAN_STATIC);
		if (HasText(m_iszSoundStop))
		{
			CPASAttenuationFilter filter(this, TRAIN_ATTENUATION);
			EmitTrainSound(this, filter, m_iszSoundStop, CHAN_ITEM, SND_CHANGE_VOL, PITCH_NORM);
		}
	}
	m_bSoundPlaying = false;
}
