/*
 * Turns sentence and group names into engine indices and plays the result from an entity. A group
 * name becomes a group index, the engine picks a sentence name from the group into a local buffer,
 * that name becomes a sentence index, and UTIL_EmitSentenceByIndex sends it out on the voice
 * channel. One flag, set by UTIL_LoadSentences, gates the lookups and picks, so loading has to
 * come first. The suit functions add a step in front, which settles volume and pitch or cancels
 * the speech.
 */
#include "dlls/effects/sound/sentences.h"

#include "dlls/ai/speechtracking.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "engine/services/sentencetable.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/soundchannels.h"
#include "interfaces/ienginesoundserver.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
bool g_bSentencesLoaded = false;
constexpr int SENTENCE_NAME_LENGTH = 256;
// The speech record of the player's allies, which the suit yields to.
constexpr int SUIT_SPEECH_SIDE = 0;
// Matches the sound level of 75 under the usual conversion 20 / (level - 50): 20 / 25 = 0.8.
// Change the two together, or the recipients chosen no longer fit the distance at which the sound
// fades out.
constexpr float SUIT_SPEECH_ATTENUATION = 0.8f;
constexpr int SUIT_PITCH_LOW = 98;
constexpr int SUIT_PITCH_HIGH = 104;

// The suit's volume and pitch for the player; false when it stays silent.
bool SuitSpeechVolume(CBaseEntity *pPlayer, float &flVolume, int &nPitch)
{
	flVolume = suitvolume.GetFloat();
	nPitch = PITCH_NORM;
	// Half of the time the pitch stays normal; otherwise it is drawn from 98 to 104, so repeated
	// lines do not sound identical.
	if (EngineRandomInt(0, 1))
		nPitch = EngineRandomInt(SUIT_PITCH_LOW, SUIT_PITCH_HIGH);
	const SpeechTracking_t &speech = SpeechTracking(SUIT_SPEECH_SIDE);
	// The player's own speech does not lower the suit. For another speaker, a volume of 0.25 drops
	// to 0.075 and is still heard, while 0.1 drops to 0.03, under the minimum, and the suit stays
	// silent.
	if (CurrentTime() <= speech.m_flSpeechEndTime && speech.m_hSpeaker.Get() != pPlayer)
		flVolume *= SUIT_SPEECH_BUSY_SCALE;
	return flVolume > SUIT_SPEECH_MIN_VOLUME;
}

// The player's entity with the suit's volume and pitch for it; null when there
// is none or the suit stays silent.
CBaseEntity *SuitListener(entityslot_t *pPlayer, float &flVolume, int &nPitch)
{
	CBaseEntity *pEntity = pPlayer ? EntityFromEdict(pPlayer) : nullptr;
	if (!pEntity || !SuitSpeechVolume(pEntity, flVolume, nPitch))
		return nullptr;
	return pEntity;
}
} // namespace

void UTIL_LoadSentences()
{
	// Without an engine the flag stays false, so a later call can still load the file.
	if (g_bSentencesLoaded || !g_pEngineServer)
		return;
	g_pEngineServer->PrecacheSentenceFile(SENTENCES_FILE, 0);
	g_bSentencesLoaded = true;
}

bool UTIL_SentencesLoaded()
{
	return g_bSentencesLoaded;
}

void UTIL_ResetSentences()
{
	g_bSentencesLoaded = false;
}

int UTIL_SentenceIndexFromName(const char *pszSentence)
{
	// The empty string has to be refused here: skipping the first character below would step past
	// its terminator.
	if (!g_bSentencesLoaded || !g_pEngineServer || !pszSentence || !*pszSentence)
		return -1;
	return g_pEngineServer->SentenceIndexFromName(pszSentence + 1);
}

int UTIL_SentenceGroupIndexFromName(const char *pszGroup)
{
	if (!g_bSentencesLoaded || !g_pEngineServer || !pszGroup)
		return -1;
	return g_pEngineServer->SentenceGroupIndexFromName(pszGroup);
}

int UTIL_PickSentenceFromGroup(const char *pszGroup)
{
	if (!g_bSentencesLoaded || !g_pEngineServer)
		return -1;
	const int group = UTIL_SentenceGroupIndexFromName(pszGroup);
	if (group < 0)
	{
		Warning("No such sentence group %s\n", pszGroup ? pszGroup : "");
		return -1;
	}
	char szName[SENTENCE_NAME_LENGTH];
	// The engine's pick comes back as a name with its leading character, the form
	// UTIL_SentenceIndexFromName expects, so it is passed on unchanged.
	const int pick = g_pEngineServer->SentenceGroupPick(group, szName, sizeof(szName));
	return pick >= 0 && szName[0] ? UTIL_SentenceIndexFromName(szName) : -1;
}

void UTIL_EmitSentenceByIndex(CBaseEntity *pEntity, int nSentenceIndex, float flVolume, int soundLevel, int nFlags,
							  int nPitch)
{
	if (nSentenceIndex < 0 || !pEntity || !g_pEngineSound)
		return;
	CPASAttenuationFilter filter(pEntity, soundLevel);
	g_pEngineSound->EmitSentenceByIndex(filter, pEntity->entindex(), CHAN_VOICE, nSentenceIndex, flVolume,
										soundLevel, nFlags, nPitch, nullptr, nullptr, nullptr, true, 0.0f, -1);
}

int UTIL_PlayRandomSentenceFromGroupIndex(CBaseEntity *pEntity, int nGroupIndex, float flVolume, int soundLevel,
										  int nFlags, int nPitch)
{
	if (!g_bSentencesLoaded || !g_pEngineServer)
		return -1;
	char szName[SENTENCE_NAME_LENGTH];
	if (g_pEngineServer->SentenceGroupPick(nGroupIndex, szName, sizeof(szName)) <= 0)
		return -1;
	// A name the engine does not know gives a negative index, which UTIL_EmitSentenceByIndex
	// ignores and the caller gets back.
	const int sentence = UTIL_SentenceIndexFromName(szName);
	UTIL_EmitSentenceByIndex(pEntity, sentence, flVolume, soundLevel, nFlags, nPitch);
	return sentence;
}

int UTIL_PlayRandomSentenceFromGroup(CBaseEntity *pEntity, const char *pszGroup, float flVolume, int soundLevel,
									 int nFlags, int nPitch)
{
	if (!g_bSentencesLoaded || !g_pEngineServer)
		return -1;
	const int group = UTIL_SentenceGroupIndexFromName(pszGroup);
	if (group < 0)
	{
		Warning("No such sentence group %s\n", pszGroup ? pszGroup : "");
		return -1;
	}
	char szName[SENTENCE_NAME_LENGTH];
	if (g_pEngineServer->SentenceGroupPick(group, szName, sizeof(szName)) < 0 || !szName[0])
		return -1;
	const int sentence = UTIL_SentenceIndexFromName(szName);
	UTIL_EmitSentenceByIndex(pEntity, sentence, flVolume, soundLevel, nFlags, nPitch);
	return sentence;
}

int UTIL_PlaySequentialSentenceFromGroup(CBaseEntity *pEntity, const char *pszGroup, float flVolume, int soundLevel,
										 int nFlags, int nPitch, int nPickPosition, bool bReset)
{
	if (!g_bSentencesLoaded || !g_pEngineServer)
		return -1;
	const int group = UTIL_SentenceGroupIndexFromName(pszGroup);
	if (group < 0)
		return -1;
	char szName[SENTENCE_NAME_LENGTH];
	// The position belongs to the caller, and nothing is remembered here: to walk through a group,
	// pass the value returned by one call as nPickPosition of the next.
	const int next = g_pEngineServer->SentenceGroupPickSequential(group, szName, sizeof(szName), nPickPosition, bReset);
	if (next < 0 || !szName[0])
		return -1;
	UTIL_EmitSentenceByIndex(pEntity, UTIL_SentenceIndexFromName(szName), flVolume, soundLevel, nFlags, nPitch);
	return next;
}

void UTIL_SuitSpeakSentenceGroup(entityslot_t *pPlayer, int nGroupIndex)
{
	float flVolume = 0.0f;
	int nPitch = PITCH_NORM;
	// The wearer's entity is both the listener whose volume was worked out and the source the
	// sentence is played from.
	if (CBaseEntity *pEntity = SuitListener(pPlayer, flVolume, nPitch))
		UTIL_PlayRandomSentenceFromGroupIndex(pEntity, nGroupIndex, flVolume, SUIT_SPEECH_SOUNDLEVEL, 0, nPitch);
}

void UTIL_SuitSpeakSentenceGroupByName(entityslot_t *pPlayer, const char *pszGroup)
{
	float flVolume = 0.0f;
	int nPitch = PITCH_NORM;
	if (CBaseEntity *pEntity = SuitListener(pPlayer, flVolume, nPitch))
		UTIL_PlayRandomSentenceFromGroup(pEntity, pszGroup, flVolume, SUIT_SPEECH_SOUNDLEVEL, 0, nPitch);
}

void UTIL_SuitSpeakSound(entityslot_t *pPlayer, const char *pszSound)
{
	// Checked before SuitListener so that a null name uses up no random numbers.
	if (!pszSound)
		return;
	float flVolume = 0.0f;
	int nPitch = PITCH_NORM;
	CBaseEntity *pEntity = SuitListener(pPlayer, flVolume, nPitch);
	if (!pEntity)
		return;
	EmitSoundParams params;
	params.m_nChannel = CHAN_STATIC;
	params.m_pSoundName = pszSound;
	params.m_flVolume = flVolume;
	params.m_SoundLevel = SUIT_SPEECH_SOUNDLEVEL;
	params.m_nPitch = nPitch;
	CPASAttenuationFilter filter(pEntity, SUIT_SPEECH_ATTENUATION);
	// Sent reliably, so a lost packet does not swallow the suit's message.
	filter.MakeReliable();
	SoundEmitterSystem().EmitSound(filter, pEntity->entindex(), params);
}

