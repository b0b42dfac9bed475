// CEnvMicrophone ("env_microphone"): listens at a point (its own, or the entity
// its "target" names). Ten times a second it measures the loudest AI sound it
// hears and reports it, smoothed, through "SoundLevel". With a speaker named it
// also intercepts the sounds the game emits and re-plays those it hears from
// the speaker, optionally swallowing the original.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/io/entityoutput.h"
#include "game_shared/entitylist/ehandle.h"

#include <vector>

class CSound;

// Spawn flags: the AI sound types heard, and swallowing of routed sounds.
enum MicrophoneSpawnFlags_t
{
	// Hears combat sounds (SOUND_COMBAT).
	kMicrophoneFlagSoundCombat = 0x1,
	// Hears world sounds (SOUND_WORLD).
	kMicrophoneFlagSoundWorld = 0x2,
	// Hears player sounds (SOUND_PLAYER).
	kMicrophoneFlagSoundPlayer = 0x4,
	// Hears bullet impacts (SOUND_BULLET_IMPACT).
	kMicrophoneFlagSoundBulletImpact = 0x8,
	// The original of a sound it routes to its speaker does not play.
	kMicrophoneFlagSwallowRoutedSounds = 0x10,
	// Hears squad danger sounds (SOUND_CONTEXT_SQUAD_DANGER).
	kMicrophoneFlagSoundSquadDanger = 0x20,
};

// The flag a speaker adds to the sounds it re-plays, so that no microphone routes them again.
constexpr int SND_FROM_SPEAKER = 0x40;

// What a microphone does with an emitted sound.
enum MicrophoneResult_t
{
	MicrophoneResult_Ok = 0,
	// The original sound must not play.
	MicrophoneResult_Swallow,
	// The microphone can no longer route and leaves the routing list.
	MicrophoneResult_Remove,
};

// What the routing list asks of a microphone. It has only pure and inline
// virtual functions, so the sound emitter's library knows the type without the
// microphone's own code.
class ISoundRoutingListener
{
public:
	virtual ~ISoundRoutingListener() = default;
	// Routes one emitted sound to the speaker.
	virtual MicrophoneResult_t SoundPlayed(int nEntityIndex, const char *pszSoundName, int soundLevel, float flVolume,
										   int nFlags, int nPitch, const Vector *pOrigin, float flSoundTime,
										   std::vector<Vector> &origins) = 0;
};

// Where a microphone listens: its measure target's origin, else its own;
// listening at itself (the usual case) needs no handle lookup.
inline const Vector &MicrophoneListeningPoint(const CBaseEntity &microphone, const EHANDLE &hMeasureTarget)
{
	if (static_cast<const CEntityHandleBase &>(hMeasureTarget) == microphone.GetRefEHandle())
		return microphone.GetAbsOrigin();
	const CBaseEntity *pTarget = hMeasureTarget.Get();
	return pTarget ? pTarget->GetAbsOrigin() : microphone.GetAbsOrigin();
}

// Where a sound comes from: the place given, else the emitter's centre, else
// the origin (microphonerouting.cpp).
Vector MicrophoneSoundSource(const CBaseEntity *pEmitter, const Vector *pOrigin);

// Whether a sound from the source lies beyond a set "MaxRange" (0: no limit).
inline bool IsBeyondMicrophoneRange(const Vector &listeningPoint, float flMaxRange, const Vector &source)
{
	return flMaxRange != 0.0f && (source - listeningPoint).Length() > flMaxRange;
}

class CEnvMicrophone : public CBaseEntity, public ISoundRoutingListener
{
public:
	CLASS_ALIASES(CEnvMicrophone, CBaseEntity);
	DATADESC_DECLARE();

	static constexpr int LAST_SOUND_LENGTH = 256;

	~CEnvMicrophone() override;
	void Spawn() override;
	void Activate() override;
	int Restore(class IRestore &restore) override;
	void OnRestore() override;
	void Think() override;

	void InputEnable(inputparams_t &params);
	void InputDisable(inputparams_t &params);
	void InputSetSpeakerName(inputparams_t &params);

	// Where the microphone listens: its measure target's origin, else its own.
	const Vector &ListeningPoint() const { return MicrophoneListeningPoint(*this, m_hMeasureTarget); }
	// Whether a sound from the source lies beyond a set "MaxRange".
	bool IsBeyondMaxRange(const Vector &source) const
	{
		return IsBeyondMicrophoneRange(ListeningPoint(), m_flMaxRange, source);
	}
	// Whether the AI sound reaches the listening point, with its level 0..1.
	bool CanHearSound(CSound *pSound, float &flLevel);
	// Whether an emitted sound reaches the listening point; the volume becomes the heard one.
	bool CanHearEmittedSound(int nEntityIndex, int soundLevel, float &flVolume, const Vector *pOrigin);
	MicrophoneResult_t SoundPlayed(int nEntityIndex, const char *pszSoundName, int soundLevel, float flVolume,
								   int nFlags, int nPitch, const Vector *pOrigin, float flSoundTime,
								   std::vector<Vector> &origins) override;

	// Offers an emitted sound to every routing microphone, the last one first;
	// true when one of them swallows it.
	static bool OnSoundPlayed(int nEntityIndex, const char *pszSoundName, int soundLevel, float flVolume, int nFlags,
							  int nPitch, const Vector *pOrigin, float flSoundTime, std::vector<Vector> &origins);

	// Sets "dsp_speaker" and joins the routing list when a speaker is named.
	void ActivateSpeaker();
	float SoundLevel() const { return m_SoundLevel.Get(); }
	const char *LastSound() const { return m_szLastSound; }

	bool m_bDisabled = false;
	EHANDLE m_hMeasureTarget;
	int m_nSoundMask = 0;
	float m_flSensitivity = 0.0f;
	float m_flSmoothFactor = 0.0f;
	string_t m_iszSpeakerName;
	string_t m_iszListenFilter;
	EHANDLE m_hListenFilter;
	EHANDLE m_hSpeaker;
	int m_iSpeakerDSPPreset = 0;
	float m_flMaxRange = 0.0f;
	char m_szLastSound[LAST_SOUND_LENGTH] = {};
	COutputFloat m_SoundLevel;
	COutputNoValue m_OnRoutedSound;
	COutputNoValue m_OnHeardSound;

private:
	void LeaveRoutingList();
	// True while re-playing a sound, so that the microphone does not hear itself.
	bool m_bRouting = false;
};

// A microphone on the routing list: its handle, and what the list reads of
// it while the handle holds it. The microphone leaves the list before it is
// destroyed, so its range and listening point can be read to skip it for
// sounds beyond its reach without a call.
struct RoutingMicrophone_t
{
	EHANDLE m_hMicrophone;
	ISoundRoutingListener *m_pListener;
	const CBaseEntity *m_pEntity;
	const EHANDLE *m_phMeasureTarget;
	const float *m_pflMaxRange;
};

// The microphones that name a speaker, in the order they joined.
extern std::vector<RoutingMicrophone_t> g_RoutingMicrophones;
