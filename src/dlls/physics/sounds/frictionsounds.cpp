/*
 * Runs scrape sounds from the slot array owned by the collision events, where a null entity marks
 * a free slot. A friction report finds or claims a slot, starts or adjusts its sound patch and
 * stamps the time. Expiry, entity cleanup and level end all release slots through the same helper,
 * which destroys the patch as well.
 */
#include "dlls/physics/sounds/frictionsounds.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "interfaces/iqsoundemitter.h"

namespace
{
constexpr float FRICTION_MIN_VOLUME = 0.0078125f;
constexpr float FRICTION_MIN_START_VOLUME = 0.1f;
constexpr float FRICTION_CHANGE_TIME = 0.1f;
constexpr float FRICTION_EXPIRY_TIME = 0.1f;
constexpr int FRICTION_SOUND_CHANNEL = 4;

frictionsound_t *FrictionSlotFor(const CBaseEntity *pEntity)
{
	if (frictionsound_t *pSlot = PhysFindFrictionSound(pEntity))
		return pSlot;
	// Searching for null finds a free slot; the result is null when all are taken, and the new
	// scrape then goes unheard.
	return PhysFindFrictionSound(nullptr);
}

void FreeFrictionSlot(frictionsound_t &slot)
{
	// The patch must go before the reset, which wipes the slot's pointer to it.
	if (slot.pSound)
		CSoundEnvelopeController::GetController().DestroyPatch(slot.pSound);
	slot = frictionsound_t();
}
} // namespace

frictionsound_t *PhysFindFrictionSound(const CBaseEntity *pEntity)
{
	frictionsound_t *pSlots = PhysCollisionEvents().FrictionSlots();
	for (int i = 0; i < FRICTION_SOUND_SLOTS; ++i)
	{
		if (pSlots[i].pEntity == pEntity)
			return &pSlots[i];
	}
	return nullptr;
}

void PhysFrictionSound(CBaseEntity *pEntity, IPhysicsObject *, const char *pszSoundName, float volume)
{
	if (!pEntity || !pszSoundName)
		return;
	volume = volume > 1.0f ? 1.0f : volume;
	// Returning before the time stamps means that reports this quiet do not keep a playing slot
	// alive.
	if (volume < 0.0f || volume <= FRICTION_MIN_VOLUME)
		return;
	frictionsound_t *pSlot = FrictionSlotFor(pEntity);
	if (!pSlot)
		return;
	SoundScriptParameters_t params;
	if (!CBaseEntity::GetParametersForSound(pszSoundName, params))
		return;
	CSoundEnvelopeController &controller = CSoundEnvelopeController::GetController();
	const float soundVolume = params.m_flVolume * volume;
	if (!pSlot->pEntity)
	{
		// Starting takes more volume than continuing: a script volume of 0.5 and a report of 0.15
		// give 0.075, too quiet to start a scrape but enough to adjust one already playing.
		if (soundVolume <= FRICTION_MIN_START_VOLUME)
			return;
		pSlot->pEntity = pEntity;
		CPASAttenuationFilter filter(pEntity, params.m_SoundLevel);
		pSlot->pSound = controller.CreatePatch(filter, pEntity->entindex(), FRICTION_SOUND_CHANNEL, pszSoundName,
											   params.m_SoundLevel);
		if (pSlot->pSound)
			controller.Play(pSlot->pSound, soundVolume, static_cast<float>(params.m_nPitch));
	}
	else if (pSlot->pSound)
	{
		// The script gives one pitch: the low and high ends are the same.
		controller.ChangeVolume(pSlot->pSound, soundVolume, FRICTION_CHANGE_TIME);
		// Volume and pitch glide over a tenth of a second, which smooths the steps between
		// reports.
		controller.ChangePitch(pSlot->pSound, static_cast<float>(params.m_nPitch), FRICTION_CHANGE_TIME);
	}
	// Expiry measures from this stamp, so each accepted report extends the scrape.
	pSlot->flUpdateTime = CurrentTime();
	pSlot->flLastSoundTime = CurrentTime();
}

void PhysCleanupFrictionSounds(CBaseEntity *pEntity)
{
	// Needed because a null entity would match a free slot.
	if (!pEntity)
		return;
	if (frictionsound_t *pSlot = PhysFindFrictionSound(pEntity))
		FreeFrictionSlot(*pSlot);
}

void PhysFrictionSoundExpiry()
{
	frictionsound_t *pSlots = PhysCollisionEvents().FrictionSlots();
	for (int i = 0; i < FRICTION_SOUND_SLOTS; ++i)
	{
		if (pSlots[i].pEntity && CurrentTime() - pSlots[i].flUpdateTime > FRICTION_EXPIRY_TIME)
			FreeFrictionSlot(pSlots[i]);
	}
}

void PhysStopAllFrictionSounds()
{
	frictionsound_t *pSlots = PhysCollisionEvents().FrictionSlots();
	for (int i = 0; i < FRICTION_SOUND_SLOTS; ++i)
	{
		if (pSlots[i].pEntity)
			FreeFrictionSlot(pSlots[i]);
	}
}
