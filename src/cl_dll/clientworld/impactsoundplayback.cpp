/*
 * Plays queued impact sounds from the back of the list to the front. PlayImpactEntry finds both
 * surfaces, has ImpactSoundFor choose the sound, looks up its script and passes it to
 * EmitImpactSound; its result says whether the loop goes on. The surface table comes from the
 * client physics system, and without it the entries are dropped unplayed.
 */
#include "cl_dll/clientworld/impactsoundplayback.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/iqsoundemitter.h"

#include <algorithm>

namespace
{
// Without data for the hit surface the hard sound is used. A velocity threshold of 0 turns the
// speed test off; with 200, an impact at 150 takes the soft sound, if there is one, even against a
// hard surface.
unsigned short ImpactSoundFor(const surfaceprops_t &surface, const surfaceprops_t *pHit, float impactSpeed)
{
	const bool bSoft = surface.m_nSoftImpactSound && pHit &&
					   (pHit->m_flHardnessFactor < surface.m_flHardThreshold ||
						(surface.m_flHardVelocityThreshold > 0.0f && surface.m_flHardVelocityThreshold > impactSpeed));
	return bSoft ? surface.m_nSoftImpactSound : surface.m_nHardImpactSound;
}

void EmitImpactSound(const impactsound_t &entry, const SoundScriptParameters_t &script)
{
	CPASFilter filter(entry.origin);
	EmitSoundParams params;
	params.m_nChannel = entry.soundChannel;
	params.m_pSoundName = script.m_szWave;
	params.m_flVolume = script.m_flVolume * std::min(entry.volume, 1.0f);
	params.m_SoundLevel = script.m_SoundLevel;
	params.m_nPitch = script.m_nPitch;
	params.m_pOrigin = &entry.origin;
	C_BaseEntity::EmitSound(filter, 0, params);
}

// False when the sound has no script entry: the older entries are not played.
bool PlayImpactEntry(const IQPhysicsSurfaceProps &surfaces, const impactsound_t &entry)
{
	const surfaceprops_t *pSurface = surfaces.GetSurfaceData(entry.surfaceProps);
	if (!pSurface || !pSurface->m_nHardImpactSound)
		return true;
	const surfaceprops_t *pHit = surfaces.GetSurfaceData(entry.surfacePropsHit);
	const char *pszSound = surfaces.GetString(ImpactSoundFor(*pSurface, pHit, entry.impactSpeed));
	SoundScriptParameters_t script;
	if (!pszSound || !g_pSoundEmitter || !g_pSoundEmitter->GetParametersForSound(pszSound, script))
		return false;
	// An empty wave name plays nothing but still counts as handled, so older entries get their
	// turn.
	if (script.m_szWave[0])
		EmitImpactSound(entry, script);
	return true;
}
} // namespace

void PlayQueuedImpactSounds(std::vector<impactsound_t> &list)
{
	const IQPhysicsSurfaceProps *pSurfaces = ClientPhysicsSystem().GetSurfaceProps();
	// The test comes before the decrement, so the unsigned index ends the loop without wrapping
	// into it: three entries are visited as 2, 1, 0.
	for (size_t i = list.size(); pSurfaces && i-- > 0;)
	{
		if (!PlayImpactEntry(*pSurfaces, list[i]))
			break;
	}
	list.clear();
}
