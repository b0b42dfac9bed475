#include "dlls/physics/sounds/impactsounds.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
constexpr float IMPACT_MIN_VOLUME = 0.05f;
constexpr float IMPACT_MIN_SPEED = 70.0f;
// (speed / 320) squared is the volume of a hit.
constexpr float IMPACT_SPEED_TO_VOLUME = 9.765625e-6f;
constexpr int BREAK_SOUND_CHANNEL = 6;

std::vector<impactsound_t> &ImpactSoundQueue()
{
	static std::vector<impactsound_t> s_Queue;
	return s_Queue;
}

// The soft sound when the hit surface is softer than this surface's threshold
// or the hit slower than its hard speed; else the hard one.
unsigned short ImpactSoundOf(const surfaceprops_t &surface, const surfaceprops_t *pHit, float speed)
{
	const bool bSoft = surface.m_nSoftImpactSound && pHit &&
					   (pHit->m_flHardnessFactor < surface.m_flHardThreshold ||
						(surface.m_flHardVelocityThreshold > 0.0f && speed < surface.m_flHardVelocityThreshold));
	return bSoft ? surface.m_nSoftImpactSound : surface.m_nHardImpactSound;
}

// The script's parameters for a sound about to be played from them; the
// emitter then knows the entry behind the wave it picked.
bool LookUpPlayedSound(const char *pszSound, SoundScriptParameters_t &script)
{
	return pszSound && g_pSoundEmitter &&
		   g_pSoundEmitter->GetParametersForGender(pszSound, script, SOUND_GENDER_NONE, true);
}

// Plays the wave the script lookup chose from the world at the position, on
// the channel given, with the script's level and pitch and its volume scaled.
void EmitWorldSound(const SoundScriptParameters_t &script, int channel, float volumeScale, const Vector &origin)
{
	if (!script.m_szWave[0])
		return;
	CPASAttenuationFilter filter(origin, script.m_SoundLevel);
	EmitSoundParams params;
	params.m_nChannel = channel;
	params.m_pSoundName = script.m_szWave;
	params.m_flVolume = script.m_flVolume * volumeScale;
	params.m_SoundLevel = script.m_SoundLevel;
	params.m_nPitch = script.m_nPitch;
	params.m_pOrigin = &origin;
	CBaseEntity::EmitSound(filter, 0, params);
}
} // namespace

void PhysicsImpactSound(CBaseEntity *pEntity, IPhysicsObject *pObject, int channel, int surfaceProps,
						int surfacePropsHit, float volume, float speed)
{
	if (volume < IMPACT_MIN_VOLUME || speed < IMPACT_MIN_SPEED)
		return;
	volume = std::min(speed * speed * IMPACT_SPEED_TO_VOLUME, 1.0f);
	PhysQueueImpactSound(pEntity, pObject, channel, surfaceProps, surfacePropsHit, volume, speed);
}

void PhysQueueImpactSound(CBaseEntity *pEntity, IPhysicsObject *pObject, int channel, int surfaceProps,
						  int surfacePropsHit, float volume, float speed)
{
	QueueImpactSoundEntry(ImpactSoundQueue(), pEntity, pEntity ? pEntity->entindex() : 0, channel, pObject,
						  surfaceProps, surfacePropsHit, volume, speed);
}

void PlayImpactSounds()
{
	std::vector<impactsound_t> queue;
	queue.swap(ImpactSoundQueue());
	if (!g_pPhysicsSurfaceProps)
		return;
	for (size_t i = queue.size(); i-- > 0;)
	{
		const impactsound_t &entry = queue[i];
		const surfaceprops_t *pSurface = g_pPhysicsSurfaceProps->GetSurfaceData(entry.surfaceProps);
		if (!pSurface || !pSurface->m_nHardImpactSound)
			continue;
		const surfaceprops_t *pHit = g_pPhysicsSurfaceProps->GetSurfaceData(entry.surfacePropsHit);
		const char *pszSound = g_pPhysicsSurfaceProps->GetString(ImpactSoundOf(*pSurface, pHit, entry.impactSpeed));
		SoundScriptParameters_t script;
		// A sound without a script entry is skipped alone: the other surfaces still sound.
		if (!LookUpPlayedSound(pszSound, script))
			continue;
		EmitWorldSound(script, entry.soundChannel, std::min(entry.volume, 1.0f), entry.origin);
	}
}

void PhysClearImpactSounds()
{
	std::vector<impactsound_t>().swap(ImpactSoundQueue());
}

const std::vector<impactsound_t> &PhysImpactSoundQueue()
{
	return ImpactSoundQueue();
}

void PhysBreakSound(CBaseEntity *, IPhysicsObject *pObject, const Vector &position)
{
	if (!pObject || !g_pPhysicsSurfaceProps)
		return;
	const surfaceprops_t *pSurface = g_pPhysicsSurfaceProps->GetSurfaceData(pObject->GetMaterialIndex());
	const char *pszSound = pSurface ? g_pPhysicsSurfaceProps->GetString(pSurface->m_nBreakSound) : nullptr;
	SoundScriptParameters_t script;
	if (!LookUpPlayedSound(pszSound, script))
		return;
	EmitWorldSound(script, BREAK_SOUND_CHANNEL, 1.0f, position);
}
