// locksound_t: what a door or button plays when someone tries it while it is
// locked or once it is unlocked: a sound and a spoken sentence for each case,
// each kept from repeating until its wait time has passed.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"

class CBaseEntity;

struct locksound_t
{
	DATADESC_DECLARE();

	virtual ~locksound_t() = default;

	string_t sLockedSound = STRING_NONE;
	string_t sLockedSentence = STRING_NONE;
	string_t sUnlockedSound = STRING_NONE;
	string_t sUnlockedSentence = STRING_NONE;
	// How often each sentence has been spoken.
	int iLockedSentence = 0;
	int iUnlockedSentence = 0;
	// Game times before which the sound, and the sentence, stay silent.
	float flwaitSound = 0.0f;
	float flwaitSentence = 0.0f;
	// Set once a sentence has been spoken through to its end.
	unsigned char bEOFLocked = 0;
	unsigned char bEOFUnlocked = 0;
};

// Plays the locked (or unlocked) sound and the next sentence of its group at
// the entity when their wait times have passed, then holds each back for a
// while: a button's sound for half a second, a door's for a second, a sentence
// for six. A sound under a sentence plays at a quarter volume; a group that
// gives no new sentence falls silent. Entities with spawn flag 4096 are silent.
void PlayLockSounds(CBaseEntity *pEntity, locksound_t *pLockSounds, bool locked, bool button);
