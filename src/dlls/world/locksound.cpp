#include "dlls/world/locksound.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"

namespace
{
constexpr float LOCKSOUND_BUTTON_WAIT = 0.5f;
constexpr float LOCKSOUND_DOOR_WAIT = 1.0f;
constexpr float LOCKSOUND_SENTENCE_WAIT = 10.0f;
// An entity with this spawn flag (a button that sparks) plays no lock sounds.
constexpr int SF_LOCKSOUND_SILENT = 0x1000;

// Plays a sound and a sentence of one case, each only after its wait.
void PlayLockCase(CBaseEntity *pEntity, locksound_t &sounds, string_t sound, string_t sentence, int &sentenceCount,
				  unsigned char &sentenceEnded, float soundWait)
{
	const float now = CurrentTime();
	if (HasText(sound) && now >= sounds.flwaitSound)
	{
		pEntity->EmitSound(STRING(sound));
		sounds.flwaitSound = now + soundWait;
	}
	if (HasText(sentence) && now >= sounds.flwaitSentence)
	{
		pEntity->EmitSound(STRING(sentence));
		++sentenceCount;
		sentenceEnded = 1;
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
	if (locked)
		PlayLockCase(pEntity, *pLockSounds, pLockSounds->sLockedSound, pLockSounds->sLockedSentence,
					 pLockSounds->iLockedSentence, pLockSounds->bEOFLocked, soundWait);
	else
		PlayLockCase(pEntity, *pLockSounds, pLockSounds->sUnlockedSound, pLockSounds->sUnlockedSentence,
					 pLockSounds->iUnlockedSentence, pLockSounds->bEOFUnlocked, soundWait);
}
