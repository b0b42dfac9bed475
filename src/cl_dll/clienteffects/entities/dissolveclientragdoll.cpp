#include "cl_dll/clienteffects/entities/dissolveclientragdoll.h"

#include "cl_dll/animation/c_clientragdoll.h"
#include "cl_dll/clienteffects/entities/c_entitydissolve.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

namespace
{
constexpr const char *CLIENT_DISSOLVE_SPRITE = "sprites/blueglow1.qmt";
} // namespace

C_EntityDissolve *DissolveClientRagdoll(C_ClientRagdoll *pRagdoll, float flStartTime)
{
	if (!pRagdoll)
		return nullptr;
	auto *pDissolve = new C_EntityDissolve;
	if (!pDissolve)
		return nullptr;
	if (!pDissolve->InitializeAsClientEntity(CLIENT_DISSOLVE_SPRITE, RENDER_GROUP_TRANSLUCENT_ENTITY))
	{
		pDissolve->Release();
		return nullptr;
	}
	pRagdoll->AddFlag(ENTITY_FLAG_DISSOLVING);
	pDissolve->SetParent(pRagdoll);
	pDissolve->OnDataChanged(DATA_UPDATE_CREATED);
	pDissolve->SetAbsOrigin(pRagdoll->GetAbsOrigin());
	pDissolve->m_flStartTime = flStartTime;
	pDissolve->m_flFadeOutStart = 2.0f;
	pDissolve->m_flFadeOutLength = 0.0f;
	pDissolve->m_flFadeOutModelStart = 1.9f;
	pDissolve->m_flFadeOutModelLength = 0.1f;
	pDissolve->m_flFadeInStart = 0.0f;
	pDissolve->m_flFadeInLength = 1.0f;
	pDissolve->m_nDissolveType = DISSOLVE_KIND_LIFT;
	pDissolve->m_flNextArcTime = 0.0f;
	pDissolve->SetKeepAlive(false);
	pRagdoll->m_flEffectTime = flStartTime;
	pRagdoll->SetEffectEntity(pDissolve);
	return pDissolve;
}
