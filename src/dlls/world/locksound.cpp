/*
 * Answers an attempt to use a door or button with a sound, a sentence or both. PlayLockSounds
 * bundles the locked or unlocked fields of the record into a LockCase_t, and PlayLockCase decides
 * what may play and writes the progress back through its references. The two wait times are shared
 * by both cases, so a locked sound also holds back an unlocked one.
 */
#include "dlls/world/locksound.h"

#include "dlls/effects/sound/sentences.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/soundchannels.h"

namespace
{
// Entities with this spawn flag play no lock sounds.
constexpr int SF_LOCKSOUND_SILENT = 0x1000;
constexpr float LOCKSOUND_BUTTON_WAIT = 0.5f;
constexpr float LOCKSOUND_DOOR_WAIT = 1.0f;
constexpr float LOCKSOUND_SENTENCE_WAIT = 6.0f;
// A sound that plays with a sentence is kept quiet under it.
constexpr float LOCKSOUND_UNDER_SENTENCE_VOLUME = 0.25f;
constexpr float LOCKSOUND_SENTENCE_VOLUME = 0.85f;
constexpr float LOCKSOUND_ATTENUATION = 0.8f;

// The fields of one case (locked or unlocked) of a record.
struct LockCase_t
{
	string_t sound;
	string_t sentence;
	// References into the record, so that changes last beyond the call; the bundle must not
	// outlive the record.
	int &sentencePick;
	int &otherSentencePick;
	unsigned char &sentenceEnded;
};

void EmitLockSound(CBaseEntity *pEntity, string_t sound, float flVolume)
{
	CPASAttenuationFilter filter(pEntity, LOCKSOUND_ATTENUATION);
	EmitSoundParams params;
	params.m_pSoundName = STRING(sound);
	params.m_nChannel = CHAN_ITEM;
	params.m_flVolume = flVolume;
	params.m_SoundLevel = SNDLVL_NORM;
	params.m_nFlags = SND_CHANGE_VOL;
	CBaseEntity::EmitSound(filter, pEntity->entindex(), params);
}

void PlayLockCase(CBaseEntity *pEntity, locksound_t &sounds, const LockCase_t &lockCase, float soundWait)
{
	const float now = CurrentTime();
	// The wait must be strictly over: a button sound at 10.0 sets the time to 10.5, so a try at
	// 10.5 is silent and one at 10.6 plays.
	const bool bSound = HasText(lockCase.sound) && now > sounds.flwaitSound;
	// Decided before anything plays, because the sound's volume depends on whether a sentence goes
	// with it.
	const bool bSentence = HasText(lockCase.sentence) && !lockCase.sentenceEnded && now > sounds.flwaitSentence;
	if (bSound)
	{
		EmitLockSound(pEntity, lockCase.sound, bSentence ? LOCKSOUND_UNDER_SENTENCE_VOLUME : 1.0f);
		sounds.flwaitSound = now + soundWait;
	}
	if (bSentence)
	{
		const int previous = lockCase.sentencePick;
		const int next = UTIL_PlaySequentialSentenceFromGroup(pEntity, STRING(lockCase.sentence),
															  LOCKSOUND_SENTENCE_VOLUME, SNDLVL_NORM, 0, PITCH_NORM,
															  previous, false);
		lockCase.sentencePick = next;
		// Speaking for one case sends the other back to pick 0 of its group.
		lockCase.otherSentencePick = 0;
		// An unchanged pick means the group had nothing further: if 2 went in and 2 came back, the
		// flag is set and this case's sentence is held back from then on.
		lockCase.sentenceEnded = next == previous ? 1 : 0;
		sounds.flwaitSentence = now + LOCKSOUND_SENTENCE_WAIT;
	}
}
} // namespace

DATADESC_BEGIN_ROOT(locksound_t)
	DATADESC_MEMBER(sLockedSound, FIELD_STRING),
	DATADESC_MEMBER(sLockedSentence, FIELD_STRING),
	DATADESC_MEMBER(sUnlockedSound, FIELD_STRING),
	DATADESC_MEMBER(sUnlockedSentence, FIELD_STRING),
	DATADESC_MEMBER(iLockedSentence, FIELD_INTEGER),
	DATADESC_MEMBER(iUnlockedSentence, FIELD_INTEGER),
	DATADESC_MEMBER(flwaitSound, FIELD_TIME),
	DATADESC_MEMBER(flwaitSentence, FIELD_TIME),
	DATADESC_MEMBER(bEOFLocked, FIELD_CHARACTER),
	DATADESC_MEMBER(bEOFUnlocked, FIELD_CHARACTER),
DATADESC_END(locksound_t)

void PlayLockSounds(CBaseEntity *pEntity, locksound_t *pLockSounds, bool locked, bool button)
{
	if (!pEntity || !pLockSounds || pEntity->HasSpawnFlags(SF_LOCKSOUND_SILENT))
		return;
	const float soundWait = button ? LOCKSOUND_BUTTON_WAIT : LOCKSOUND_DOOR_WAIT;
	locksound_t &sounds = *pLockSounds;
	if (locked)
		PlayLockCase(pEntity, sounds,
					 {sounds.sLockedSound, sounds.sLockedSentence, sounds.iLockedSentence, sounds.iUnlockedSentence,
					  sounds.bEOFLocked},
					 soundWait);
	else
		PlayLockCase(pEntity, sounds,
					 {sounds.sUnlockedSound, sounds.sUnlockedSentence, sounds.iUnlockedSentence,
					  sounds.iLockedSentence, sounds.bEOFUnlocked},
					 soundWait);
}
