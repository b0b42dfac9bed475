/*
 * Sets a client ragdoll on fire, either from given scales and times or by taking over the fires of
 * the entity it replaces. The take-over reads each hitbox fire of the old flame into three
 * parallel arrays and passes them to the creation routine, which builds a new client-only flame.
 * The old flame is only read.
 */
#include "cl_dll/clienteffects/entities/flameclientragdoll.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/c_entityflame.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

namespace
{
constexpr const char *RAGDOLL_FLAME_SOUND = "General.BurningFlesh";

float RagdollFlameClock()
{
	// Without a frame state the clock reads 0, so callers need no check of their own.
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

C_EntityFlame *CreateClientRagdollFlame(C_BaseEntity *pEntity, const float *pScales, const float *pStartTimes,
										const float *pEndTimes)
{
	auto *pFlame = new C_EntityFlame;
	// On failure the allocated flame is released before the entity is marked as burning.
	if (!pFlame->InitializeAsClientEntity(nullptr, RENDER_GROUP_TRANSLUCENT_ENTITY))
	{
		pFlame->Release();
		return nullptr;
	}
	// It draws nothing of its own: its fires do.
	pFlame->RemoveFromLeafSystem();
	if (pEntity)
		pEntity->AddFlag(FL_BURNING);
	pFlame->SetParent(pEntity);
	// Without an entity the flame gets an empty handle, and the flag, position and sound are
	// skipped.
	pFlame->m_hEntAttached = pEntity ? pEntity->GetRefEHandle() : CBaseEntityHandle();
	pFlame->m_bUseHitboxes = true;
	pFlame->OnDataChanged(DATA_UPDATE_CREATED);
	if (pEntity)
	{
		pFlame->SetAbsOrigin(pEntity->GetAbsOrigin());
		CPASAttenuationFilter filter(pEntity);
		C_BaseEntity::EmitSound(filter, pEntity->entindex(), RAGDOLL_FLAME_SOUND, &pEntity->GetAbsOrigin());
	}
	// Each of the three arrays must hold NUM_HITBOX_FIRES entries; they are read without a check,
	// even when there is no entity.
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
		pFlame->SetHitboxFireScale(k, pScales[k], pStartTimes[k], pEndTimes[k]);
	// The think is set in absolute time, counted from now and not from the start times of the
	// fires.
	pFlame->SetNextClientThink(RagdollFlameClock() + RAGDOLL_FLAME_BURN_SECONDS);
	return pFlame;
}

void TransferFlameToRagdoll(C_BaseAnimating *pRagdoll, C_BaseEntity *pSource)
{
	const auto *pOld = pSource ? dynamic_cast<C_EntityFlame *>(pSource->GetEffectEntity()) : nullptr;
	auto *pClientRagdoll = dynamic_cast<C_ClientRagdoll *>(pRagdoll);
	if (!pOld || !pClientRagdoll)
		return;
	float scales[C_EntityFlame::NUM_HITBOX_FIRES];
	float startTimes[C_EntityFlame::NUM_HITBOX_FIRES];
	float endTimes[C_EntityFlame::NUM_HITBOX_FIRES];
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
	{
		if (pOld->GetHitboxFireScale(k, scales[k], startTimes[k], endTimes[k]))
			continue;
		scales[k] = RAGDOLL_FLAME_MISSING_SCALE;
		startTimes[k] = RAGDOLL_FLAME_MISSING_START_TIME;
		endTimes[k] = RAGDOLL_FLAME_MISSING_END_TIME;
	}
	pClientRagdoll->SetEffectEntity(CreateClientRagdollFlame(pClientRagdoll, scales, startTimes, endTimes));
}
