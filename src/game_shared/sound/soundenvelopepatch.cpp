/*
 * Turns the volume and pitch envelopes of one looping sound into emissions on its entity. Init
 * resolves the name and leaves the patch silent, the change calls set envelope targets, StartSound
 * emits the first state, and Update then steps both envelopes and emits when one of them has
 * something to send. Emissions go through Emit, which reads the current values, so these must be
 * set before it runs. Update answers false when the patch should leave the controller's active
 * list.
 */
#include "game_shared/sound/soundenvelopepatch.h"

#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundemittersystem.h"
#include "game_shared/sound/soundenvelopeservices.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MAX_VOLUME = 1.0f;
// The engine's range of pitch (percent) and of sound levels (decibels).
constexpr float MAX_SOUND_PITCH = 255.0f;
constexpr int MAX_SOUND_LEVEL = 255;
constexpr int MAX_CHANNEL = 255;

ConVar soundpatch_captionlength("soundpatch_captionlength", "2.0", FCVAR_SHARED_VALUE,
								"How long looping soundpatch captions should display for.");

bool InRange(float value, float low, float high)
{
	return std::isfinite(value) && value >= low && value <= high;
}
} // namespace

DATADESC_BEGIN_ROOT(CSoundPatch)
	DATADESC_EMBEDDED(m_pitch),
	DATADESC_EMBEDDED(m_volume),
	DATADESC_MEMBER(m_soundlevel, FIELD_INTEGER),
	DATADESC_MEMBER(m_shutdownTime, FIELD_TIME),
	DATADESC_MEMBER(m_flLastTime, FIELD_TIME),
	DATADESC_MEMBER(m_iszSoundName, FIELD_STRING),
	DATADESC_MEMBER(m_iszSoundScriptName, FIELD_STRING),
	DATADESC_MEMBER(m_hEnt, FIELD_EHANDLE),
	DATADESC_MEMBER(m_entityChannel, FIELD_INTEGER),
	DATADESC_MEMBER(m_flags, FIELD_INTEGER),
	DATADESC_MEMBER(m_isPlaying, FIELD_INTEGER),
	DATADESC_MEMBER(m_flScriptVolume, FIELD_FLOAT),
	DATADESC_EMBEDDED(m_Filter),
DATADESC_END(CSoundPatch)

void CSoundPatch::Init(const IRecipientFilter &filter, CBaseEntity *pEntity, int nChannel, const char *pszSoundName,
					   int soundLevel)
{
	InitNamed(filter, pEntity, nChannel, pszSoundName,
			  pszSoundName ? SoundEnvelopePooledName(pszSoundName) : STRING_NONE, soundLevel);
}

void CSoundPatch::Init(const IRecipientFilter &filter, CBaseEntity *pEntity, int nChannel, string_t iszSoundName,
					   int soundLevel)
{
	InitNamed(filter, pEntity, nChannel, STRING(iszSoundName), iszSoundName, soundLevel);
}

void CSoundPatch::InitNamed(const IRecipientFilter &filter, CBaseEntity *pEntity, int nChannel,
							const char *pszSoundName, string_t iszPooledName, int soundLevel)
{
	m_hEnt = pEntity;
	m_entityChannel = nChannel;
	const char *pszWave = pszSoundName;
	SoundScriptParameters_t script;
	// A name that is raw or has no script is played as the wave itself at the caller's level; a
	// script replaces that level with its own and adds a volume factor.
	if (pszSoundName && !IsRawSoundName(pszSoundName) && SoundEnvelopeScriptParameters(pszSoundName, script))
	{
		m_flScriptVolume = script.m_flVolume;
		soundLevel = script.m_SoundLevel;
		pszWave = script.m_szWave;
	}
	else
	{
		m_flScriptVolume = 1.0f;
	}
	m_iszSoundScriptName = iszPooledName;
	// The pointers are compared, not the text: if no script gave another wave, the pooled name is
	// used again without a second lookup.
	if (pszWave == pszSoundName)
		m_iszSoundName = m_iszSoundScriptName;
	else
		m_iszSoundName = pszWave ? SoundEnvelopePooledName(pszWave) : STRING_NONE;
	m_soundlevel = soundLevel;
	m_volume.SetValue(0.0f);
	m_pitch.SetValue(0.0f);
	m_flags = 0;
	m_shutdownTime = 0.0f;
	m_flLastTime = 0.0f;
	m_isPlaying = 0;
	m_Filter.Init(filter);
}

void CSoundPatch::ChangeVolume(float target, float seconds)
{
	m_flags |= CHANGED_VOLUME;
	m_volume.SetTarget(std::min(target, MAX_VOLUME), seconds);
}

void CSoundPatch::ChangePitch(float target, float seconds)
{
	m_flags |= CHANGED_PITCH;
	m_pitch.SetTarget(target, seconds);
}

void CSoundPatch::SetVolumeAndPitch(float volume, float pitch)
{
	m_volume.SetValue(std::min(volume, MAX_VOLUME));
	m_pitch.SetValue(pitch);
}

int CSoundPatch::EntIndex() const
{
	return SoundEnvelopeEntIndex(m_hEnt.Get());
}

void CSoundPatch::Emit(IRecipientFilter &filter, int nFlags)
{
	EmitSoundParams params;
	params.m_nChannel = m_entityChannel;
	params.m_pSoundName = STRING(m_iszSoundName);
	// A script volume of 0.5 and an envelope at 0.5 emit 0.25, so the envelope's 1 stands for the
	// script's full volume.
	params.m_flVolume = m_flScriptVolume * m_volume.Current();
	params.m_SoundLevel = m_soundlevel;
	params.m_nFlags = nFlags;
	// Within the engine's range, so that any value converts safely.
	params.m_nPitch = static_cast<int>(std::clamp(m_pitch.Current(), 0.0f, MAX_SOUND_PITCH));
	// A patch sends its caption itself, once, when it starts.
	params.m_bEmitCloseCaption = false;
	CBaseEntity::EmitSound(filter, EntIndex(), params);
}

void CSoundPatch::StartSound()
{
	// Flags left by earlier change calls are dropped, since the emission below carries the current
	// values.
	m_flags = 0;
	if (m_Filter.IsActive())
	{
		Emit(m_Filter, SND_CHANGE_VOL);
		CUtlVector<Vector> noOrigins;
		CBaseEntity::EmitCloseCaption(m_Filter, EntIndex(), STRING(m_iszSoundScriptName), noOrigins,
									  soundpatch_captionlength.GetFloat(), true);
	}
	m_isPlaying = 1;
}

void CSoundPatch::ResumeSound()
{
	if (!IsPlaying() || !m_Filter.IsActive())
		return;
	// Only warned about here; if the entity is still missing at the next Update, that answers
	// false, which takes the patch off the list.
	if (EntIndex() < 0)
	{
		DevWarning("CSoundPatch::ResumeSound: Lost EHAndle on restore - destroy the sound patch in your entity's "
				   "StopLoopingSounds! (%s)\n",
				   STRING(m_iszSoundName));
		return;
	}
	Emit(m_Filter, SND_CHANGE_VOL | SND_CHANGE_PITCH);
}

void CSoundPatch::StopSound()
{
	// The engine is told only while the patch plays, so a second stop in a row sends nothing.
	if (IsPlaying())
		SoundEnvelopeStopSound(EntIndex(), m_entityChannel, STRING(m_iszSoundName));
	m_isPlaying = 0;
}

void CSoundPatch::AddPlayer(CBasePlayer *pPlayer)
{
	if (!m_Filter.IsActive() || !m_Filter.AddRecipient(pPlayer))
		return;
	// The sound goes to the new player alone, so the other recipients get no repeat.
	CSingleUserRecipientFilter single(pPlayer);
	Emit(single, SND_CHANGE_VOL);
}

bool CSoundPatch::Update(float now, float frameTime)
{
	PROFILE_SCOPE("CSoundPatch::Update");
	// 0 means no shutdown is set. The comparison is strict: a shutdown time of 12 lets the patch
	// still update at exactly 12.
	if (m_shutdownTime != 0.0f && m_shutdownTime < now)
	{
		StopSound();
		return false;
	}
	if (EntIndex() < 0)
	{
		DevWarning("CSoundPatch::Update:  Removing CSoundPatch (%s) with NULL EHandle\n", STRING(m_iszSoundName));
		return false;
	}
	// After a change taken at once the rate is 0, so Update moves nothing, but the flag still gets
	// the new value sent.
	if (m_pitch.ShouldUpdate())
	{
		m_pitch.Update(frameTime);
		m_flags |= CHANGED_PITCH;
	}
	else
	{
		// A change call that asked for the value already held set this flag too; clearing it
		// avoids a needless emission.
		m_flags &= ~CHANGED_PITCH;
	}
	if (m_volume.ShouldUpdate())
	{
		m_volume.Update(frameTime);
		m_flags |= CHANGED_VOLUME;
	}
	else
	{
		m_flags &= ~CHANGED_VOLUME;
	}
	if (m_flags && m_Filter.IsActive())
	{
		Emit(m_Filter, m_flags | SND_CHANGE_VOL);
		m_flags = 0;
	}
	return true;
}

bool CSoundPatch::IsValid() const
{
	// Going from 0 to 255 in 0.001 seconds needs a rate of 255000, well within this limit.
	constexpr float MAX_RATE = 1.0e6f;
	const auto envelopeInRange = [&](const CSoundEnvelope &envelope, float low, float high) {
		return envelope.IsValid() && InRange(envelope.m_current, low, high) && InRange(envelope.m_target, low, high) &&
			   envelope.m_rate <= MAX_RATE;
	};
	return envelopeInRange(m_pitch, 0.0f, MAX_SOUND_PITCH) && envelopeInRange(m_volume, 0.0f, MAX_VOLUME) &&
		   m_soundlevel >= 0 && m_soundlevel <= MAX_SOUND_LEVEL && m_entityChannel >= 0 &&
		   m_entityChannel <= MAX_CHANNEL && std::isfinite(m_shutdownTime) && m_shutdownTime >= 0.0f &&
		   InRange(m_flScriptVolume, 0.0f, MAX_VOLUME) && (m_isPlaying == 0 || m_isPlaying == 1) &&
		   (m_flags & ~(CHANGED_VOLUME | CHANGED_PITCH)) == 0 && m_Filter.IsValid();
}
