/*
 * Plays an ambient sound and varies its pitch and volume over time. Key values fill m_dpv, Spawn
 * works out level and range, Precache prepares the ramps through InitModulationParms, and Activate
 * finds the source entity and starts a sound that is already active. From then on RampThink steps
 * the ramps and the oscillator and sends what changed, until nothing is left to modulate. Inputs
 * start and stop the sound through ToggleSound, or set pitch and volume directly.
 */
#include "dlls/effects/sound/ambientgeneric.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The radius a sound of level 40 fills; each tenfold radius adds 20 dB.
constexpr float AMBIENT_REFERENCE_RADIUS = 36.0f;
constexpr int AMBIENT_REFERENCE_LEVEL = 40;
constexpr int AMBIENT_BISECTION_STEPS = 4;

int AmbientKeyInt(const char *pszValue)
{
	return pszValue ? atoi(pszValue) : 0;
}

// One ramp of the envelope: the pitch spinning up or down, or the volume
// fading in or out, in 1/256 steps between its bottom and top.
struct AmbientRamp
{
	// These refer into the entity's m_dpv, so a step writes straight back to its state.
	// m_nFraction is the value times 256, and rise and fall are what one think adds or takes.
	int32_t &m_nRise;
	int32_t &m_nFall;
	int32_t &m_nFraction;
	int32_t &m_nCurrent;
	int m_nTop;
	int m_nBottom;
	int m_nMax;
	int m_nChangeFlag;
};

// Moves value one step along the ramp, if it runs, and ends a rise at the
// top; false when a fall took it below the bottom, where the sound stops.
bool StepAmbientRamp(const AmbientRamp &ramp, int &value, int &nFlags, bool &bChanged)
{
	// An idle ramp leaves the caller's value as it was.
	if (!ramp.m_nRise && !ramp.m_nFall)
		return true;
	const int previous = ramp.m_nCurrent;
	if (ramp.m_nRise >= 1)
		ramp.m_nFraction += ramp.m_nRise;
	else
		ramp.m_nFraction -= ramp.m_nFall;
	// From pitch 100 (25600) with a rise of 128, the first step gives 25728 and still 100, the
	// second 25856 and 101.
	value = ramp.m_nFraction / 256;
	if (value > ramp.m_nTop)
	{
		ramp.m_nRise = 0;
		value = ramp.m_nTop;
	}
	// Division truncates towards zero, so with a bottom of 0 the fraction must reach -256 before
	// the value is -1 and the sound stops.
	if (value < ramp.m_nBottom)
	{
		ramp.m_nFall = 0;
		return false;
	}
	value = std::clamp(value, 1, ramp.m_nMax);
	ramp.m_nCurrent = value;
	// The flag is set on every running step, bChanged only when the whole number moved; RampThink
	// needs both before it sends.
	nFlags |= ramp.m_nChangeFlag;
	bChanged |= value != previous;
	return true;
}
} // namespace

ENTITY_FACTORY(ambient_generic, CAmbientGeneric);

DATADESC_BEGIN(CAmbientGeneric)
	DATADESC_KEY(m_iszSound, FIELD_SOUNDNAME, "message"),
	DATADESC_KEY(m_radius, FIELD_FLOAT, "radius"),
	DATADESC_KEY(m_sSourceEntName, FIELD_STRING, "SourceEntityName"),
	DATADESC_MEMBER(m_flMaxRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_fActive, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_fLooping, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_iSoundLevel, FIELD_INTEGER),
	DATADESC_ARRAY(m_dpv, FIELD_CHARACTER, sizeof(DynamicPitchVolume)),
	DATADESC_THINK(RampThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "PlaySound", InputPlaySound),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopSound", InputStopSound),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ToggleSound", InputToggleSound),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Pitch", InputPitch),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "Volume", InputVolume),
DATADESC_END(CAmbientGeneric)

int ComputeSoundlevel(float radius, bool bPlayEverywhere)
{
	// Level 0 means no attenuation, and also makes the audible distance unlimited.
	if (radius <= 0.0f || bPlayEverywhere)
		return 0;
	// A radius of 360 gives 60, and 1250 gives 70.8, cut to 70.
	return FloatToIntTruncated(20.0f * std::log10(radius / AMBIENT_REFERENCE_RADIUS) +
							   static_cast<float>(AMBIENT_REFERENCE_LEVEL));
}

float CAmbientGeneric::ComputeMaxAudibleDistance(int soundLevel, float radius, AmbientGainFn pfnGain)
{
	// -1 stands for no limit; SetTransmit skips its distance test for it.
	if (soundLevel == 0 || radius == 0.0f || !pfnGain)
		return -1.0f;
	if (pfnGain(soundLevel, radius) <= INAUDIBLE_GAIN)
		return radius;
	float audible = radius;
	float inaudible = radius;
	do
	{
		// Doubling leaves the last audible distance and the first inaudible one as a bracket. The
		// second half of the test below catches a negative or NaN radius, which doubling would
		// never bring past the maximum.
		audible = inaudible;
		inaudible *= 2.0f;
		if (inaudible > MAX_AUDIBLE_SEARCH || !(inaudible > 0.0f))
			return -1.0f;
	} while (pfnGain(soundLevel, inaudible) > INAUDIBLE_GAIN);
	// Four halvings cut the bracket to a sixteenth: 1000 to 2000 ends 62.5 wide. The inaudible end
	// is returned, so the estimate errs on the far side.
	for (int step = 0; step < AMBIENT_BISECTION_STEPS; ++step)
	{
		const float middle = 0.5f * (audible + inaudible);
		if (pfnGain(soundLevel, middle) > INAUDIBLE_GAIN)
			audible = middle;
		else
			inaudible = middle;
	}
	return inaudible;
}

float CAmbientGeneric::ComputeMaxAudibleDistance(int soundLevel, float radius)
{
	if (!g_pEngineSound)
		return -1.0f;
	return ComputeMaxAudibleDistance(soundLevel, radius, [](int level, float distance) {
		return g_pEngineSound->GetGainAtDistance(level, distance);
	});
}

bool CAmbientGeneric::KeyValue(const char *pszKeyName, const char *pszValue)
{
	const int value = AmbientKeyInt(pszValue);
	DynamicPitchVolume &dpv = m_dpv;
	// The live step is zeroed when its ramp ends, so the saved copy is what a later start or stop
	// loads again.
	auto rampKey = [value](int32_t &step, int32_t &saved) { step = saved = AmbientRampStep(value); };
	if (!strcmp(pszKeyName, "preset"))
		dpv.preset = value;
	else if (!strcmp(pszKeyName, "pitch"))
		dpv.pitch = std::clamp(value, 0, AMBIENT_MAX_PITCH);
	else if (!strcmp(pszKeyName, "pitchstart"))
		dpv.pitchstart = std::clamp(value, 0, AMBIENT_MAX_PITCH);
	else if (!strcmp(pszKeyName, "spinup"))
		rampKey(dpv.spinup, dpv.spinupSaved);
	else if (!strcmp(pszKeyName, "spindown"))
		rampKey(dpv.spindown, dpv.spindownSaved);
	else if (!strcmp(pszKeyName, "volstart"))
		dpv.volstart = std::clamp(value, 0, 10) * 10;
	else if (!strcmp(pszKeyName, "fadein"))
		rampKey(dpv.fadein, dpv.fadeinSaved);
	else if (!strcmp(pszKeyName, "fadeout"))
		rampKey(dpv.fadeout, dpv.fadeoutSaved);
	else if (!strcmp(pszKeyName, "lfotype"))
		dpv.lfotype = value > LFO_TRIANGLE_ALT ? LFO_TRIANGLE : value;
	else if (!strcmp(pszKeyName, "lforate"))
		dpv.lforate = std::clamp(value, 0, 1000) * 256;
	else if (!strcmp(pszKeyName, "lfomodpitch"))
		dpv.lfomodpitch = std::clamp(value, 0, 100);
	else if (!strcmp(pszKeyName, "lfomodvol"))
		dpv.lfomodvol = std::clamp(value, 0, 100);
	else if (!strcmp(pszKeyName, "cspinup"))
		dpv.cspinup = std::clamp(value, 0, AMBIENT_MAX_CSPINUP);
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

void CAmbientGeneric::Spawn()
{
	// The range is derived from the level, so the level comes first.
	m_iSoundLevel = ComputeSoundlevel(m_radius, HasSpawnFlags(kAmbientFlagEverywhere));
	m_flMaxRadius = ComputeMaxAudibleDistance(m_iSoundLevel, m_radius);
	const char *pszSound = STRING(m_iszSound);
	if (!pszSound || !*pszSound)
	{
		const Vector origin = GetAbsOrigin();
		Warning("Empty %s (%s) at %.2f, %.2f, %.2f\n", GetClassname(), GetDebugName(), origin.x, origin.y,
				origin.z);
		UTIL_Remove(this);
		return;
	}
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	SetThink(&CAmbientGeneric::RampThink);
	// The think function is set but sleeps until Activate or ToggleSound gives it a time.
	SetNextThink(NEVER_THINK_TIME);
	m_fActive = false;
	// Must precede Precache, which reads m_fLooping to decide whether the sound starts by itself.
	m_fLooping = !HasSpawnFlags(kAmbientFlagNotLooping);
	m_hSoundSource = nullptr;
	m_nSoundSourceEntIndex = -1;
	Precache();
}

void CAmbientGeneric::Precache()
{
	const char *pszSound = STRING(m_iszSound);
	if (pszSound && strlen(pszSound) > 1 && pszSound[0] != '!')
		SoundEmitterSystem().PrecacheScriptSound(pszSound);
	InitModulationParms();
	// A sound that does not loop stays inactive here and waits for an input.
	if (m_fLooping && !HasSpawnFlags(kAmbientFlagStartSilent))
		m_fActive = true;
}

void CAmbientGeneric::Activate()
{
	BaseClass::Activate();
	if (!m_hSoundSource.Get())
	{
		CBaseEntity *pSource = nullptr;
		if (m_sSourceEntName != STRING_NONE)
			pSource = gEntList.FindEntityByName(nullptr, STRING(m_sSourceEntName));
		// An unnamed or missing source falls back to this entity.
		if (!pSource)
			pSource = this;
		m_hSoundSource = pSource;
		m_nSoundSourceEntIndex = pSource->entindex();
		if (pSource != this && !HasSpawnFlags(kAmbientFlagEverywhere))
		{
			AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
			UpdateTransmitState();
		}
	}
	if (!m_fActive)
		return;
	// Without frame state the level counts as a new game. A loaded game or a transition sends the
	// sound without the spawning flag.
	const MapLoadType_t loadType = g_pFrameState ? g_pFrameState->m_nLoadType : MapLoad_NewGame;
	const bool bContinued = loadType == MapLoad_LoadGame || loadType == MapLoad_Transition;
	SendSound(bContinued ? 0 : SND_AMBIENT_SPAWNING);
	SetNextThink(CurrentTime() + START_DELAY);
}

void CAmbientGeneric::OnRestore()
{
	BaseClass::OnRestore();
	// m_dpv is saved as raw characters, so its restored numbers are brought back into range before
	// use.
	ClampDynamicPitchVolume(m_dpv);
}

void CAmbientGeneric::RestartSound()
{
	if (m_fActive)
		SendSound(SND_CHANGE_VOL);
}

void CAmbientGeneric::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	// Two sounds may name each other as their source.
	if (IsMarkedForTransmit(info))
		return;
	// The base call comes before the source is followed. With A and B naming each other, A is
	// marked, passes on to B, and B's call back to A ends at the check above.
	BaseClass::SetTransmit(info, bAlways);
	CBaseEntity *pSource = m_hSoundSource.Get();
	if (!m_fActive || HasSpawnFlags(kAmbientFlagEverywhere) || !pSource || pSource == this)
		return;
	// Squared lengths are compared, which avoids a root. When a limit exists and there is no
	// client entity to measure from, the source is not added.
	if (m_flMaxRadius >= 0.0f)
	{
		CBaseEntity *pClient = info.m_pClientEnt ? EntityFromEdict(info.m_pClientEnt) : nullptr;
		if (!pClient ||
			(pClient->GetAbsOrigin() - pSource->GetAbsOrigin()).LengthSqr() > m_flMaxRadius * m_flMaxRadius)
			return;
	}
	pSource->SetTransmit(info, bAlways);
}

void CAmbientGeneric::InitModulationParms()
{
	DynamicPitchVolume &dpv = m_dpv;
	// The volume comes from the health value in tenths, so 10 becomes 100; the 64-bit product
	// cannot overflow before the clamp.
	dpv.volume = static_cast<int>(std::clamp<long long>(m_iHealth * 10LL, 0, AMBIENT_MAX_VOLUME));
	if (dpv.preset >= 1 && dpv.preset <= AMBIENT_PRESET_COUNT)
	{
		// A preset replaces the whole structure, including the volume just computed and the ramps
		// set by key values.
		dpv = AmbientPreset(dpv.preset);
		ConvertAmbientPreset(dpv);
	}
	// Only the rising ramps are armed at a start; ToggleSound loads the falling ones when the
	// sound is turned off.
	dpv.fadein = dpv.fadeinSaved;
	dpv.fadeout = 0;
	dpv.currentVolume = dpv.fadein ? dpv.volstart : dpv.volume;
	dpv.spinup = dpv.spinupSaved;
	dpv.spindown = 0;
	dpv.currentPitch = dpv.spinup ? dpv.pitchstart : dpv.pitch;
	if (dpv.currentPitch == 0)
		dpv.currentPitch = PITCH_NORM;
	dpv.pitchFraction = dpv.currentPitch * 256;
	dpv.volumeFraction = dpv.currentVolume * 256;
	dpv.lfoPhase = 0;
	// The oscillator may have left the rate negative on its way down.
	dpv.lforate = std::abs(dpv.lforate);
	dpv.spinCount = 1;
	// With cspinup 4, the first stage covers a quarter of the way from pitchstart to the maximum.
	if (dpv.cspinup > 0)
		dpv.pitch = std::min(AMBIENT_MAX_PITCH, dpv.pitchstart + (AMBIENT_MAX_PITCH - dpv.pitchstart) / dpv.cspinup);
	const bool bModulatesPitch = dpv.lfotype != LFO_OFF && dpv.lfomodpitch != 0;
	// Pitch modulation starts one off PITCH_NORM; RampThink likewise never sends exactly that
	// value.
	if ((dpv.spinup || dpv.spindown || bModulatesPitch) && dpv.currentPitch == PITCH_NORM)
		dpv.currentPitch = PITCH_NORM + 1;
}

bool CAmbientGeneric::StepPitch(int &pitch, int &nFlags, bool &bChanged)
{
	DynamicPitchVolume &dpv = m_dpv;
	const AmbientRamp spin{dpv.spinup, dpv.spindown, dpv.pitchFraction, dpv.currentPitch,
						   dpv.pitch, dpv.pitchstart, AMBIENT_MAX_PITCH, SND_CHANGE_PITCH};
	// On false the stop has been sent, and RampThink returns without another think.
	if (StepAmbientRamp(spin, pitch, nFlags, bChanged))
		return true;
	SendSound(SND_AMBIENT_STOP);
	return false;
}

bool CAmbientGeneric::StepVolume(int &volume, int &nFlags, bool &bChanged)
{
	DynamicPitchVolume &dpv = m_dpv;
	// The fade runs between volstart and the full volume, so a fade out ends the sound once it
	// passes below volstart.
	const AmbientRamp fade{dpv.fadein, dpv.fadeout, dpv.volumeFraction, dpv.currentVolume,
						   dpv.volume, dpv.volstart, AMBIENT_MAX_VOLUME, SND_CHANGE_VOL};
	if (StepAmbientRamp(fade, volume, nFlags, bChanged))
		return true;
	SendSound(SND_AMBIENT_STOP);
	return false;
}

void CAmbientGeneric::StepOscillator(int &pitch, int &volume, int &nFlags, bool &bChanged)
{
	DynamicPitchVolume &dpv = m_dpv;
	if (dpv.lfotype == LFO_OFF)
		return;
	if (dpv.lfoPhase > AMBIENT_LFO_PHASE_WRAP)
		dpv.lfoPhase = 0;
	dpv.lfoPhase += dpv.lforate;
	// The phase bounces between 0 and 0xFF00 by flipping the sign of the rate, so the position
	// below runs from 0 to 255 and back.
	if (dpv.lfoPhase < 0)
	{
		dpv.lfoPhase = 0;
		dpv.lforate = std::abs(dpv.lforate);
	}
	else if (dpv.lfoPhase >= 0x10000)
	{
		dpv.lfoPhase = 0xFF00;
		dpv.lforate = -std::abs(dpv.lforate);
	}
	const int position = dpv.lfoPhase / 256;
	switch (dpv.lfotype)
	{
	case LFO_SQUARE:
		dpv.lfoValue = position < 128 ? 255 : 0;
		break;
	case LFO_RANDOM:
		// A new random value is drawn only at the top of the sweep and held in between.
		if (position == 255)
			dpv.lfoValue = EngineRandomInt(0, 255);
		break;
	default:
		dpv.lfoValue = position;
		break;
	}
	if (dpv.lfomodpitch)
	{
		// With a depth of 20, values 255 and 0 shift the pitch by 25 and -25. The shift goes to
		// the caller's copy, not to m_dpv, so it does not add up over thinks.
		pitch = std::clamp(pitch + dpv.lfomodpitch * (dpv.lfoValue - 128) / 100, 1, AMBIENT_MAX_PITCH);
		nFlags |= SND_CHANGE_PITCH;
		bChanged = true;
	}
	if (dpv.lfomodvol)
	{
		volume = std::clamp(volume + dpv.lfomodvol * (dpv.lfoValue - 128) / 100, 0, AMBIENT_MAX_VOLUME);
		nFlags |= SND_CHANGE_VOL;
		bChanged = true;
	}
}

void CAmbientGeneric::RampThink()
{
	const DynamicPitchVolume &dpv = m_dpv;
	// Nothing left to modulate: no next think is set, so the loop ends here.
	if (!dpv.spinup && !dpv.spindown && !dpv.fadein && !dpv.fadeout && dpv.lfotype == LFO_OFF)
		return;
	int pitch = dpv.currentPitch;
	int volume = dpv.currentVolume;
	int nFlags = 0;
	bool bChanged = false;
	if (!StepPitch(pitch, nFlags, bChanged) || !StepVolume(volume, nFlags, bChanged))
		return;
	StepOscillator(pitch, volume, nFlags, bChanged);
	CBaseEntity *pSource = m_hSoundSource.Get();
	if (nFlags && bChanged && pSource)
	{
		// Sent directly, not through SendSound, because the oscillator's result exists only in
		// these local values.
		const int sentPitch = pitch == PITCH_NORM ? PITCH_NORM + 1 : pitch;
		EmitAmbient(pSource->entindex(), pSource->GetAbsOrigin(), static_cast<float>(volume) * 0.01f, m_iSoundLevel,
					nFlags, sentPitch);
	}
	SetNextThink(CurrentTime() + RAMP_INTERVAL);
}

void CAmbientGeneric::EmitAmbient(int nEntityIndex, const Vector &origin, float flVolume, int soundLevel, int nFlags,
								  int nPitch)
{
	const char *pszSound = STRING(m_iszSound);
	UTIL_EmitAmbientSound(nEntityIndex, origin, pszSound ? pszSound : "", flVolume, soundLevel, nFlags, nPitch);
}

void CAmbientGeneric::SendSound(int nFlags)
{
	CBaseEntity *pSource = m_hSoundSource.Get();
	// When the source is gone, a stop still goes out under its remembered index, so the sound does
	// not play on; other requests are dropped.
	if (!pSource)
	{
		if ((nFlags & SND_AMBIENT_STOP) && m_nSoundSourceEntIndex != -1)
			EmitAmbient(m_nSoundSourceEntIndex, GetAbsOrigin(), 0.0f, 0, SND_AMBIENT_STOP, 0);
		return;
	}
	if (nFlags & SND_AMBIENT_STOP)
	{
		EmitAmbient(pSource->entindex(), pSource->GetAbsOrigin(), 0.0f, 0, SND_AMBIENT_STOP, 0);
		return;
	}
	EmitAmbient(pSource->entindex(), pSource->GetAbsOrigin(), static_cast<float>(m_dpv.currentVolume) * 0.01f,
				m_iSoundLevel, nFlags, m_dpv.currentPitch);
}

void CAmbientGeneric::ToggleSound()
{
	DynamicPitchVolume &dpv = m_dpv;
	if (m_fActive)
	{
		// With cspinup set, switching an active sound raises its pitch by a stage instead of
		// stopping it. At cspinup 3 the count goes from 1 to 4 in three calls, and further ones
		// are ignored.
		if (dpv.cspinup)
		{
			if (dpv.spinCount > dpv.cspinup)
				return;
			dpv.spinup = dpv.spinupSaved;
			dpv.spindown = 0;
			dpv.spinCount += 1;
			dpv.pitch = std::min(AMBIENT_MAX_PITCH,
								 dpv.pitchstart + (AMBIENT_MAX_PITCH - dpv.pitchstart) / dpv.cspinup * dpv.spinCount);
		}
		else
		{
			// Inactive at once, though a fade or spin down may still be heard; RampThink sends the
			// stop when it ends.
			m_fActive = false;
			AddSpawnFlags(kAmbientFlagStartSilent);
			if (!dpv.spindownSaved && !dpv.fadeoutSaved)
			{
				SendSound(SND_AMBIENT_STOP);
				return;
			}
			dpv.spindown = dpv.spindownSaved;
			dpv.spinup = 0;
			dpv.fadeout = dpv.fadeoutSaved;
			dpv.fadein = 0;
		}
	}
	else
	{
		// A sound that does not loop never becomes active, so each toggle stops it and plays it
		// afresh.
		if (m_fLooping)
			m_fActive = true;
		else
			SendSound(SND_AMBIENT_STOP);
		// Must come before the send, which reads the current volume and pitch set here.
		InitModulationParms();
		SendSound(0);
	}
	SetNextThink(CurrentTime() + START_DELAY);
}

void CAmbientGeneric::InputPlaySound(inputparams_t &)
{
	if (m_fActive)
		return;
	// Ends a sound that is still fading out before the new start.
	SendSound(SND_AMBIENT_STOP);
	ToggleSound();
}

void CAmbientGeneric::InputStopSound(inputparams_t &)
{
	if (m_fActive)
		ToggleSound();
}

void CAmbientGeneric::InputToggleSound(inputparams_t &)
{
	ToggleSound();
}

void CAmbientGeneric::InputPitch(inputparams_t &params)
{
	// A running pitch ramp overwrites this at its next step, as it works from its own fraction.
	m_dpv.currentPitch = FloatToIntTruncated(std::clamp(params.value.Float(), 0.0f, 255.0f));
	SendSound(SND_CHANGE_PITCH);
}

void CAmbientGeneric::InputVolume(inputparams_t &params)
{
	const float value = std::clamp(params.value.Float(), 0.0f, 10.0f);
	// The input's 0 to 10 becomes a percentage: 7.5 gives 75.
	m_dpv.currentVolume = FloatToIntTruncated(value * 10.0f);
	SendSound(SND_CHANGE_VOL);
}
