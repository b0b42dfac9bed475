/*
 * Makes a dissolve entity on the client and hands a running one over to a client ragdoll. The
 * hand-over goes through the same creation routine with the old start time, so the ragdoll picks
 * the timeline up where the source had got to. The render mode and effect are then copied across,
 * while the old dissolve is only made transparent, not released.
 */
#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/c_entitydissolve.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

namespace
{
constexpr const char *CLIENT_DISSOLVE_SPRITE = "sprites/blueglow1.qmt";
} // namespace

C_EntityDissolve *CreateClientDissolve(C_BaseEntity *pEntity, float flStartTime)
{
	if (!pEntity)
		return nullptr;
	auto *pDissolve = new C_EntityDissolve;
	// The entity is already allocated when this fails, so it is released here, before the target
	// gets its flag or its effect entity.
	if (!pDissolve->InitializeAsClientEntity(CLIENT_DISSOLVE_SPRITE, RENDER_GROUP_TRANSLUCENT_ENTITY))
	{
		pDissolve->Release();
		return nullptr;
	}
	pEntity->AddFlag(ENTITY_FLAG_DISSOLVING);
	pDissolve->SetParent(pEntity);
	pDissolve->OnDataChanged(DATA_UPDATE_CREATED);
	pDissolve->SetAbsOrigin(pEntity->GetAbsOrigin());
	pDissolve->m_flStartTime = flStartTime;
	// A fade-out length of 0 makes the fade-out drop straight to 0 past 2 s, the moment the model
	// fade ends (1.9 + 0.1).
	pDissolve->m_flFadeOutStart = 2.0f;
	pDissolve->m_flFadeOutLength = 0.0f;
	pDissolve->m_flFadeOutModelStart = 1.9f;
	pDissolve->m_flFadeOutModelLength = 0.1f;
	pDissolve->m_flFadeInStart = 0.0f;
	pDissolve->m_flFadeInLength = 1.0f;
	pDissolve->m_nDissolveType = DISSOLVE_KIND_LIFT;
	pDissolve->m_flNextArcTime = 0.0f;
	pDissolve->SetKeepAlive(false);
	pEntity->SetEffectEntity(pDissolve);
	return pDissolve;
}

void TransferDissolveToRagdoll(C_BaseAnimating *pRagdoll, C_BaseEntity *pSource)
{
	auto *pOld = pSource ? dynamic_cast<C_EntityDissolve *>(pSource->GetEffectEntity()) : nullptr;
	auto *pClientRagdoll = dynamic_cast<C_ClientRagdoll *>(pRagdoll);
	if (!pOld || !pClientRagdoll)
		return;
	pClientRagdoll->m_flEffectTime = pOld->m_flStartTime;
	C_EntityDissolve *pDissolve = CreateClientDissolve(pClientRagdoll, pClientRagdoll->m_flEffectTime);
	if (!pDissolve)
		return;
	pDissolve->SetRenderMode(pOld->m_nRenderMode);
	pDissolve->m_nRenderFX = pOld->m_nRenderFX;
	pDissolve->SetRenderColor(255, 255, 255, 255);
	pOld->SetRenderColorA(0);
	pClientRagdoll->SetEffectEntity(pDissolve);
}
