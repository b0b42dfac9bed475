// CSoundPatch: one looping sound of an entity on a channel, with its volume and
// pitch envelopes and the players it plays to, as the sound envelope controller
// starts, moves, stops and saves it. The entity that asked for it owns it.
#pragma once

#include "game_shared/sound/soundenvelope.h"
#include "game_shared/sound/soundenvelopefilter.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/sharedclassnames.h"
#include "game_shared/entitylist/ehandle.h"
#include "interfaces/string_t.h"

class IRecipientFilter;

class CSoundPatch final
{
public:
	DATADESC_DECLARE();

	enum
	{
		// Change bits collected since the last update sent.
		CHANGED_VOLUME = 0x1,
		CHANGED_PITCH = 0x2
	};

	// Resolves a sound-script name to its wave, volume and level (a raw wave or
	// an unknown name plays as it is at full script volume and the level given),
	// copies the filter and leaves the patch silent with both envelopes at 0.
	void Init(const IRecipientFilter &filter, CBaseEntity *pEntity, int nChannel, const char *pszSoundName,
			  int soundLevel);
	// The same for a non-empty name the library's string pool already holds.
	void Init(const IRecipientFilter &filter, CBaseEntity *pEntity, int nChannel, string_t iszSoundName,
			  int soundLevel);

	// Marks the change; the volume target is at most 1.
	void ChangeVolume(float target, float seconds);
	void ChangePitch(float target, float seconds);
	// Both taken at once (a patch made from a sound's emission record).
	void SetVolumeAndPitch(float volume, float pitch);
	float GetVolume() const { return m_volume.Current(); }
	float GetPitch() const { return m_pitch.Current(); }

	// Starts the sound for the patch's players (with its caption).
	void StartSound();
	// A playing patch sounds again after a restore; a lost entity is only reported.
	void ResumeSound();
	// The engine stops a playing sound; the patch no longer plays.
	void StopSound();
	// A player entering the game who does not hear the patch yet starts hearing it.
	void AddPlayer(CBasePlayer *pPlayer);
	// Steps the envelopes and sends what changed; false when the patch leaves
	// the active list (its shutdown time passed, or its entity is gone).
	bool Update(float now, float frameTime);

	bool IsPlaying() const { return m_isPlaying != 0; }
	float ShutdownTime() const { return m_shutdownTime; }
	void SetShutdownTime(float time) { m_shutdownTime = time; }
	// -1 when the entity is gone.
	int EntIndex() const;
	int Channel() const { return m_entityChannel; }
	int SoundLevel() const { return m_soundlevel; }
	float ScriptVolume() const { return m_flScriptVolume; }
	string_t SoundName() const { return m_iszSoundName; }
	string_t SoundScriptName() const { return m_iszSoundScriptName; }
	const CCopyRecipientFilter &Recipients() const { return m_Filter; }
	// How many of the controller's queued commands are this patch's (not saved).
	int QueuedCommands() const { return m_nQueuedCommands; }
	void AddQueuedCommands(int delta) { m_nQueuedCommands += delta; }
	// Values a restored patch may hold: finite envelopes and volume, a channel
	// and sound level in range, a valid recipient list.
	bool IsValid() const;

private:
	// Init with the name and its pooled form.
	void InitNamed(const IRecipientFilter &filter, CBaseEntity *pEntity, int nChannel, const char *pszSoundName,
				   string_t iszPooledName, int soundLevel);
	void Emit(IRecipientFilter &filter, int nFlags);

	CSoundEnvelope m_pitch;
	CSoundEnvelope m_volume;
	int m_soundlevel = 0;
	float m_shutdownTime = 0.0f;
	float m_flLastTime = 0.0f;
	string_t m_iszSoundName;
	string_t m_iszSoundScriptName;
	EHANDLE m_hEnt;
	int m_entityChannel = 0;
	int m_flags = 0;
	int m_isPlaying = 0;
	float m_flScriptVolume = 1.0f;
	CCopyRecipientFilter m_Filter;
	int m_nQueuedCommands = 0;
};
