// Spoken lines of scenes: the line for each listener (its own wave or the
// combined caption sound), its closed caption, the speaker's floor, the lines
// a restore holds back, and the prefetch of a scene's lines at its start.
#include "dlls/animation/scenes/sceneentity.h"

#include "dlls/ai/ai_baseactor.h"
#include "dlls/ai/ai_talklock.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/captiontoken.h"
#include "game_shared/soundchannels.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

ConVar scene_forcecombined("scene_forcecombined", "0", 0,
						   "When playing back, force use of combined .wav files even in english.");
ConVar scene_maxcaptionradius(
	"scene_maxcaptionradius", "1200", 0,
	"Only show closed captions if recipient is within this many units of speaking actor (0==disabled).");

namespace
{
constexpr float SCENE_SPEECH_ATTENUATION = 0.8f;
constexpr int SCENE_SOUND_NAME_BYTES = 512;
constexpr int SCENE_PREFETCH_NAME_BYTES = 64;
// The caption's duration travels in one byte, so 25.5 seconds is the longest that can be sent.
constexpr int SCENE_MAX_CAPTION_TENTHS = 255;

// Whether the player listens in English: its "english" setting is absent or 1.
bool IsEnglishListener(CBasePlayer *pPlayer)
{
	if (!pPlayer || !g_pEngineServer)
		return true;
	const char *pszSetting = g_pEngineServer->GetClientConVarValue(pPlayer->entindex(), "english");
	return !pszSetting || !*pszSetting || atoi(pszSetting) == 1;
}

// One origin within the radius is enough. An empty list gives false, so callers must handle the
// case of no origins themselves.
bool HeardWithinRadius(const CBaseEntity *pPlayer, const CUtlVector<Vector> &origins, float radius)
{
	const Vector position = const_cast<CBaseEntity *>(pPlayer)->GetAbsOrigin();
	for (int i = 0; i < origins.Count(); ++i)
	{
		if ((origins[i] - position).LengthSqr() <= radius * radius)
			return true;
	}
	return false;
}
} // namespace

// Fills pszOut with the sound for this listener and returns false if the listener should get none.
// English listeners get the event's own wave. Others get the caption token's sound for a master
// event and nothing for a slave or disabled one. The convar scene_forcecombined puts everyone in
// the second group.
bool CSceneEntity::ChooseSpeechSound(CChoreoEvent *pEvent, CBasePlayer *pPlayer, char *pszOut, int size) const
{
	// The default is written first, so a master event without a token still plays its own wave.
	Q_strncpy(pszOut, pEvent->GetParameters(), size);
	const ChoreoCloseCaptionType type = pEvent->GetCaptionType();
	const bool bSlave = type == CC_SLAVE || type == CC_DISABLED;
	char szToken[CHOREO_CAPTION_TOKEN_SIZE] = {};
	const bool bHasToken =
		type == CC_MASTER && pEvent->GetCaptionTokenForPlayback(szToken, static_cast<int>(sizeof(szToken)));
	if (!scene_forcecombined.GetBool() && IsEnglishListener(pPlayer))
		return true;
	if (bSlave)
		return false;
	if (bHasToken)
		Q_strncpy(pszOut, szToken, size);
	return true;
}

// Emits the line separately to each player in range, then sends one caption for all of them. The
// speaker's floor is taken before the first sound goes out.
void CSceneEntity::BeginSpeak(CBaseFlex *pActor, ChoreoScene *pScene, CChoreoEvent *pEvent, int soundLevel)
{
	CPASAttenuationFilter filter(pActor, SCENE_SPEECH_ATTENUATION);
	// Events of a nested scene are timed on the subscene's clock, not on the main one.
	const float sceneTime = pScene->IsNestedScene() ? m_flSubSceneTime : m_flCurrentTime;
	const float elapsed = sceneTime - pEvent->GetStartTime();
	// Backdates the sound to when the line should have begun. For an event at 4.5 handled at scene
	// time 5.0, elapsed is 0.5 and the sound time lies half a second in the past.
	const float soundTime = CurrentTime() - elapsed;
	// During a restore the line is only queued, with its elapsed time. The scene manager emits it
	// in FlushQueuedSounds, so no floor is taken and no caption is sent here.
	if (m_bReplayingRestore)
	{
		if (CSceneManager *pManager = GetSceneManager())
			pManager->QueueSceneSound(pActor, pEvent->GetParameters(), soundLevel, elapsed);
		return;
	}

	// Only the rest of the line holds the floor: 3.0 seconds long and 0.5 in leaves 2.5, plus the
	// delay after speaking.
	const float remaining = pEvent->GetDuration() - elapsed;
	if (auto *pBaseActor = dynamic_cast<CAI_BaseActor *>(pActor))
		pBaseActor->NoteSpeaking(remaining, GetPostSpeakDelay());
	else if (CAI_BaseNPC *pNPC = ToAINPC(pActor))
		TalkLockFor(pNPC).Acquire(remaining + GetPostSpeakDelay(), pNPC);

	// Collects the origins reported for every recipient; SendCaption measures the caption radius
	// from them.
	CUtlVector<Vector> origins;
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
	{
		auto *pPlayer = dynamic_cast<CBasePlayer *>(UTIL_PlayerByIndex(filter.GetRecipientIndex(slot)));
		if (!pPlayer)
			continue;
		char szSound[SCENE_SOUND_NAME_BYTES];
		if (!ChooseSpeechSound(pEvent, pPlayer, szSound, sizeof(szSound)))
			continue;
		// Each player gets a filter of their own because the chosen sound can differ from one
		// listener to the next.
		CSingleUserRecipientFilter single(pPlayer);
		EmitSoundParams params;
		params.m_nChannel = CHAN_VOICE;
		params.m_pSoundName = szSound;
		params.m_flVolume = 1.0f;
		params.m_SoundLevel = soundLevel;
		params.m_flSoundTime = soundTime;
		// Turned off because SendCaption sends the caption once, after the loop.
		params.m_bEmitCloseCaption = false;
		EmitSound(single, pActor->entindex(), params);
		for (int i = 0; i < params.m_SoundOrigins.Count(); ++i)
			origins.AddToTail(params.m_SoundOrigins[i]);
		pActor->AddSceneEvent(pScene, pEvent);
	}
	SendCaption(pActor, pEvent, origins, filter);
}

// Only a master event with a token shows a caption. The filter is the caller's own and is narrowed
// here, first to players who want captions and then to those near enough.
void CSceneEntity::SendCaption(CBaseFlex *, CChoreoEvent *pEvent, const CUtlVector<Vector> &origins,
							   CRecipientFilter &filter)
{
	char szToken[CHOREO_CAPTION_TOKEN_SIZE];
	if (pEvent->GetCaptionType() != CC_MASTER ||
		!pEvent->GetCaptionTokenForPlayback(szToken, static_cast<int>(sizeof(szToken))))
		return;
	char szCaption[CAPTION_TOKEN_SIZE];
	// The view points into szCaption and takes its length from CaptionToken's result, so the
	// buffer must outlive it.
	const std::string_view caption(szCaption, CaptionToken(szToken, szCaption));
	const CRC32_t hash = CaptionTokenCrc(caption);
	RecordCaptionToken(hash, caption);
	RemoveRecipientsWithoutCaptions(filter);
	const float radius = scene_maxcaptionradius.GetFloat();
	// Without any origin the radius test would remove everyone, so it is skipped.
	if (!pEvent->IsCaptionUnattenuated() && radius > 0.0f && origins.Count() > 0)
	{
		// Runs from the last slot down, so a removal does not shift the slots still to be checked.
		for (int slot = filter.GetRecipientCount() - 1; slot >= 0; --slot)
		{
			CBaseEntity *pPlayer = UTIL_PlayerByIndex(filter.GetRecipientIndex(slot));
			if (pPlayer && !HeardWithinRadius(pPlayer, origins, radius))
				filter.RemoveRecipient(pPlayer);
		}
	}
	if (filter.GetRecipientCount() == 0)
		return;
	// A master caption stays up until its whole group ends. For an event from 2 to 4 in a group
	// ending at 7, the longer value is 5 seconds, sent as 50 tenths.
	const float duration =
		std::max(pEvent->GetDuration(), pEvent->GetGroupEndTime() - pEvent->GetStartTime());
	const int tenths = std::min(SCENE_MAX_CAPTION_TENTHS, FloatToIntTruncated(duration * 10.0f));
	UserMessageBegin(filter, "CloseCaption");
	// The message carries the token's hash, not its text. The order and sizes of these writes are
	// the message's layout, so its reader must change along with them.
	WriteLong(static_cast<int>(hash));
	WRITE_BYTE(tenths);
	WRITE_BYTE(1);
	MessageEnd();
}

// Adds a pair of start time and sound name for each spoken line, and goes into the subscenes of a
// top scene. The offset moves a subscene's times onto the main clock: a line at 2 in a subscene
// starting at 10 is listed at 12.
void CSceneEntity::CollectSpeech(ChoreoScene *pScene, float offset,
								 std::vector<std::pair<float, std::string>> &names)
{
	// Only a game for one player has a single known listener. Otherwise the name is chosen without
	// one: the master's token if there is one, else the wave.
	CBasePlayer *pLocal = MaxClients() == 1 ? UTIL_GetLocalPlayer() : nullptr;
	for (int i = 0; i < pScene->GetEventCount(); ++i)
	{
		CChoreoEvent *pEvent = pScene->GetEvent(i);
		if (pEvent->GetType() == SPEAK)
		{
			char szName[SCENE_PREFETCH_NAME_BYTES];
			Q_strncpy(szName, pEvent->GetParameters(), sizeof(szName));
			char szToken[CHOREO_CAPTION_TOKEN_SIZE];
			if (pEvent->GetCaptionType() == CC_MASTER &&
				pEvent->GetCaptionTokenForPlayback(szToken, static_cast<int>(sizeof(szToken))))
				Q_strncpy(szName, szToken, sizeof(szName));
			// Overwrites the name with this listener's choice and drops lines they would not hear.
			if (pLocal && !ChooseSpeechSound(pEvent, pLocal, szName, sizeof(szName)))
				continue;
			names.emplace_back(pEvent->GetStartTime() + offset, szName);
		}
		else if (pEvent->GetType() == SUBSCENE && !pScene->IsNestedScene())
		{
			// A subscene not loaded yet is loaded here and kept on its event, so later passes over
			// the events find it.
			if (!pEvent->GetSubScene())
			{
				ChoreoScene *pSubScene = LoadSceneFile(pEvent->GetParameters());
				if (!pSubScene)
					continue;
				// Must be set before the recursion below, which relies on it to stop at one level.
				pSubScene->SetNestedScene(true);
				pEvent->SetSubScene(pSubScene);
			}
			CollectSpeech(pEvent->GetSubScene(), pEvent->GetStartTime(), names);
		}
	}
}

void CSceneEntity::PrefetchSpeech()
{
	if (!m_pScene)
		return;
	std::vector<std::pair<float, std::string>> names;
	CollectSpeech(m_pScene, 0.0f, names);
	// Prefetches in the order the lines will be spoken; the stable sort keeps event order for
	// lines that start together.
	std::stable_sort(names.begin(), names.end(),
					 [](const auto &a, const auto &b) { return a.first < b.first; });
	for (const auto &entry : names)
		SoundEmitterSystem().PrefetchScriptSound(entry.second.c_str());
}
