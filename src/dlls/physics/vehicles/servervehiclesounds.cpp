// The engine-sound state machine of CBaseServerVehicle: reading the script's
// "vehicle_sounds" block, the looping state sounds cross-faded through the
// sound envelope controller, crash detection and the one-shot sounds.
#include "dlls/physics/vehicles/baseservervehicle.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/files.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/vehicles/vehiclesoundsparser.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "game_shared/soundchannels.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

// Drives the engine's sounds from speed, throttle and water. SoundStart leaves the silent state,
// and each SoundUpdate then smooths the speed, picks a sound gear, asks NextSoundState for the
// state and lets SwitchSoundState play it. The order matters, since the gear rests on the smoothed
// speed and the state on the gear. Two patches are held at most: m_pStateSound is the current loop
// and m_pStateSoundFade the one fading out. The script must be read first, because the states,
// gears and crash sounds come from m_vehicleSounds.
ConVar g_debug_vehiclesound("g_debug_vehiclesound", "0", FCVAR_CHEAT);

namespace
{
constexpr float VEHICLE_SOUND_ATTENUATION = 0.8f;
constexpr float VEHICLE_SOUND_CROSSFADE_TIME = 0.25f;
constexpr int VEHICLE_ONESHOT_SOUND_LEVEL = 75;
constexpr int VEHICLE_ONESHOT_CHANNEL = CHAN_VOICE;

CSoundEnvelopeController &VehicleSoundController()
{
	return CSoundEnvelopeController::GetController();
}

// Level 1 logs state changes and sounds; level 2 adds the speed figures of each update.
bool VehicleSoundDebug(int level)
{
	return g_debug_vehiclesound.GetInt() >= level;
}

const char *VehicleSoundText(string_t sound)
{
	return HasText(sound) ? STRING(sound) : "NULL";
}

// The looping state of the sound gear, for a gear change or a resume.
int VehicleGearState(int gear, bool bReverse, bool bResume)
{
	// Reverse counts only here; in a higher gear the flag has no effect.
	if (gear <= 0)
		return bReverse ? SS_REVERSE : (bResume ? SS_GEAR_0_RESUME : SS_GEAR_0);
	// Relies on the gear states being consecutive in the enumeration. Gear 2 on a resume gives
	// SS_GEAR_2_RESUME, and a gear above 4 uses the state of gear 4.
	const int base = bResume ? SS_GEAR_0_RESUME : SS_GEAR_0;
	return base + std::min(gear, 4);
}

bool IsDrivingSoundState(int state)
{
	// The range test also relies on the order of the enumeration, from the first gear to the last
	// resume state.
	return (state >= SS_GEAR_0 && state <= SS_GEAR_4_RESUME) || state == SS_REVERSE;
}
} // namespace

// Returns false, with the sounds left as they were, when there is no name or the file can't be
// loaded. True means the text was read, not that it held a sound block.
bool CBaseServerVehicle::Initialize(const char *pszScriptName)
{
	int length = 0;
	unsigned char *pText = pszScriptName ? UTIL_LoadFileForMe(pszScriptName, &length) : nullptr;
	if (!pText)
		return false;
	InitializeFromText(reinterpret_cast<const char *>(pText), pszScriptName);
	UTIL_FreeFile(pText);
	return true;
}

void CBaseServerVehicle::InitializeFromText(const char *pszText, const char *pszName)
{
	if (physcollision)
	{
		IQPhysicsKeyParser *pParser = physcollision->CreateKeyParser(pszText, pszName);
		while (!pParser->IsFinished())
		{
			if (!strcasecmp(pParser->GetCurrentBlockName(), "vehicle_sounds"))
			{
				CVehicleSoundsParser soundParser;
				pParser->ReadCustom(&m_vehicleSounds, &soundParser);
			}
			else
			{
				// Each block must be read or skipped, or the parser would not move on and the loop
				// would not end.
				pParser->SkipBlock();
			}
		}
		physcollision->DestroyKeyParser(pParser);
	}
	PrecacheSounds();
}

void CBaseServerVehicle::PrecacheSounds()
{
	for (string_t sound : m_vehicleSounds.iszSound)
	{
		if (HasText(sound))
			CBaseEntity::PrecacheScriptSound(STRING(sound));
	}
	for (const vehicle_crashsound_t &crash : m_vehicleSounds.crashSounds)
	{
		if (HasText(crash.iszCrashSound))
			CBaseEntity::PrecacheScriptSound(STRING(crash.iszCrashSound));
	}
	for (string_t sound : m_vehicleSounds.iszStateSounds)
	{
		if (HasText(sound))
			CBaseEntity::PrecacheScriptSound(STRING(sound));
	}
}

// Enough for leaving SS_NONE, where only the water flag decides, and for a shutdown, where the
// caller adds engineOff.
VehicleSoundUpdate CBaseServerVehicle::FreshSoundUpdate()
{
	VehicleSoundUpdate params;
	params.frameTime = FrameTime();
	params.inWater = IsEngineFlooded();
	return params;
}

void CBaseServerVehicle::SoundStart()
{
	// From SS_NONE the next state is a start state, whatever the engine sounded like before.
	m_soundState = SS_NONE;
	SwitchSoundState(NextSoundState(FreshSoundUpdate()));
}

// For a start that fails: the water start sound is played once if the engine is flooded, and the
// state stays SS_NONE, so that a later start begins afresh.
void CBaseServerVehicle::SoundStartBlocked()
{
	m_soundState = SS_NONE;
	if (NextSoundState(FreshSoundUpdate()) == SS_START_WATER)
		PlayOneShot(m_vehicleSounds.iszStateSounds[SS_START_WATER]);
}

void CBaseServerVehicle::SoundShutdown(float flFadeTime)
{
	StopSound(VS_ENGINE2_START);
	StopSound(VS_ENGINE2_STOP);
	StopSound(VS_SKID_LOW_FRICTION);
	// Both pointers are dropped once the fades begin, so nothing here touches those patches again.
	// The sound state is left alone; SoundStart resets it.
	for (CSoundPatch **ppPatch : {&m_pStateSoundFade, &m_pStateSound})
	{
		if (*ppPatch)
			VehicleSoundController().FadeOut(*ppPatch, flFadeTime, true);
		*ppPatch = nullptr;
	}
}

void CBaseServerVehicle::SoundUpdate(const VehicleSoundUpdate &params)
{
	const bool bDebug = VehicleSoundDebug(2);
	if (bDebug)
	{
		Msg("Throttle: %s, Reverse: %s\n", params.throttleDown ? "on" : "off", params.reverse ? "on" : "off");
		Msg("CurrentSpeed: %.3f  ", params.speedFraction);
	}
	float target = params.speedFraction;
	// Only a rise is smoothed. A fall takes effect at once, and so does a rise when the script has
	// no gears.
	if (!m_vehicleSounds.pGears.empty() && target > m_flSpeedPercentage)
	{
		// Without throttle the sound speed may not climb, for instance when the vehicle rolls
		// downhill.
		if (!params.throttleDown)
			target = m_flSpeedPercentage;
		const size_t gear =
			static_cast<size_t>(std::clamp(m_iSoundGear, 0, static_cast<int>(m_vehicleSounds.pGears.size()) - 1));
		// With a factor of 0.5 and a frame of 0.02 seconds the step is 0.01, so a sound speed of
		// 0.30 chasing 0.80 becomes 0.31.
		const float maxStep = m_vehicleSounds.pGears[gear].flSpeedApproachFactor * params.frameTime;
		target = std::min(target, m_flSpeedPercentage + maxStep);
	}
	m_flSpeedPercentage = std::clamp(target, 0.0f, 1.0f);
	if (bDebug)
		Msg("Sound Speed: %.3f\n", m_flSpeedPercentage);
	RecalculateSoundGear(params);
	const int next = NextSoundState(params);
	if (next != m_soundState)
		SwitchSoundState(next);
}

// Takes the highest gear whose minimum speed is below the sound speed. With minimums of 0, 0.3 and
// 0.6, a speed of 0.45 gives gear 1 and exactly 0.3 gives gear 0. If no minimum is below it, the
// gear stays as it was. Reverse forces gear 0.
void CBaseServerVehicle::RecalculateSoundGear(const VehicleSoundUpdate &params)
{
	for (int i = static_cast<int>(m_vehicleSounds.pGears.size()) - 1; i >= 0; --i)
	{
		if (m_vehicleSounds.pGears[static_cast<size_t>(i)].flMinSpeed < m_flSpeedPercentage)
		{
			m_iSoundGear = i;
			break;
		}
	}
	if (params.reverse)
		m_iSoundGear = 0;
}

// Looks for a sudden loss of speed since the last call and plays the crash sound that fits. Each
// call stores the new speed, so asking twice with the same speed finds no loss the second time.
bool CBaseServerVehicle::CheckCrash(const VehicleSoundUpdate &params)
{
	const float last = m_lastSpeed;
	const float now = params.worldSpeed;
	m_lastSpeed = now;
	// Only slowing down counts: from 400 to 100 the loss is 300, while speeding up gives 0.
	const float delta = std::fabs(now) < std::fabs(last) ? std::fabs(last - now) : 0.0f;
	auto matches = [&](const vehicle_crashsound_t &crash)
	{ return delta > crash.flMinDeltaSpeed && std::fabs(last) > crash.flMinSpeed; };
	// The first entry whose gear limit takes the sound gear wins; without one,
	// the last entry that matches at all.
	const vehicle_crashsound_t *pHit = nullptr;
	const vehicle_crashsound_t *pLastMatch = nullptr;
	for (const vehicle_crashsound_t &crash : m_vehicleSounds.crashSounds)
	{
		if (!matches(crash))
			continue;
		// In sound gear 2, an entry with limit 1 is kept as a fallback and one with limit 3 wins
		// at once. A limit of 0 can only be a fallback.
		if (crash.gearLimit != 0 && crash.gearLimit >= m_iSoundGear)
		{
			pHit = &crash;
			break;
		}
		pLastMatch = &crash;
	}
	if (!pHit)
		pHit = pLastMatch;
	if (!pHit)
		return false;
	if (VehicleSoundDebug(1))
		Msg("Crashed!: speed %.2f, lastSpeed %.2f\n", now, last);
	PlayOneShot(pHit->iszCrashSound);
	return true;
}

// Chooses the state without switching to it; returning the current one means no change. Water,
// turbo and crashes are looked at first and do not wait for the least time. The sole side effects
// are those of CheckCrash, in driving and turbo states.
int CBaseServerVehicle::NextSoundState(const VehicleSoundUpdate &params)
{
	const int current = m_soundState;
	if (params.engineOff)
		return current == SS_NONE || current == SS_SHUTDOWN || current == SS_SHUTDOWN_WATER ? current : SS_SHUTDOWN;

	// Whether the state has lasted its least time: asked only where the controls leave it open.
	const auto held = [&] {
		// The comparison is strict: with a least time of 1 second, exactly 1 second is not yet
		// enough. The clamp keeps the index inside the array.
		return m_vehicleSounds.minStateTime[std::clamp(current, 0, SS_NUM_STATES - 1)] <
			   CurrentTime() - m_soundStateStartTime;
	};
	const int gear = m_iSoundGear;
	// Immediate changes.
	switch (current)
	{
	case SS_SHUTDOWN_WATER:
	case SS_START_WATER:
		if (!params.inWater)
			return SS_START_IDLE;
		break;
	case SS_IDLE:
		if (params.inWater)
			return SS_SHUTDOWN_WATER;
		break;
	case SS_TURBO:
		if (params.inWater)
			return SS_SHUTDOWN_WATER;
		// A crash drops the engine to idle, from where the throttle must build the gears up again.
		if (CheckCrash(params))
			return SS_IDLE;
		break;
	default:
		if (IsDrivingSoundState(current))
		{
			if (params.inWater)
				return SS_SHUTDOWN_WATER;
			if (params.turbo)
				return SS_TURBO;
			if (CheckCrash(params))
				return SS_IDLE;
		}
		break;
	}
	// Regular changes.
	switch (current)
	{
	case SS_NONE:
		return params.inWater ? SS_START_WATER : SS_START_IDLE;
	case SS_START_IDLE:
		return SS_IDLE;
	case SS_IDLE:
		if (params.throttleDown && held())
			return params.turbo ? SS_TURBO : (params.reverse ? SS_REVERSE : SS_GEAR_0);
		break;
	case SS_GEAR_0:
	case SS_GEAR_0_RESUME:
		// Reverse leaves this gear at once, by way of idle; letting go of the throttle waits for
		// the least time.
		if ((!params.throttleDown && held()) || params.reverse)
			return SS_IDLE;
		if (gear > 0)
			return SS_GEAR_1;
		break;
	case SS_GEAR_1:
	case SS_GEAR_1_RESUME:
		if (!params.throttleDown && held())
			return SS_SLOWDOWN;
		// Gear 1 gives way to another gear at once, whereas gears 2 and 3 below wait for their
		// least time.
		if (gear != 1)
			return VehicleGearState(gear, params.reverse, false);
		break;
	case SS_GEAR_2:
	case SS_GEAR_2_RESUME:
	case SS_GEAR_3:
	case SS_GEAR_3_RESUME:
	{
		const int own = current == SS_GEAR_2 || current == SS_GEAR_2_RESUME ? 2 : 3;
		if (!held())
			break;
		if (!params.throttleDown)
			return SS_SLOWDOWN;
		if (gear != own)
			return VehicleGearState(gear, params.reverse, false);
		break;
	}
	case SS_GEAR_4:
	case SS_GEAR_4_RESUME:
		if (!params.throttleDown && held())
			return SS_SLOWDOWN;
		// Leaving the top gear means a lower one, so its resume state is chosen.
		if (gear != 4)
			return VehicleGearState(gear, params.reverse, true);
		break;
	case SS_SLOWDOWN:
	case SS_SLOWDOWN_HIGHSPEED:
		if (params.throttleDown)
			return VehicleGearState(gear, params.reverse, true);
		if (gear == 0)
			return SS_IDLE;
		break;
	case SS_TURBO:
		if (!params.turbo && held())
			return VehicleGearState(gear, params.reverse, true);
		break;
	case SS_REVERSE:
		if (!params.reverse && held())
			return SS_SLOWDOWN;
		break;
	default:
		break;
	}
	return current;
}

// Also used directly for start and shutdown. Switching to the present state again restarts its
// clock, so SoundUpdate calls this only on a change.
void CBaseServerVehicle::SwitchSoundState(int newState)
{
	m_soundState = newState;
	if (VehicleSoundDebug(1))
		Msg("Switched to state: %d (%s)\n", newState, SoundStateToName(newState));
	switch (newState)
	{
	case SS_NONE:
		break;
	case SS_SHUTDOWN:
	case SS_SHUTDOWN_WATER:
	case SS_START_WATER:
		if (m_pStateSound)
		{
			// There is one slot for a fading loop, so an older fade still in it is cut off to make
			// room.
			if (m_pStateSoundFade)
				VehicleSoundController().DestroyPatch(m_pStateSoundFade);
			m_pStateSoundFade = m_pStateSound;
			m_pStateSound = nullptr;
			VehicleSoundController().FadeOut(m_pStateSoundFade, VEHICLE_SOUND_CROSSFADE_TIME, false);
		}
		PlayOneShot(m_vehicleSounds.iszStateSounds[newState]);
		break;
	case SS_SLOWDOWN:
	case SS_SLOWDOWN_HIGHSPEED:
		// NextSoundState returns just SS_SLOWDOWN; the gear decides here which of the two loops is
		// heard, the high-speed one from gear 2 up.
		PlayLoopingSound(
			m_vehicleSounds.iszStateSounds[m_iSoundGear > 1 ? SS_SLOWDOWN_HIGHSPEED : SS_SLOWDOWN]);
		break;
	case SS_IDLE:
		// Forgets the speed from before the idle, so the next crash test does not take the
		// difference for an impact.
		m_lastSpeed = -1.0f;
		PlayLoopingSound(m_vehicleSounds.iszStateSounds[SS_IDLE]);
		break;
	default:
		if (newState > SS_NONE && newState < SS_NUM_STATES)
			PlayLoopingSound(m_vehicleSounds.iszStateSounds[newState]);
		break;
	}
	m_soundStateStartTime = CurrentTime();
}

// Makes the sound the current loop and fades out the old one. An empty sound leaves no current
// loop, and the old one still fades.
void CBaseServerVehicle::PlayLoopingSound(string_t sound)
{
	CSoundEnvelopeController &controller = VehicleSoundController();
	CSoundPatch *pNew = nullptr;
	if (HasText(sound) && m_pVehicleEntity)
	{
		CPASAttenuationFilter filter(m_pVehicleEntity, VEHICLE_SOUND_ATTENUATION);
		// The new patch is made before the old one is touched, because the two are compared by
		// patch name.
		pNew = controller.CreatePatchPooled(filter, m_pVehicleEntity->entindex(), CHAN_STATIC, sound,
									  VEHICLE_SOUND_ATTENUATION);
	}
	if (VehicleSoundDebug(1))
		Msg("Stop %s, start %s\n", m_pStateSound ? STRING(controller.GetPatchName(m_pStateSound)) : "NULL",
			VehicleSoundText(sound));
	if (m_pStateSound && pNew && controller.GetPatchName(m_pStateSound) == controller.GetPatchName(pNew))
	{
		// The same loop goes on: neither restarted nor faded.
		controller.DestroyPatch(pNew);
		// Neighbouring states may share one sound, and restarting it would be heard as a break.
		controller.ChangeVolume(m_pStateSound, 1.0f, 0.0f);
		return;
	}
	if (m_pStateSound)
	{
		if (m_pStateSoundFade)
			controller.DestroyPatch(m_pStateSoundFade);
		m_pStateSoundFade = m_pStateSound;
		controller.FadeOut(m_pStateSoundFade, VEHICLE_SOUND_CROSSFADE_TIME, false);
	}
	m_pStateSound = pNew;
	if (m_pStateSound)
		controller.Play(m_pStateSound, 1.0f, 100.0f);
}

void CBaseServerVehicle::PlayOneShot(string_t sound)
{
	if (!HasText(sound) || !m_pVehicleEntity)
		return;
	if (VehicleSoundDebug(1))
		Msg("Playing non-looping vehicle sound: %s\n", STRING(sound));
	m_pVehicleEntity->EmitSound(STRING(sound));
}

// Plays one of the script's indexed sounds at the vehicle's volume; an index out of range or an
// entry without text is ignored.
void CBaseServerVehicle::PlaySound(int iSound)
{
	if (iSound < 0 || iSound >= VS_NUM_SOUNDS || !HasText(m_vehicleSounds.iszSound[iSound]) || !m_pVehicleEntity)
		return;
	if (VehicleSoundDebug(1))
		Msg("Playing vehicle sound: %s\n", STRING(m_vehicleSounds.iszSound[iSound]));
	CPASAttenuationFilter filter(m_pVehicleEntity, VEHICLE_SOUND_ATTENUATION);
	EmitSoundParams params;
	// StopSound uses the same channel and name to find this sound, so the two must stay in step.
	params.m_nChannel = VEHICLE_ONESHOT_CHANNEL;
	params.m_pSoundName = STRING(m_vehicleSounds.iszSound[iSound]);
	params.m_flVolume = m_flVehicleVolume;
	params.m_SoundLevel = VEHICLE_ONESHOT_SOUND_LEVEL;
	params.m_nFlags = 0;
	params.m_nPitch = 100;
	CBaseEntity::EmitSound(filter, m_pVehicleEntity->entindex(), params);
}

void CBaseServerVehicle::StopSound(int iSound)
{
	if (iSound < 0 || iSound >= VS_NUM_SOUNDS || !HasText(m_vehicleSounds.iszSound[iSound]) || !m_pVehicleEntity)
		return;
	CBaseEntity::StopSound(m_pVehicleEntity->entindex(), VEHICLE_ONESHOT_CHANNEL,
						   STRING(m_vehicleSounds.iszSound[iSound]));
}
