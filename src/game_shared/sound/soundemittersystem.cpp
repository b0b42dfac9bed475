/*
 * Takes a sound name from game code, sorts it into raw wave, sentence or script entry, and has the
 * engine play, stop, precache or prefetch it. Entity sounds enter at EmitSound and split into a
 * raw and a script path; of these two, the script path alone offers the sound to microphones and
 * asks for a caption. Ambient sounds other than sentences are offered to the microphones first and
 * split afterwards. StartSoundScripts must run before a reload, which reuses the factory it
 * stored. The reported names and the direct-precache flag are state shared between calls.
 */
#include "game_shared/sound/soundemittersystem.h"

#include "game_shared/sound/soundemitterservices.h"
#include "game_shared/sound/soundenvelopeservices.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#ifndef CLIENT_DLL
#include "dlls/effects/sound/soundent.h"
#include "qstdlib/commandline.h"
#endif

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace
{
// Holds 255 characters and the terminator; the library prefix is added outside this buffer.
constexpr int SOUND_EMITTER_TRACE_LENGTH = 256;
constexpr int SOUND_EMITTER_CHANNEL_VOICE = 2;
constexpr int SOUND_EMITTER_CHANNEL_STREAM = 5;
constexpr int SOUND_EMITTER_CHANGE_FLAGS = SND_CHANGE_VOL | SND_CHANGE_PITCH;
// Volume and pitch changes and stops: none of them is a new sound with a caption.
constexpr int SOUND_EMITTER_UPDATE_OR_STOP_FLAGS = SOUND_EMITTER_CHANGE_FLAGS | 0x4;

ConVar sv_soundemitter_trace(
	"sv_soundemitter_trace", "0", FCVAR_SHARED_VALUE,
	"Show all EmitSound calls including their symbolic name and the actual wave file they resolved to\n");

bool g_bDirectPrecacheAllowed = false;

// Raises the direct-precache permission for its lifetime.
class CSoundEmitterDirectPrecache
{
public:
	// The flag is set and cleared, not counted or restored, so two of these must not overlap: the
	// end of the inner one would withdraw the outer one's permission.
	CSoundEmitterDirectPrecache() { g_bDirectPrecacheAllowed = true; }
	~CSoundEmitterDirectPrecache() { g_bDirectPrecacheAllowed = false; }
	CSoundEmitterDirectPrecache(const CSoundEmitterDirectPrecache &) = delete;
	CSoundEmitterDirectPrecache &operator=(const CSoundEmitterDirectPrecache &) = delete;
};

// Appends without clearing, so positions already in the list stay ahead of the new ones.
void CopySoundOrigins(const std::vector<Vector> &origins, CUtlVector<Vector> &list)
{
	for (const Vector &origin : origins)
		list.AddToTail(origin);
}

// ".wav" without regard to case, ".mp3" only as written: a capital mp3
// extension is a script name when precaching.
bool IsPrecacheRawName(const char *pszName)
{
	return Q_stristr(pszName, ".wav") || strstr(pszName, ".mp3");
}
} // namespace

CSoundEmitterSystem &SoundEmitterSystem()
{
	static CSoundEmitterSystem s_System;
	return s_System;
}

bool CSoundEmitterSystem::IsDirectPrecacheAllowed()
{
	return g_bDirectPrecacheAllowed;
}

bool CSoundEmitterSystem::StartSoundScripts(InterfaceFactory engineFactory)
{
	// Stored before Init runs, so a later reload has the factory even if this first load fails.
	m_EngineFactory = engineFactory;
#ifndef CLIENT_DLL
	m_bLogPrecache = CommandLine()->FindParm("-makereslists") != 0;
#endif
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	return pScripts && pScripts->Init(engineFactory);
}

bool CSoundEmitterSystem::ReloadSoundScripts()
{
	// Forgetting the reported names lets an entry that is still undefined after the reload be
	// reported once more.
	m_ReportedNames.clear();
#ifndef CLIENT_DLL
	m_bLogPrecache = CommandLine()->FindParm("-makereslists") != 0;
#endif
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	if (!pScripts)
		return false;
	// The loaded scripts are released before the new load, so if Init fails nothing here brings
	// the old ones back and false is the caller's only sign.
	pScripts->Shutdown();
	return pScripts->Init(m_EngineFactory);
}

void CSoundEmitterSystem::Shutdown()
{
#ifndef CLIENT_DLL
	CloseResourceList();
#endif
	if (IQSoundEmitter *pScripts = SoundEmitterScripts())
		pScripts->Shutdown();
}

void CSoundEmitterSystem::LevelInitPreEntity()
{
#ifndef CLIENT_DLL
	// The list is opened before the loop because PrecacheScriptSound adds the name of each entry
	// it finds to it.
	OpenResourceList();
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	if (!pScripts)
		return;
	const int invalid = pScripts->GetInvalidSoundIndex();
	// The walk ends at the reader's own invalid index, not at a count, so it doesn't rely on the
	// indices being consecutive.
	for (int index = pScripts->GetFirstSoundIndex(); index != invalid; index = pScripts->GetNextSoundIndex(index))
	{
		const SoundScriptEntry_t *pEntry = pScripts->GetEntryForIndex(index);
		if (pEntry && pEntry->m_bPrecacheAtLevelStart)
			PrecacheScriptSound(pScripts->GetSoundName(index));
	}
#endif
}

void CSoundEmitterSystem::LevelShutdownPostEntity()
{
#ifndef CLIENT_DLL
	CSoundEnt::ShutdownSoundEnt();
	CloseResourceList();
#endif
	m_ReportedNames.clear();
}

void CSoundEmitterSystem::TraceEmitSound(const char *pszFormat, ...)
{
	// Tested before the formatting, so a trace that is switched off costs little more than the
	// call.
	if (!sv_soundemitter_trace.GetBool())
		return;
	char szText[SOUND_EMITTER_TRACE_LENGTH];
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	// The finished text is passed as an argument, not as the format, so a percent sign in a sound
	// name is printed as it stands.
	Msg("%s %s", SoundEmitterTracePrefix(), szText);
}

// Looks the entry up without a gender and prints nothing itself on failure, unlike ResolveEntry.
// Ambient script sounds come through here, so an undefined ambient name gets no warning from this
// class.
bool CSoundEmitterSystem::GetParametersForSound(const char *pszName, SoundScriptParameters_t &params)
{
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	return pszName && pScripts && pScripts->GetParametersForGender(pszName, params, SOUND_GENDER_NONE, false);
}

bool CSoundEmitterSystem::ResolveEntry(const char *pszName, SoundScriptParameters_t &params, int nGender)
{
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	if (pszName && pScripts && pScripts->GetParametersForGender(pszName, params, nGender, true))
		return true;
	// A null name fails without a report. A name already in the set fails silently until a reload
	// or the level's end clears it; without the set, a sound repeated often would print a warning
	// each time.
	if (pszName && !m_ReportedNames.contains(std::string_view(pszName)))
	{
		m_ReportedNames.emplace(pszName);
		Warning("EmitSound: no sound-script entry \"%s\"\n", pszName);
	}
	return false;
}

void CSoundEmitterSystem::EmitSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params)
{
	PROFILE_SCOPE_IN_GROUP("CSoundEmitterSystem::EmitSound (calls engine)", "Unaccounted");
	// Cleared up front so that the paths that end early, with an undefined entry or a sound taken
	// by a microphone, leave 0 and not a stale length.
	if (params.m_pflSoundDuration)
		*params.m_pflSoundDuration = 0.0f;
	// A null name takes the script path, where ResolveEntry rejects it; EmitRawSound can therefore
	// count on a name.
	if (params.m_pSoundName && IsRawOrSentenceName(params.m_pSoundName))
		EmitRawSound(filter, nEntityIndex, params);
	else
		EmitScriptSound(filter, nEntityIndex, params);
}

void CSoundEmitterSystem::EmitRawSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params)
{
	const char *pszName = params.m_pSoundName;
	// The test is for ".wav" alone, so a sentence or an ".mp3" goes unreported even with the flag
	// set.
	if (params.m_bWarnOnDirectWave && Q_stristr(pszName, ".wav"))
		ReportDirectWaveReference("Emitsound", pszName);
	std::vector<Vector> origins;
	// Channel, volume, level and pitch come straight from the record, since a raw name has no
	// entry to supply them.
	SoundEmitterEngineEmit(filter, nEntityIndex, params.m_nChannel, pszName, params.m_flVolume, params.m_SoundLevel,
						   params.m_nFlags, params.m_nPitch, params.m_pOrigin, origins, params.m_flSoundTime,
						   params.m_nSpeakerEntity);
	CopySoundOrigins(origins, params.m_SoundOrigins);
	if (params.m_pflSoundDuration)
		*params.m_pflSoundDuration = SoundEmitterEngineDuration(pszName);
	TraceEmitSound("EmitSound:  Raw wave emitted '%s' (ent %i)\n", pszName, nEntityIndex);
}

bool CSoundEmitterSystem::EmitScriptSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params)
{
	SoundScriptParameters_t script;
	// An entry that resolves to an empty wave name fails like an undefined one, but without the
	// warning.
	if (!ResolveEntry(params.m_pSoundName, script, SoundEmitterEntityGender(nEntityIndex)) || !script.m_szWave[0])
		return false;
	// This compares just the first two letters, ignoring case, and only prints a developer
	// message; the sound still plays on the entry's channel.
	if (Q_strnicmp(script.m_szWave, "vo", 2) == 0 && script.m_nChannel != SOUND_EMITTER_CHANNEL_VOICE &&
		script.m_nChannel != SOUND_EMITTER_CHANNEL_STREAM)
		DevMsg("EmitSound:  Voice wave file %s doesn't specify CHAN_VOICE or CHAN_STREAM for sound %s\n",
			   script.m_szWave, params.m_pSoundName);
	// The caller's values count only under their change flags. With 0.8 in the script and 0.3 in
	// the record, the sound plays at 0.3 under SND_CHANGE_VOL and at 0.8 without it. Pitch follows
	// its own flag, so the two may come from different sources.
	const float volume = (params.m_nFlags & SND_CHANGE_VOL) ? params.m_flVolume : script.m_flVolume;
	const int pitch = (params.m_nFlags & SND_CHANGE_PITCH) ? params.m_nPitch : script.m_nPitch;

	std::vector<Vector> origins;
	if (SoundEmitterOfferToMicrophones(nEntityIndex, script.m_szWave, script.m_SoundLevel, volume, params.m_nFlags,
									   pitch, params.m_pOrigin, params.m_flSoundTime, origins))
	{
		// Swallowed: the caller still learns where the speakers play it.
		CopySoundOrigins(origins, params.m_SoundOrigins);
		// True means handled, not played by the engine call below: no duration, trace or caption
		// follows.
		return true;
	}
	float soundTime = params.m_flSoundTime;
	// The script's delay applies only when the caller set no time. At a service time of 12.0, a
	// delay of 250 ms gives 12.25; a caller's own nonzero time is kept unchanged.
	if (soundTime == 0.0f && script.m_nDelayMsec != 0)
		soundTime = SoundEnvelopeTime() + static_cast<float>(script.m_nDelayMsec) * 0.001f;
	SoundEmitterEngineEmit(filter, nEntityIndex, script.m_nChannel, script.m_szWave, volume, script.m_SoundLevel,
						   params.m_nFlags, pitch, params.m_pOrigin, origins, soundTime, params.m_nSpeakerEntity);
	// Origins and duration are written to the record before the caption step, because
	// EmitCloseCaption reads both from it.
	CopySoundOrigins(origins, params.m_SoundOrigins);
	if (params.m_pflSoundDuration)
		*params.m_pflSoundDuration = SoundEmitterEngineDuration(script.m_szWave);
	TraceEmitSound("EmitSound:  '%s' emitted as '%s' (ent %i)\n", params.m_pSoundName, script.m_szWave,
				   nEntityIndex);
	// A volume or pitch change is an update and not a new sound, so a caption here would repeat
	// one already shown.
	if ((params.m_nFlags & SOUND_EMITTER_CHANGE_FLAGS) == 0)
		EmitCloseCaption(filter, nEntityIndex, script, params);
	return true;
}

void CSoundEmitterSystem::EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszName,
										   float flVolume, int soundLevel, int nFlags, int nPitch,
										   float flSoundTime, float *pflDuration)
{
	// Needed for the microphone call, then dropped, since an ambient caller has no record to
	// receive positions.
	std::vector<Vector> noOrigins;
	// A sound taken here returns before the duration is written, so pflDuration keeps whatever the
	// caller put in it.
	if (SoundEmitterOfferToMicrophones(nEntityIndex, pszName, soundLevel, flVolume, nFlags, nPitch, &origin,
									   flSoundTime, noOrigins))
		return;
	if (!IsRawSoundName(pszName))
	{
		EmitAmbientScriptSound(nEntityIndex, origin, pszName, flVolume, nFlags, nPitch, flSoundTime, pflDuration);
		return;
	}
	SoundEmitterEngineEmitAmbient(nEntityIndex, origin, pszName, flVolume, soundLevel, nFlags, nPitch, flSoundTime);
	if (pflDuration)
		*pflDuration = SoundEmitterEngineDuration(pszName);
	TraceEmitSound("EmitAmbientSound:  Raw wave emitted '%s' (ent %i)\n", pszName, nEntityIndex);
}

void CSoundEmitterSystem::EmitAmbientScriptSound(int nEntityIndex, const Vector &origin, const char *pszName,
												 float flVolume, int nFlags, int nPitch, float flSoundTime,
												 float *pflDuration)
{
	SoundScriptParameters_t script;
	// An undefined entry also leaves pflDuration unwritten; callers who need a defined value
	// should set it beforehand.
	if (!GetParametersForSound(pszName, script))
		return;
	const float volume = (nFlags & SND_CHANGE_VOL) ? flVolume : script.m_flVolume;
	const int pitch = (nFlags & SND_CHANGE_PITCH) ? nPitch : script.m_nPitch;
	SoundEmitterEngineEmitAmbient(nEntityIndex, origin, script.m_szWave, volume, script.m_SoundLevel, nFlags, pitch,
								  flSoundTime);
	// Fetched even when the caller asks for no duration, because the caption below needs it.
	const float duration = SoundEmitterEngineDuration(script.m_szWave);
	if (pflDuration)
		*pflDuration = duration;
	TraceEmitSound("EmitAmbientSound:  '%s' emitted as '%s' (ent %i)\n", pszName, script.m_szWave, nEntityIndex);
	if ((nFlags & SOUND_EMITTER_UPDATE_OR_STOP_FLAGS) == 0)
		SoundEmitterCaptionToEveryone(nEntityIndex, pszName, duration);
}

void CSoundEmitterSystem::StopSound(int nEntityIndex, const char *pszName)
{
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	// The -1 only fills in for a missing reader or name; the next test checks the reader before
	// asking it about the index.
	const int index = pScripts && pszName ? pScripts->GetSoundIndex(pszName) : -1;
	if (!pScripts || !pScripts->IsValidIndex(index))
		return;
	const SoundScriptEntry_t *pEntry = pScripts->GetEntryForIndex(index);
	if (!pEntry)
		return;
	// An entry may list several waves, and which one an emission picked isn't recorded here, so
	// each named wave is stopped.
	for (int handle : pEntry->m_WaveHandles)
	{
		const char *pszWave = pScripts->GetWaveNameForHandle(handle);
		if (!pszWave)
			continue;
		SoundEnvelopeStopSound(nEntityIndex, pEntry->m_nChannel, pszWave);
		TraceEmitSound("StopSound:  '%s' stopped as '%s' (ent %i)\n", pszName, pszWave, nEntityIndex);
	}
}

void CSoundEmitterSystem::StopSound(int nEntityIndex, int nChannel, const char *pszName)
{
	// The channel argument matters for raw waves and sentences only; a script name is stopped on
	// its entry's channel, whatever the caller passed.
	if (!pszName || !IsRawOrSentenceName(pszName))
	{
		StopSound(nEntityIndex, pszName);
		return;
	}
	SoundEnvelopeStopSound(nEntityIndex, nChannel, pszName);
	TraceEmitSound("StopSound:  Raw wave stopped '%s' (ent %i)\n", pszName, nEntityIndex);
}

void CSoundEmitterSystem::ReadyEntryWaves(int nIndex, bool bPrefetch)
{
	// The reader isn't tested here: callers must have found it and validated the index, as both
	// precache and prefetch do.
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	const SoundScriptEntry_t *pEntry = pScripts->GetEntryForIndex(nIndex);
	if (!pEntry)
		return;
	if (pEntry->m_WaveHandles.empty())
	{
		DevMsg("CSoundEmitterSystem:  sounds.txt entry '%s' has no waves listed under 'wave' or 'rndwave' key!!!\n",
			   pScripts->GetSoundName(nIndex));
		return;
	}
	// Held until the function returns, so the permission covers every wave in the loop and falls
	// again by itself.
	CSoundEmitterDirectPrecache permission;
	for (int handle : pEntry->m_WaveHandles)
	{
		const char *pszWave = pScripts->GetWaveNameForHandle(handle);
		if (!pszWave)
			continue;
		if (bPrefetch)
			SoundEmitterEnginePrefetch(pszWave);
		else
			SoundEmitterPrecacheWave(pszWave);
	}
}

void CSoundEmitterSystem::ReadyRawName(const char *pszName, bool bPrefetch)
{
	CSoundEmitterDirectPrecache permission;
	if (bPrefetch)
		SoundEmitterEnginePrefetch(pszName);
	else
		SoundEmitterPrecacheWave(pszName);
}

void CSoundEmitterSystem::PrecacheScriptSound(const char *pszName)
{
	if (!pszName || !*pszName)
		return;
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	// The scripts are asked before the name's extension is looked at, so an entry whose name
	// contains ".wav" is treated as an entry.
	const int index = pScripts ? pScripts->GetSoundIndex(pszName) : -1;
	if (pScripts && pScripts->IsValidIndex(index))
	{
#ifndef CLIENT_DLL
		// The entry's name is logged, not its waves; raw names take the branch below and aren't
		// logged here.
		AddToResourceList(pszName);
#endif
		ReadyEntryWaves(index, false);
		return;
	}
	if (IsPrecacheRawName(pszName))
	{
		ReadyRawName(pszName, false);
		return;
	}
	// Lives as long as the library, unlike m_ReportedNames, so a missing name is printed once and
	// not again after a level change or reload.
	static std::unordered_set<std::string> s_MissingEntries;
	if (s_MissingEntries.insert(pszName).second)
		DevMsg("PrecacheScriptSound '%s' failed, no such sound script entry\n", pszName);
}

void CSoundEmitterSystem::PrefetchScriptSound(const char *pszName)
{
	if (!pszName || !*pszName)
		return;
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	const int index = pScripts ? pScripts->GetSoundIndex(pszName) : -1;
	// Follows the same order as precaching, but a name that is neither an entry nor a raw wave is
	// dropped without a message.
	if (pScripts && pScripts->IsValidIndex(index))
		ReadyEntryWaves(index, true);
	else if (IsPrecacheRawName(pszName))
		ReadyRawName(pszName, true);
}

void UTIL_EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszName, float flVolume,
						   int soundLevel, int nFlags, int nPitch, float flSoundTime, float *pflDuration)
{
	if (!pszName || pszName[0] != '!')
	{
		SoundEmitterSystem().EmitAmbientSound(nEntityIndex, origin, pszName, flVolume, soundLevel, nFlags, nPitch,
											  flSoundTime, pflDuration);
		return;
	}
	const int sentence = SoundEmitterSentenceIndex(pszName);
	// An unknown sentence plays nothing and leaves pflDuration unwritten.
	if (sentence < 0)
		return;
	// The longest result is "!2147483647", 11 characters and a terminator, so 32 bytes always
	// suffice.
	char szSample[32];
	snprintf(szSample, sizeof(szSample), "!%d", sentence);
	// Sentences go straight to the engine, bypassing the microphones and the caption of the
	// emitter's ambient path.
	SoundEmitterEngineEmitAmbient(nEntityIndex, origin, szSample, flVolume, soundLevel, nFlags, nPitch, flSoundTime);
	if (pflDuration)
		*pflDuration = SoundEmitterEngineDuration(szSample);
	SoundEmitterSystem().TraceEmitSound("UTIL_EmitAmbientSound:  Sentence emitted '%s' (ent %i)\n", szSample,
										nEntityIndex);
}

const char *UTIL_TranslateSoundName(const char *pszName, const char *pszActorModel)
{
	if (!pszName || IsRawSoundName(pszName))
	{
		// A direct ".wav" is reported but still returned unchanged, and a null name comes back as
		// null.
		if (pszName && Q_stristr(pszName, ".wav"))
			ReportDirectWaveReference("UTIL_TranslateSoundName", pszName);
		return pszName;
	}
	IQSoundEmitter *pScripts = SoundEmitterScripts();
	// A null model is passed as "", and without a script reader the result is null, so callers
	// must check it before use.
	return pScripts ? pScripts->GetWaveForActor(pszName, pszActorModel ? pszActorModel : "") : nullptr;
}
