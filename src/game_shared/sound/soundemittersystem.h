// CSoundEmitterSystem: the one road from game code to the engine's sound
// output, built into both libraries. A name is a raw wave (".wav" or ".mp3"),
// a sentence ("!name") or a sound-script entry, which the engine's script
// reader ("QSoundEmitter001") resolves to a wave with its channel, volume,
// pitch, level and delay. The server offers each sound to the microphones
// first, precaches the flagged entries at level start and logs precached
// names to a resource list under "-makereslists"; the client plays through
// its own engine sound service and shows captions on its HUD.
#pragma once

#include "game_shared/emitsoundparams.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/vector.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

class IRecipientFilter;

class CSoundEmitterSystem final : public CBaseGameSystem
{
public:
	// Loads the engine's sound scripts, keeping the factory for a reload;
	// false fails the library's start.
	bool StartSoundScripts(InterfaceFactory engineFactory);
	// Releases the sound scripts and loads them again.
	bool ReloadSoundScripts();

	void Shutdown() override;
	// Opens the resource list and precaches every entry flagged for level start.
	void LevelInitPreEntity() override;
	// Closes the resource list; the AI's sounds and the reports of unknown
	// entries last one level.
	void LevelShutdownPostEntity() override;

	// Plays the record's sound from the entity to the filter's players. The
	// engine's start positions go into the record's m_SoundOrigins; a
	// duration asked for is the engine's of the wave played.
	void EmitSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params);
	// A sound placed at a point; a script entry plays with its own level.
	void EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszName, float flVolume,
						  int soundLevel, int nFlags, int nPitch, float flSoundTime, float *pflDuration);
	// Stops every wave of the entry on the entry's channel.
	void StopSound(int nEntityIndex, const char *pszName);
	// Stops a raw wave or sentence on the channel; other names as above.
	void StopSound(int nEntityIndex, int nChannel, const char *pszName);
	// Makes the entry's waves (or the raw wave) ready with the engine.
	void PrecacheScriptSound(const char *pszName);
	void PrefetchScriptSound(const char *pszName);
	// The entry's parameters with one wave picked; false when no script defines it.
	bool GetParametersForSound(const char *pszName, SoundScriptParameters_t &params);

	// Prints "(sv) TEXT" ("(cl)" on the client) while "sv_soundemitter_trace" is on.
	void TraceEmitSound(const char *pszFormat, ...);

	// Closed captions (the library's closecaption.cpp): the caption of a
	// played script sound, and the caption of a token to the filter's players.
	void EmitCloseCaption(IRecipientFilter &filter, int nEntityIndex, const SoundScriptParameters_t &script,
						  EmitSoundParams &params);
	void SendCloseCaption(IRecipientFilter &filter, int nEntityIndex, bool bFromPlayer, const char *pszToken,
						  const CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing);

#ifndef CLIENT_DLL
	// The resource list of precached names (soundresourcelist.cpp): opened at
	// level start under "-makereslists", one quoted line per name and level.
	void OpenResourceList();
	void AddToResourceList(const char *pszName);
	void CloseResourceList();
	bool IsLoggingPrecaches() const { return m_bLogPrecache; }
#endif

	// A negative caption length is the token's wave's (2 seconds without one).
	float LookupCaptionDuration(const char *pszToken, float duration);
	// Whether a player of the filter has captions on (the library's closecaption.cpp).
	bool HasCaptionListeners(const IRecipientFilter &filter);

	// Whether a direct precache of a wave is expected now: raised only while
	// the system precaches an entry's waves or a raw name.
	static bool IsDirectPrecacheAllowed();

private:
	// The script path of an emission; false when the entry resolves to nothing.
	bool EmitScriptSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params);
	void EmitRawSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params);
	void EmitAmbientScriptSound(int nEntityIndex, const Vector &origin, const char *pszName, float flVolume,
								int nFlags, int nPitch, float flSoundTime, float *pflDuration);
	// False, reporting the name the first time, when no script defines the entry.
	bool ResolveEntry(const char *pszName, SoundScriptParameters_t &params, int nGender);
	// Every wave of the entry, through the engine's precache (or prefetch).
	void ReadyEntryWaves(int nIndex, bool bPrefetch);
	void ReadyRawName(const char *pszName, bool bPrefetch);

	// Names looked up as they are given, without a copy.
	struct ReportedNameHash
	{
		using is_transparent = void;
		size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
	};
	std::unordered_set<std::string, ReportedNameHash, std::equal_to<>> m_ReportedNames;
	InterfaceFactory m_EngineFactory = nullptr;
#ifndef CLIENT_DLL
	bool m_bLogPrecache = false;
	void *m_hResourceList = nullptr;
	std::unordered_set<std::string> m_LoggedNames;
#endif
};

CSoundEmitterSystem &SoundEmitterSystem();

// Whether the entity of the index or one of its owners is a player.
bool IsCaptionFromPlayer(int nEntityIndex);

// Sound names and sound-script texts, in both libraries.
// A raw wave: ".wav" or ".mp3" anywhere in the name, letter case ignored.
bool IsRawSoundName(const char *pszName);
// A raw wave or a sentence ("!name").
bool IsRawOrSentenceName(const char *pszName);
// The characters that may lead a sound name to say how it plays.
bool IsSoundChar(char c);
// The name after at most two leading sound characters.
const char *SkipSoundChars(const char *pszName);
// Decibels of a "SNDLVL_" text or number; 75 for none or an unknown text.
int TextToSoundLevel(const char *pszText);
// A channel of a "CHAN_" text or a decimal number; 0 for none or an unknown text.
int TextToChannel(const char *pszText);
// The first name of the level ("%i" when none has it) and of the channel.
const char *SoundLevelToText(int soundLevel, char *pszBuffer, int nBufferSize);
const char *ChannelToText(int nChannel, char *pszBuffer, int nBufferSize);
// Prints once per run that the referrer named the wave directly.
void ReportDirectWaveReference(const char *pszReferrer, const char *pszWave);

// A sentence ("!name") becomes the engine's "!%d" at the point; any other name
// goes to CSoundEmitterSystem::EmitAmbientSound.
void UTIL_EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszName, float flVolume,
						   int soundLevel, int nFlags, int nPitch, float flSoundTime = 0.0f,
						   float *pflDuration = nullptr);
// A raw wave as it is; an entry's wave for the actor's model (null when none).
const char *UTIL_TranslateSoundName(const char *pszName, const char *pszActorModel);
