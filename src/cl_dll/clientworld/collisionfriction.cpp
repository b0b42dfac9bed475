// The client listener's friction sounds: one looping sound per scraping
// entity in eight slots, played through the sound envelope controller.
#include "cl_dll/clientworld/collisionevent.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqsoundemitter.h"

#include <algorithm>

namespace
{
// Volumes not above 1/128 play nothing; a new sound needs more than 0.1.
constexpr float CLIENT_FRICTION_MIN_VOLUME = 0.0078125f;
constexpr float CLIENT_FRICTION_MIN_START_VOLUME = 0.1f;
constexpr float CLIENT_FRICTION_CHANGE_TIME = 0.1f;
constexpr float CLIENT_FRICTION_EXPIRY_TIME = 0.1f;
// In multiplayer an entity's scrape sounds and effects come at most this often.
constexpr float CLIENT_FRICTION_MULTIPLAYER_GAP = 0.5f;
constexpr int CLIENT_FRICTION_CHANNEL = 4;

// Without a frame state the game counts as single player, so nothing is throttled.
bool IsMultiplayer()
{
	return g_pFrameState && g_pFrameState->m_nMaxClients > 1;
}

void StartFrictionSound(clientfrictionslot_t &slot, C_BaseEntity *pEntity, const char *pszSoundName,
						const SoundScriptParameters_t &script, float soundVolume)
{
	slot.pEntity = pEntity;
	CPASAttenuationFilter filter(pEntity, static_cast<float>(script.m_SoundLevel));
	CSoundEnvelopeController &controller = CSoundEnvelopeController::GetController();
	slot.pSound = controller.CreatePatch(filter, std::max(pEntity->entindex(), 0), CLIENT_FRICTION_CHANNEL,
										 pszSoundName, script.m_SoundLevel);
	if (slot.pSound)
		controller.Play(slot.pSound, soundVolume, static_cast<float>(script.m_nPitch));
}
} // namespace

bool CCollisionEvent::FrictionThrottled(C_BaseEntity *pEntity)
{
	if (!IsMultiplayer())
		return false;
	clientfrictionslot_t *pSlot = FindFrictionSlot(pEntity);
	// FindFrictionSlot may hand back a free slot, whose times belong to no current scrape, so the
	// entity is compared as well.
	if (!pSlot || pSlot->pEntity != pEntity)
		return false;
	const float now = SimulationCurrentTime();
	if (pSlot->flLastEffectTime + CLIENT_FRICTION_MULTIPLAYER_GAP <= now)
		return false;
	// The scrape still goes on: without this refresh ExpireFrictionSounds would stop the sound
	// after 0.1 s, well inside the 0.5 s gap.
	pSlot->flLastUpdateTime = now;
	return true;
}

// Gives the entity's own slot, else the first free one, else null when others hold them all. A
// match wins even past a free slot, so an entity does not get a second one. Callers test pEntity
// to tell a match from a free slot.
clientfrictionslot_t *CCollisionEvent::FindFrictionSlot(const C_BaseEntity *pEntity)
{
	clientfrictionslot_t *pFree = nullptr;
	for (clientfrictionslot_t &slot : m_FrictionSlots)
	{
		if (slot.pEntity == pEntity)
			return &slot;
		if (!slot.pEntity && !pFree)
			pFree = &slot;
	}
	return pFree;
}

void CCollisionEvent::StopFrictionSlot(clientfrictionslot_t &slot)
{
	if (slot.pSound)
		CSoundEnvelopeController::GetController().DestroyPatch(slot.pSound);
	// Clearing pEntity is what frees the slot. The times may stay, as UpdateFrictionSoundPatch
	// sets both when it fills the slot again.
	slot.pSound = nullptr;
	slot.pEntity = nullptr;
}

void CCollisionEvent::UpdateFrictionSoundPatch(C_BaseEntity *pEntity, const char *pszSoundName, float volume)
{
	if (!pEntity || !pszSoundName)
		return;
	volume = std::min(volume, 1.0f);
	if (volume <= CLIENT_FRICTION_MIN_VOLUME)
		return;
	clientfrictionslot_t *pSlot = FindFrictionSlot(pEntity);
	if (!pSlot)
		return;
	SoundScriptParameters_t script;
	if (!g_pSoundEmitter || !g_pSoundEmitter->GetParametersForSound(pszSoundName, script))
		return;
	const float soundVolume = script.m_flVolume * volume;
	if (!pSlot->pEntity)
	{
		// Returning before the slot is claimed leaves it free. With a script volume of 0.5, a
		// scrape of 0.1 gives 0.05: too quiet to start a sound, yet enough to adjust one already
		// playing.
		if (soundVolume <= CLIENT_FRICTION_MIN_START_VOLUME)
			return;
		StartFrictionSound(*pSlot, pEntity, pszSoundName, script, soundVolume);
	}
	else if (pSlot->pSound)
	{
		// A script gives one pitch: its low and high ends are the same.
		CSoundEnvelopeController &controller = CSoundEnvelopeController::GetController();
		controller.ChangeVolume(pSlot->pSound, soundVolume, CLIENT_FRICTION_CHANGE_TIME);
		controller.ChangePitch(pSlot->pSound, static_cast<float>(script.m_nPitch), CLIENT_FRICTION_CHANGE_TIME);
	}
	const float now = SimulationCurrentTime();
	// ExpireFrictionSounds reads the update time and FrictionThrottled the effect time, so a
	// played scrape sets both.
	pSlot->flLastUpdateTime = now;
	pSlot->flLastEffectTime = now;
}

void CCollisionEvent::StopFrictionSoundsForEntity(C_BaseEntity *pEntity)
{
	if (!pEntity)
		return;
	for (clientfrictionslot_t &slot : m_FrictionSlots)
	{
		if (slot.pEntity == pEntity && slot.pSound)
			StopFrictionSlot(slot);
	}
}

void CCollisionEvent::ExpireFrictionSounds()
{
	// At time 10.0 the limit is 9.9: a sound last updated at 9.85 stops, one updated at 9.95 plays
	// on.
	const float expired = SimulationCurrentTime() - CLIENT_FRICTION_EXPIRY_TIME;
	for (clientfrictionslot_t &slot : m_FrictionSlots)
	{
		if (slot.pSound && slot.flLastUpdateTime < expired)
			StopFrictionSlot(slot);
	}
}

void UpdateFrictionSoundPatch(C_BaseEntity *pEntity, IPhysicsObject *, const char *pszSoundName, float volume)
{
	ClientCollisionEvents().UpdateFrictionSoundPatch(pEntity, pszSoundName, volume);
}

void StopFrictionSoundsForEntity(C_BaseEntity *pEntity)
{
	ClientCollisionEvents().StopFrictionSoundsForEntity(pEntity);
}
