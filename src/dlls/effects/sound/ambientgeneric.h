// CAmbientGeneric ("ambient_generic"): a looping or one-shot sound played at
// its own place or at the entity "SourceEntityName" names, with optional pitch
// spin-up and spin-down, volume fade-in and fade-out and an oscillator on pitch
// and volume, all stepped by "RampThink" five times a second.
#pragma once

#include "dlls/effects/ambientsoundrestart.h"
#include "dlls/effects/sound/dynamicpitchvolume.h"
#include "dlls/entities/base/pointentities.h"

// Spawn flags.
enum AmbientSpawnFlags_t
{
	// Heard everywhere: sound level 0, no transmission or distance limit.
	kAmbientFlagEverywhere = 0x1,
	// Silent until turned on; also set again whenever it is turned off.
	kAmbientFlagStartSilent = 0x10,
	// A one-shot sound instead of a loop.
	kAmbientFlagNotLooping = 0x20,
};

// Engine sound flags the ambient sends beside the change flags.
enum AmbientSoundFlags_t
{
	SND_AMBIENT_STOP = 0x4,
	SND_AMBIENT_SPAWNING = 0x8,
};

// The sound level that makes a sound reach the radius: 0 for no radius or a
// sound heard everywhere, else 20 × log10(radius / 36) + 40, truncated.
int ComputeSoundlevel(float radius, bool bPlayEverywhere);

// The gain of a sound of a level at a distance, 0..1.
using AmbientGainFn = float (*)(int soundLevel, float distance);

class CAmbientGeneric : public CPointEntity, public IAmbientSoundSource
{
public:
	CLASS_ALIASES(CAmbientGeneric, CPointEntity);
	DATADESC_DECLARE();

	static constexpr float RAMP_INTERVAL = 0.2f;
	static constexpr float START_DELAY = 0.1f;
	// Below this gain the sound is no longer heard.
	static constexpr float INAUDIBLE_GAIN = 0.00101f;
	// Beyond this distance a sound counts as heard everywhere.
	static constexpr float MAX_AUDIBLE_SEARCH = 100000.0f;

	void Spawn() override;
	void Precache() override;
	void Activate() override;
	void OnRestore() override;
	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void SetTransmit(CTransmitSelection &info, bool bAlways) override;
	void RestartSound() override;

	void RampThink();
	void ToggleSound();
	void InitModulationParms();
	void SendSound(int nFlags);

	void InputPlaySound(inputparams_t &params);
	void InputStopSound(inputparams_t &params);
	void InputToggleSound(inputparams_t &params);
	void InputPitch(inputparams_t &params);
	void InputVolume(inputparams_t &params);

	// The distance past which the sound is inaudible, -1 for unlimited: the
	// radius when the sound is already inaudible there, else the distance
	// doubled until it is, then narrowed by four halvings.
	static float ComputeMaxAudibleDistance(int soundLevel, float radius, AmbientGainFn pfnGain);
	// The same by the engine sound service's gain; -1 without the service.
	static float ComputeMaxAudibleDistance(int soundLevel, float radius);

	const DynamicPitchVolume &Envelope() const { return m_dpv; }
	bool IsActive() const { return m_fActive; }
	CBaseEntity *SoundSource() const { return m_hSoundSource.Get(); }

	string_t m_iszSound;
	float m_radius = 0.0f;
	string_t m_sSourceEntName;
	float m_flMaxRadius = -1.0f;
	bool m_fActive = false;
	bool m_fLooping = false;
	int m_iSoundLevel = 0;
	DynamicPitchVolume m_dpv{};

private:
	// Plays, changes or stops the sound at a place for an entity index.
	void EmitAmbient(int nEntityIndex, const Vector &origin, float flVolume, int soundLevel, int nFlags, int nPitch);
	// The pitch ramp of a think; false when the spin-down ended the sound.
	bool StepPitch(int &pitch, int &nFlags, bool &bChanged);
	// The volume ramp of a think; false when the fade-out ended the sound.
	bool StepVolume(int &volume, int &nFlags, bool &bChanged);
	void StepOscillator(int &pitch, int &volume, int &nFlags, bool &bChanged);

	EHANDLE m_hSoundSource;
	int m_nSoundSourceEntIndex = -1;
};
