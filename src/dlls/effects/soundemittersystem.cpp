/*
 * Turns sound names into engine sound calls. EmitSound and PrecacheScriptSound both split on
 * IsRawSound: raw names go straight to the engine, others are first looked up as script entries
 * through g_pSoundEmitter. StartSoundScripts keeps the engine factory that ReloadSoundScripts
 * needs, so it has to run before any reload. Names that fail to resolve while emitting are
 * remembered, which limits the warnings until a reload or the end of the level clears them.
 */
#include "dlls/effects/soundemittersystem.h"

#include "dlls/effects/sound/envmicrophone.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum0/dbg.h"

#include <cstring>
#include <vector>

CSoundEmitterSystem &SoundEmitterSystem()
{
	static CSoundEmitterSystem s_System;
	return s_System;
}

void CSoundEmitterSystem::LevelShutdownPostEntity()
{
	CSoundEnt::ShutdownSoundEnt();
	m_ReportedNames.clear();
}

bool CSoundEmitterSystem::StartSoundScripts(InterfaceFactory engineFactory)
{
	m_EngineFactory = engineFactory;
	return g_pSoundEmitter && g_pSoundEmitter->Init(engineFactory);
}

bool CSoundEmitterSystem::ReloadSoundScripts()
{
	// Forgotten so that names still lacking after the reload are reported again.
	m_ReportedNames.clear();
	if (!g_pSoundEmitter)
		return false;
	g_pSoundEmitter->Shutdown();
	return g_pSoundEmitter->Init(m_EngineFactory);
}

bool CSoundEmitterSystem::GetParametersForSound(const char *pszName, SoundScriptParameters_t &params)
{
	return pszName && g_pSoundEmitter && g_pSoundEmitter->GetParametersForSound(pszName, params);
}

bool CSoundEmitterSystem::ResolveEntry(const char *pszName, SoundScriptParameters_t &params)
{
	if (GetParametersForSound(pszName, params))
		return true;
	// The insertion succeeds only for a new name, so a sound emitted repeatedly warns once. The
	// name must not be null here; EmitSound checks that beforehand.
	if (m_ReportedNames.insert(pszName).second)
		Warning("EmitSound: no sound-script entry \"%s\"\n", pszName);
	return false;
}

void CSoundEmitterSystem::PrecacheScriptSound(const char *pszName)
{
	if (!g_pEngineSound || !pszName || !*pszName)
		return;
	// Built only to ask IsRawSound, so that precaching and emitting classify a name alike.
	EmitSoundParams probe;
	probe.m_pSoundName = pszName;
	if (probe.IsRawSound())
	{
		g_pEngineSound->PrecacheSound(pszName, true);
		return;
	}
	int index = g_pSoundEmitter ? g_pSoundEmitter->GetSoundIndex(pszName) : -1;
	if (index < 0)
	{
		DevWarning("PrecacheScriptSound: no sound-script entry \"%s\"\n", pszName);
		return;
	}
	// Emitting plays the one wave the lookup returns, so the entry's whole list is precached.
	for (int wave = 0; wave < g_pSoundEmitter->GetWaveCount(index); ++wave)
		g_pEngineSound->PrecacheSound(g_pSoundEmitter->GetWaveName(index, wave), true);
}

void CSoundEmitterSystem::EmitSound(IRecipientFilter &filter, int nEntityIndex, EmitSoundParams &params)
{
	if (!g_pEngineSound || !params.m_pSoundName)
		return;
	// Set before the name is resolved, so the caller reads a defined value even when the entry is
	// not found.
	if (params.m_pflSoundDuration)
		*params.m_pflSoundDuration = 0.0f;

	// Handed to both the microphone hook and the engine call, then appended to the caller's list
	// at the end.
	std::vector<Vector> origins;
	if (params.IsRawSound())
	{
		if (params.m_bWarnOnDirectWave && strstr(params.m_pSoundName, ".wav"))
			DevWarning("Emitsound: direct reference to wave \"%s\"\n", params.m_pSoundName);
		// A true answer from the microphone hook replaces the normal playback: the engine call is
		// skipped.
		if (!CEnvMicrophone::OnSoundPlayed(nEntityIndex, params.m_pSoundName, params.m_SoundLevel, params.m_flVolume,
										   params.m_nFlags, params.m_nPitch, params.m_pOrigin, params.m_flSoundTime,
										   origins))
			g_pEngineSound->EmitSound(filter, nEntityIndex, params.m_nChannel, params.m_pSoundName,
									  params.m_flVolume, params.m_SoundLevel, params.m_nFlags, params.m_nPitch,
									  params.m_pOrigin, nullptr, &origins, true, params.m_flSoundTime,
									  params.m_nSpeakerEntity);
	}
	else
	{
		SoundScriptParameters_t script;
		if (!ResolveEntry(params.m_pSoundName, script))
			return;
		// The caller's volume and pitch count only with their flags set; a volume of 0.5 without
		// SND_CHANGE_VOL gives way to the entry's. Channel and sound level come from the entry
		// regardless.
		float volume = (params.m_nFlags & SND_CHANGE_VOL) ? params.m_flVolume : script.m_flVolume;
		int pitch = (params.m_nFlags & SND_CHANGE_PITCH) ? params.m_nPitch : script.m_nPitch;
		float soundTime = params.m_flSoundTime;
		// The entry's delay applies only when the caller gave no start time: at time 12.0 a delay
		// of 250 ms gives 12.25.
		if (soundTime == 0.0f && script.m_nDelayMsec > 0 && g_pFrameState)
			soundTime = g_pFrameState->m_flCurTime + static_cast<float>(script.m_nDelayMsec) * 0.001f;
		if (!CEnvMicrophone::OnSoundPlayed(nEntityIndex, script.m_szWave, script.m_SoundLevel, volume,
										   params.m_nFlags, pitch, params.m_pOrigin, soundTime, origins))
			g_pEngineSound->EmitSound(filter, nEntityIndex, script.m_nChannel, script.m_szWave, volume,
									  script.m_SoundLevel, params.m_nFlags, pitch, params.m_pOrigin, nullptr,
									  &origins, true, soundTime, params.m_nSpeakerEntity);
	}
	for (const Vector &origin : origins)
		params.m_SoundOrigins.AddToTail(origin);
}
