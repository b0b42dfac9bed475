// The server's sentence functions: the sentence file loaded through the
// engine once, sentences and groups looked up by name, random and sequential
// sentences of a group played from an entity (NPC speech, lock sounds, the
// sound emitter), and the suit's speech to its wearer. The pick functions
// return -1 when the sentences are not loaded or nothing was picked or played.
#pragma once

class CBaseEntity;
struct entityslot_t;

// The volume the suit's speech loses while another entity is speaking.
constexpr float SUIT_SPEECH_BUSY_SCALE = 0.3f;
// The suit says nothing at or below this volume.
constexpr float SUIT_SPEECH_MIN_VOLUME = 0.05f;
constexpr int SUIT_SPEECH_SOUNDLEVEL = 75;

// Asks the engine to read "scripts/sentences.txt", once; from the world's precache.
void UTIL_LoadSentences();
bool UTIL_SentencesLoaded();
// Forgets that the sentences were loaded, so the next load reads them again
// (a new game directory).
void UTIL_ResetSentences();

// The index of a sentence reference ("!" and the name; the first character is skipped).
int UTIL_SentenceIndexFromName(const char *pszSentence);
// Negative for an unknown group.
int UTIL_SentenceGroupIndexFromName(const char *pszGroup);
int UTIL_PickSentenceFromGroup(const char *pszGroup);

// Plays the sentence on the voice channel from the entity; nothing for a negative index.
void UTIL_EmitSentenceByIndex(CBaseEntity *pEntity, int nSentenceIndex, float flVolume, int soundLevel, int nFlags,
							  int nPitch);
int UTIL_PlayRandomSentenceFromGroupIndex(CBaseEntity *pEntity, int nGroupIndex, float flVolume, int soundLevel,
										  int nFlags, int nPitch);
int UTIL_PlayRandomSentenceFromGroup(CBaseEntity *pEntity, const char *pszGroup, float flVolume, int soundLevel,
									 int nFlags, int nPitch);
// Plays the sentence at the pick position of the group; returns the engine's
// next position.
int UTIL_PlaySequentialSentenceFromGroup(CBaseEntity *pEntity, const char *pszGroup, float flVolume, int soundLevel,
										 int nFlags, int nPitch, int nPickPosition, bool bReset);

// The suit's speech to the player of the edict, at the volume of "suitvolume".
void UTIL_SuitSpeakSentenceGroup(entityslot_t *pPlayer, int nGroupIndex);
void UTIL_SuitSpeakSentenceGroupByName(entityslot_t *pPlayer, const char *pszGroup);
void UTIL_SuitSpeakSound(entityslot_t *pPlayer, const char *pszSound);
