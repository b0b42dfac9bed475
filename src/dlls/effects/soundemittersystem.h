// CSoundEmitterSystem: the server's sound emitter game system, through which
// entities play sounds: a sound-script entry resolves, through the engine's
// script reader, to a wave with the entry's channel, volume, pitch and level;
// a raw sound (a wave or mp3 file, or a "!" sentence) goes to the engine as it is.
// At level end it also forgets the AI's sound entity.
#pragma once

#include "game_shared/emitsoundparams.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/vector.h"

#include <string>
#include <unordered_set>

class IRecipientFilter;

class CSoundEmitterSystem final : public CBaseGameSystem
{
public:
	// Plays the record's sound from the entity to the filter's players. An entry
	// no script defines is reported once a level by name and plays nothing. The engine's
	// start positions go into the record's m_SoundOrigins; no wave lengths are
	// known headlessly, so a duration asked for is 0.
	void EmitSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params);
	// Makes the entry's waves ready with the engine; a raw sound name is itself
	// the wave.
	void PrecacheScriptSound(const char *pszName);
	// The entry's parameters with one wave picked; false when no script defines it.
	bool GetParametersForSound(const char *pszName, SoundScriptParameters_t &params);

	// Closed captions (dlls/effects/closecaption.cpp): in single player, sends
	// "CloseCaption" with the lower-cased token's CRC to the filter's players who
	// have captions on and stand within "scene_maxcaptionradius" of one of the
	// origins (every player for an empty list or a radius of 0). A negative
	// duration means the token's own, which the engine does not know headlessly:
	// 2 seconds.
	void SendCloseCaption(IRecipientFilter &filter, int nEntityIndex, bool bFromPlayer, const char *pszToken,
						  const CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing);

	// Loads the engine's sound scripts, keeping the factory for a reload.
	bool StartSoundScripts(InterfaceFactory engineFactory);
	// Releases the sound scripts and loads them again; unknown entries are
	// reported anew.
	bool ReloadSoundScripts();

	// The AI's sounds and the reports of unknown entries last one level.
	void LevelShutdownPostEntity() override;

private:
	// False, reporting the name the first time, when no script defines the entry.
	bool ResolveEntry(const char *pszName, SoundScriptParameters_t &params);

	std::unordered_set<std::string> m_ReportedNames;
	InterfaceFactory m_EngineFactory = nullptr;
};

CSoundEmitterSystem &SoundEmitterSystem();
