/*
 * Does two separate jobs from one listening point: a repeating think polls the AI sound list for
 * the loudest level, and a callback re-emits game sounds from a speaker entity. Spawn settles the
 * key values and starts the think, Activate resolves the filter and target names, and
 * ActivateSpeaker enters the microphone in the global routing list. The speaker itself is looked
 * up only when the first sound is heard. List entries point into the object, so it has to leave
 * the list before it dies.
 */
#include "dlls/effects/sound/envmicrophone.h"

#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/world/filters/basefilter.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// How often the AI sounds are measured.
constexpr float MICROPHONE_THINK_INTERVAL = 0.1f;
// A level change smaller than this is reported as it is, unsmoothed.
constexpr float MICROPHONE_SMOOTH_THRESHOLD = 0.005f;
// Below 1 so that each smoothed report takes in at least a tenth of the new level; at 1 the output
// would stay at its old value.
constexpr float MICROPHONE_MAX_SMOOTH_FACTOR = 0.9f;
constexpr float MICROPHONE_MAX_SENSITIVITY = 10.0f;
// The static channel and the attenuation the speaker re-plays sounds with.
constexpr int MICROPHONE_SPEAKER_CHANNEL = 6;
constexpr float MICROPHONE_SPEAKER_ATTENUATION = 0.8f;
// The share of a sound's volume left at a distance, as the engine hears it.
float MicrophoneGainAtDistance(int soundLevel, float distance)
{
	// Without the engine sound service the gain is 0, so CanHearEmittedSound rejects the sound.
	return g_pEngineSound ? g_pEngineSound->GetGainAtDistance(soundLevel, distance) : 0.0f;
}
} // namespace

ENTITY_FACTORY(env_microphone, CEnvMicrophone);

// Routing list membership and m_bRouting are not in this table; OnRestore brings back the
// membership.
DATADESC_BEGIN(CEnvMicrophone)
	DATADESC_KEY(m_bDisabled, FIELD_BOOLEAN, "StartDisabled"),
	DATADESC_MEMBER(m_hMeasureTarget, FIELD_EHANDLE),
	DATADESC_KEY(m_nSoundMask, FIELD_INTEGER, "SoundMask"),
	DATADESC_KEY(m_flSensitivity, FIELD_FLOAT, "Sensitivity"),
	DATADESC_KEY(m_flSmoothFactor, FIELD_FLOAT, "SmoothFactor"),
	DATADESC_KEY(m_iszSpeakerName, FIELD_STRING, "SpeakerName"),
	DATADESC_KEY(m_iszListenFilter, FIELD_STRING, "ListenFilter"),
	DATADESC_MEMBER(m_hListenFilter, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hSpeaker, FIELD_EHANDLE),
	DATADESC_KEY(m_iSpeakerDSPPreset, FIELD_INTEGER, "speaker_dsp_preset"),
	DATADESC_KEY(m_flMaxRange, FIELD_FLOAT, "MaxRange"),
	DATADESC_ARRAY(m_szLastSound, FIELD_CHARACTER, CEnvMicrophone::LAST_SOUND_LENGTH),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputEnable),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputDisable),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetSpeakerName", InputSetSpeakerName),
	DATADESC_OUTPUT(m_SoundLevel, "SoundLevel"),
	DATADESC_OUTPUT(m_OnRoutedSound, "OnRoutedSound"),
	DATADESC_OUTPUT(m_OnHeardSound, "OnHeardSound"),
DATADESC_END(CEnvMicrophone)

CEnvMicrophone::~CEnvMicrophone()
{
	LeaveRoutingList();
}

void CEnvMicrophone::LeaveRoutingList()
{
	// Does nothing when the microphone is not listed, so it can be called at any time.
	std::erase_if(g_RoutingMicrophones,
				  [this](const RoutingMicrophone_t &microphone) { return microphone.m_hMicrophone.Get() == this; });
}

void CEnvMicrophone::Spawn()
{
	struct MaskFlag
	{
		int m_nSpawnFlag;
		int m_nSoundType;
	};
	// These flags are added to whatever the "SoundMask" key already set.
	const MaskFlag maskFlags[] = {
		{kMicrophoneFlagSoundCombat, SOUND_COMBAT},
		{kMicrophoneFlagSoundWorld, SOUND_WORLD},
		{kMicrophoneFlagSoundPlayer, SOUND_PLAYER},
		{kMicrophoneFlagSoundBulletImpact, SOUND_BULLET_IMPACT},
		{kMicrophoneFlagSoundSquadDanger, SOUND_CONTEXT_SQUAD_DANGER},
	};
	for (const MaskFlag &flag : maskFlags)
	{
		if (HasSpawnFlags(flag.m_nSpawnFlag))
			m_nSoundMask |= flag.m_nSoundType;
	}
	// Zero counts as unset and becomes the neutral factor 1.
	if (m_flSensitivity == 0.0f)
		m_flSensitivity = 1.0f;
	else if (m_flSensitivity > MICROPHONE_MAX_SENSITIVITY)
		m_flSensitivity = MICROPHONE_MAX_SENSITIVITY;
	m_flSmoothFactor = std::clamp(m_flSmoothFactor, 0.0f, MICROPHONE_MAX_SMOOTH_FACTOR);
	// A microphone that starts disabled gets no think here; InputEnable schedules the first one.
	if (!m_bDisabled)
		SetNextThink(CurrentTime() + MICROPHONE_THINK_INTERVAL);
}

void CEnvMicrophone::Activate()
{
	BaseClass::Activate();
	m_hListenFilter = nullptr;
	// The cast gives null for an entity that is not a filter, which leaves the microphone
	// unfiltered. CanHearEmittedSound relies on this check for its static_cast.
	if (m_iszListenFilter != STRING_NONE)
		m_hListenFilter = dynamic_cast<CBaseFilter *>(gEntList.FindEntityByName(nullptr, STRING(m_iszListenFilter)));
	m_hMeasureTarget = this;
	if (m_target != STRING_NONE)
	{
		CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target));
		// A target without an edict is passed over, and the microphone goes on listening at
		// itself.
		if (pTarget && pTarget->edict())
			m_hMeasureTarget = pTarget;
	}
	ActivateSpeaker();
}

int CEnvMicrophone::Restore(IRestore &restore)
{
	const int status = BaseClass::Restore(restore);
	TerminateRestoredText(m_szLastSound);
	return status;
}

void CEnvMicrophone::OnRestore()
{
	BaseClass::OnRestore();
	ActivateSpeaker();
}

// Reached from Activate, OnRestore, InputEnable and InputSetSpeakerName, so it must bear repeated
// calls. The console variable is shared by the whole game, so the last enabled microphone to get
// here decides its value.
void CEnvMicrophone::ActivateSpeaker()
{
	if (!m_bDisabled)
	{
		if (ConVar *pDspSpeaker = g_pCVar ? g_pCVar->FindVar("dsp_speaker") : nullptr)
		{
			// A preset of 0 writes the variable's present value back.
			const int value = m_iSpeakerDSPPreset != 0 ? m_iSpeakerDSPPreset : pDspSpeaker->GetInt();
			DevMsg(2, "Microphone %s set dsp_speaker to %d.\n", STRING(GetEntityName()), value);
			pDspSpeaker->SetValue(value);
		}
	}
	if (m_iszSpeakerName == STRING_NONE)
		return;
	// A second entry would offer each sound to this microphone twice.
	const bool bListed =
		std::any_of(g_RoutingMicrophones.begin(), g_RoutingMicrophones.end(),
					[this](const RoutingMicrophone_t &microphone) { return microphone.m_hMicrophone.Get() == this; });
	// The target and range go in as pointers, so later changes to them show through the list
	// without a new entry.
	if (!bListed)
		g_RoutingMicrophones.push_back({EHANDLE(this), this, this, &m_hMeasureTarget, &m_flMaxRange});
}

void CEnvMicrophone::InputEnable(inputparams_t &)
{
	// Enabling twice must not push back a think that is already scheduled.
	if (!m_bDisabled)
		return;
	m_bDisabled = false;
	SetNextThink(CurrentTime() + MICROPHONE_THINK_INTERVAL);
	ActivateSpeaker();
}

void CEnvMicrophone::InputDisable(inputparams_t &)
{
	m_bDisabled = true;
	if (CBaseEntity *pSpeaker = m_hSpeaker.Get())
	{
		// The speaker may still be playing the last routed sound. It is stopped by the same
		// entity, channel and name SoundPlayed used, so the name is cleared only afterwards.
		if (g_pEngineSound && m_szLastSound[0])
			g_pEngineSound->StopSound(pSpeaker->entindex(), MICROPHONE_SPEAKER_CHANNEL, m_szLastSound);
		m_szLastSound[0] = '\0';
		LeaveRoutingList();
	}
	// Think re-arms itself without looking at m_bDisabled, so it has to be halted here.
	SetNextThink(-1.0f);
}

void CEnvMicrophone::InputSetSpeakerName(inputparams_t &params)
{
	m_iszSpeakerName = params.value.FieldType() == FIELD_STRING ? AllocPooledString(params.value.String())
																  : STRING_NONE;
	// Dropping the cached handle makes SoundPlayed look up the new name at the next sound it
	// hears.
	m_hSpeaker = nullptr;
	ActivateSpeaker();
}

// The level falls linearly from 1 at the source to 0 at the reach, which is volume × sensitivity.
// Volume 400 with sensitivity 2 reaches 800 units, so at 200 units the level is 1 - 200 / 800 =
// 0.75.
bool CEnvMicrophone::CanHearSound(CSound *pSound, float &flLevel)
{
	flLevel = 0.0f;
	if (m_bDisabled)
		return false;
	const float distance = (pSound->GetSoundOrigin() - ListeningPoint()).Length();
	// Handled ahead of the reach, since a sound of volume 0 at this spot would otherwise divide 0
	// by 0.
	if (distance == 0.0f)
	{
		flLevel = 1.0f;
		return true;
	}
	if (m_flMaxRange != 0.0f && distance > m_flMaxRange)
		return false;
	const float reach = static_cast<float>(pSound->m_iVolume) * m_flSensitivity;
	// Past this test the reach is at least the distance, which is above 0, so the division below
	// is defined.
	if (distance > reach)
		return false;
	flLevel = std::clamp(1.0f - distance / reach, 0.0f, 1.0f);
	return true;
}

// Go by the return value, not the volume: a sound out of range returns false with the volume still
// as passed in.
bool CEnvMicrophone::CanHearEmittedSound(int nEntityIndex, int soundLevel, float &flVolume, const Vector *pOrigin)
{
	// Needed even though InputDisable can leave the routing list: it does so only once a speaker
	// was found, and Activate also lists microphones that start disabled.
	if (m_bDisabled)
	{
		flVolume = 0.0f;
		return false;
	}
	CBaseEntity *pEmitter = EntityFromEdictIndex(nEntityIndex);
	if (m_hListenFilter.Get())
	{
		auto *pFilter = static_cast<CBaseFilter *>(m_hListenFilter.Get());
		// With a filter set, a sound whose index has no entity is refused; without one it is still
		// measured.
		if (!pEmitter || !pFilter->PassesFilter(pEmitter))
		{
			flVolume = 0.0f;
			return false;
		}
	}
	const Vector source = MicrophoneSoundSource(pEmitter, pOrigin);
	if (IsBeyondMaxRange(source))
		return false;
	flVolume *= MicrophoneGainAtDistance(soundLevel, (source - ListeningPoint()).Length());
	return flVolume > 0.0f;
}

MicrophoneResult_t CEnvMicrophone::SoundPlayed(int nEntityIndex, const char *pszSoundName, int soundLevel,
											   float flVolume, int nFlags, int nPitch, const Vector *pOrigin,
											   float flSoundTime, std::vector<Vector> &origins)
{
	// The hearing test also lowers the local flVolume to the heard volume, and the speaker
	// re-plays the sound at that volume.
	if (m_bRouting || (nFlags & SND_FROM_SPEAKER) || !pszSoundName ||
		!CanHearEmittedSound(nEntityIndex, soundLevel, flVolume, pOrigin))
		return MicrophoneResult_Ok;

	if (!m_hSpeaker.Get())
	{
		m_hSpeaker = gEntList.FindEntityByName(nullptr, STRING(m_iszSpeakerName));
		if (!m_hSpeaker.Get())
		{
			Warning("EnvMicrophone %s specifies a non-existent speaker name: %s\n", STRING(GetEntityName()),
					STRING(m_iszSpeakerName));
			// With the name cleared, a later ActivateSpeaker will not list this microphone again
			// until a new name is set.
			m_iszSpeakerName = STRING_NONE;
			return MicrophoneResult_Remove;
		}
	}

	CBaseEntity *pSpeaker = m_hSpeaker.Get();
	// Set before emitting and cleared after the output fires, so a sound started by either one
	// cannot re-enter this method's routing.
	m_bRouting = true;
	std::vector<Vector> speakerOrigins;
	if (g_pEngineSound)
	{
		CPASAttenuationFilter filter(pSpeaker, MICROPHONE_SPEAKER_ATTENUATION);
		g_pEngineSound->EmitSound(filter, pSpeaker->entindex(), MICROPHONE_SPEAKER_CHANNEL, pszSoundName, flVolume,
								  soundLevel, nFlags | SND_FROM_SPEAKER, nPitch, &pSpeaker->GetAbsOrigin(), nullptr,
								  &speakerOrigins, true, flSoundTime, nEntityIndex);
	}
	// Kept for InputDisable; names longer than 255 characters are cut.
	std::snprintf(m_szLastSound, sizeof(m_szLastSound), "%s", pszSoundName);
	m_OnRoutedSound.FireOutput(this, this);
	m_bRouting = false;

	origins.insert(origins.end(), speakerOrigins.begin(), speakerOrigins.end());
	// Unheard sounds have already returned Ok, so only a routed sound can be swallowed.
	return HasSpawnFlags(kMicrophoneFlagSwallowRoutedSounds) ? MicrophoneResult_Swallow : MicrophoneResult_Ok;
}

void CEnvMicrophone::Think()
{
	float flMaxLevel = 0.0f;
	if (CSoundEnt::ActiveList() != -1)
	{
		for (int iSound = CSoundEnt::ActiveList(); iSound != -1;)
		{
			CSound *pSound = CSoundEnt::SoundPointerForIndex(iSound);
			// Without the entry there is no next index to follow, so the walk ends with the
			// loudest level found so far.
			if (!pSound)
				break;
			float flLevel = 0.0f;
			if ((pSound->m_iType & m_nSoundMask) && CanHearSound(pSound, flLevel) && flLevel > flMaxLevel)
				flMaxLevel = flLevel;
			iSound = pSound->m_iNext;
		}
	}
	// Fires on each think while something is audible, not just when a sound starts.
	if (flMaxLevel > 0.0f)
		m_OnHeardSound.FireOutput(this, this);

	const float flCurrent = m_SoundLevel.Get();
	float flNewLevel = flMaxLevel;
	if (flNewLevel != flCurrent)
	{
		// With factor 0.5 and a steady 0.8, a level of 0 goes to 0.4, 0.6, then 0.7. Once the gap
		// is under the threshold the exact value is set, so the level settles instead of creeping
		// towards it.
		if (std::fabs(flNewLevel - flCurrent) >= MICROPHONE_SMOOTH_THRESHOLD)
			flNewLevel = flNewLevel * (1.0f - m_flSmoothFactor) + flCurrent * m_flSmoothFactor;
		m_SoundLevel.Set(flNewLevel, this, this);
	}
	SetNextThink(CurrentTime() + MICROPHONE_THINK_INTERVAL);
}
