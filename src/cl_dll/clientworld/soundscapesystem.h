// C_SoundscapeSystem: the client's soundscapes (scripted beds of ambient sound
// of a place). It watches the local player's received audio parameters and,
// when they name a new soundscape, cross-fades the old soundscape's looping
// sounds into the new one's, schedules its random sounds and applies its
// room settings; console commands force, stop, reload and list soundscapes.
#pragma once

#include "cl_dll/clientframework/player/c_playerlocaldata.h"
#include "game_shared/gamesystem.h"
#include "game_shared/sound/soundscapescripts.h"
#include "ostrum1/mathlib/vector.h"
#include "ostrum1/text/interval.h"

#include <vector>

class ConVar;
class KeyValues;

// What a soundscape and the soundscapes it plays inside itself are read with;
// a nested soundscape gets a copy.
struct SoundscapeRunParams
{
	int m_nDepth = 0;
	float m_flMasterVolume = 1.0f;
	int m_nStartPosition = 0;
	// -1: none in force.
	int m_nPositionOverride = -1;
	int m_nAmbientPositionOverride = -1;
	// Room settings, mixer and effects volume act only in the soundscape started directly.
	bool m_bAllowDsp = true;
	bool m_bWroteSoundMixer = false;
	bool m_bWroteDspVolume = false;
};

// One looping sound of the soundscapes playing.
struct SoundscapeLoop
{
	Vector m_vecPosition{0.0f, 0.0f, 0.0f};
	// Held by the script tree.
	const char *m_pszWave = nullptr;
	float m_flTargetVolume = 0.0f;
	float m_flCurrentVolume = 0.0f;
	int m_nSoundLevel = 0;
	int m_nPitch = 0;
	// The soundscape start it was last started or taken over under.
	int m_nGeneration = 0;
	// Without a place: heard everywhere.
	bool m_bAmbient = false;
};

// One source of randomly repeated one-shot sounds.
struct SoundscapeRandom
{
	Vector m_vecPosition{0.0f, 0.0f, 0.0f};
	float m_flNextPlayTime = 0.0f;
	FloatInterval m_Time{0.0f, 0.0f};
	FloatInterval m_Volume{0.0f, 0.0f};
	FloatInterval m_Pitch{0.0f, 0.0f};
	FloatInterval m_SoundLevel{0.0f, 0.0f};
	float m_flMasterVolume = 0.0f;
	int m_nWaveCount = 0;
	bool m_bAmbient = false;
	// Each play at a new point around the listener.
	bool m_bRandomPosition = false;
	// The first key of the "rndwave" block; each value is one wave.
	KeyValues *m_pWaves = nullptr;
};

class C_SoundscapeSystem final : public CBaseGameSystem
{
public:
	// The static channel the positional soundscape sounds play on.
	static constexpr int SOUNDSCAPE_CHANNEL = 6;
	// The deepest "playsoundscape" nesting that still plays.
	static constexpr int SOUNDSCAPE_MAX_DEPTH = 8;
	// The most nested soundscapes one start runs: a script that plays a
	// soundscape several times at each level would otherwise grow its work
	// with the power of the depth.
	static constexpr int SOUNDSCAPE_MAX_RUNS = 1024;

	C_SoundscapeSystem();

	bool Init() override;
	void Shutdown() override;
	void LevelInitPreEntity() override;
	void LevelInitPostEntity() override;
	void LevelShutdownPostEntity() override;
	void OnRestore() override;
	void Update(float frametime) override;

	// The local player's received audio parameters, after each network update.
	void ApplyAudioParams(const audioparams_t &params);
	// Fades out what plays and starts the block; none stops every soundscape sound.
	void BeginSoundscape(KeyValues *pSoundscape);
	// The block of the name (letter case ignored), the one loaded last winning; null when none.
	KeyValues *FindSoundscapeBlock(const char *pszName) const;
	// Plays the named soundscape with its positions generated around the
	// listener at the radius; false when no soundscape has the name.
	bool ForceSoundscape(const char *pszName, float flRadius);
	// The name of the soundscape the audio parameters name; "none" out of range.
	const char *CurrentSoundscapeName() const;
	void PrintSoundscapes() const;
	// Loads the scripts again and restarts the current soundscape from them.
	void Flush();

	CSoundscapeScripts &Scripts() { return m_Scripts; }
	const audioparams_t &CurrentAudio() const { return m_CurrentAudio; }
	const std::vector<SoundscapeLoop> &Loops() const { return m_Loops; }
	const std::vector<SoundscapeRandom> &Randoms() const { return m_Randoms; }
	int Generation() const { return m_nGeneration; }
	bool IsTestMode() const { return m_bTestMode; }

private:
	void RunSoundscapeBlock(KeyValues *pSoundscape, SoundscapeRunParams &params);
	void HandlePlayLooping(KeyValues *pBlock, const SoundscapeRunParams &params);
	void HandlePlayRandom(KeyValues *pBlock, const SoundscapeRunParams &params);
	void HandlePlaySoundscape(KeyValues *pBlock, const SoundscapeRunParams &params);
	void StartLoopingSound(const char *pszWave, bool bAmbient, float flVolume, int nSoundLevel, int nPitch,
						   const Vector &position);
	void SetLoopingSoundVolume(const SoundscapeLoop &loop) const;
	void StopLoopingSound(const SoundscapeLoop &loop) const;
	// Stops every looping sound, last to first, and forgets them.
	void StopAllLoops();
	void QueueRandomSound(SoundscapeRandom &random);
	void TickLoopingSounds(float frametime);
	void TickRandomSounds(float flTime);
	void PlayOneRandomSound(SoundscapeRandom &random);
	Vector RandomListenerOffset() const;
	// "-makereslists": every wave the soundscapes name asked of the file system.
	void TouchSoundscapeWaves() const;

	int m_nLastRestoreFrame = -1;
	// The loaded soundscape files and their blocks in index order.
	CSoundscapeScripts m_Scripts;
	audioparams_t m_CurrentAudio;
	std::vector<SoundscapeLoop> m_Loops;
	std::vector<SoundscapeRandom> m_Randoms;
	float m_flNextRandomCheck = 0.0f;
	int m_nGeneration = 0;
	bool m_bTestMode = false;
	float m_flTestRadius = 0.0f;
	// Nested soundscapes run by the current start.
	int m_nNestedRuns = 0;
	ConVar *m_pSoundMixer = nullptr;
	ConVar *m_pDspVolume = nullptr;
};

C_SoundscapeSystem &SoundscapeSystem();
