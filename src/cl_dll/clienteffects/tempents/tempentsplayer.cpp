// Creation operations for sprites and models that follow a player.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/tempents/tempentclock.h"
#include "cl_dll/clienteffects/tempents/tempentmodels.h"
#include "cl_dll/clienteffects/tempents/tempentsrender.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/dbg.h"

namespace
{
// Both ends count: 0 and the maximum itself pass. Without an engine interface the maximum is 0, so
// index 0 is then the only one accepted.
bool IsTempEntClientIndex(int nClient)
{
	const int nMaxClients = g_pEngineClient ? g_pEngineClient->GetMaxClients() : 0;
	return nClient >= 0 && nClient <= nMaxClients;
}
} // namespace

// The client and the model are both looked up before the allocation, so a bad index warns and
// takes no entry from the pool. The offset that places the entity is also stored on it, with the
// client index, for following the player later.
void CTempEnts::AttachTentToPlayer(int nClient, int nModelIndex, float flHeightOffset, float flLifetime)
{
	if (!IsTempEntClientIndex(nClient))
	{
		Warning("Bad client in AttachTentToPlayer()!\n");
		return;
	}
	C_BaseEntity *pClient = ClientEntityList().GetBaseEntity(nClient);
	if (!pClient)
	{
		Warning("Couldn't get IClientEntity for %i\n", nClient);
		return;
	}
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
	{
		Warning("No model %d!\n", nModelIndex);
		return;
	}
	const Vector offset(0.0f, 0.0f, flHeightOffset);
	C_LocalTempEntity *pTemp = AllocHighPriorityTempEnt(pClient->GetAbsOrigin() + offset, pModel);
	if (!pTemp)
	{
		Warning("No temp ent.\n");
		return;
	}
	pTemp->SetRenderMode(TEMPENT_RENDER_NORMAL);
	pTemp->SetRenderColorA(255);
	pTemp->m_nRenderAmount = 255;
	pTemp->m_nRenderFX = TEMPENT_RENDERFX_NO_DISSIPATION;
	// KillAttachedTents finds the entity by this index together with LTE_PLAYER_ATTACHMENT, so
	// both have to be set.
	pTemp->m_nClientIndex = static_cast<short>(nClient);
	pTemp->m_vecAttachOffset = offset;
	pTemp->m_nFlags |= LTE_PLAYER_ATTACHMENT | LTE_PERSIST;
	pTemp->m_flDieTime = TempEntCurrentTime() + flLifetime;
	pTemp->m_flFrame = 0.0f;
	if (ClientModelType(pModel) == MODELKIND_SPRITE)
	{
		pTemp->m_nFlags |= LTE_SPRITE_ANIMATE | LTE_SPRITE_ANIMATE_LOOP;
		// Frames count from 0: an 8-frame sprite has 7 as its last frame.
		pTemp->m_flFrameMax = static_cast<float>(TempEntModelFrameCount(pModel) - 1);
		pTemp->m_flFrameRate = 10.0f;
	}
	else
	{
		pTemp->m_flFrameMax = 0.0f;
	}
}

void CTempEnts::KillAttachedTents(int nClient)
{
	if (!IsTempEntClientIndex(nClient))
	{
		Warning("Bad client in KillAttachedTents()!\n");
		return;
	}
	const float flNow = TempEntCurrentTime();
	// Matching entities only get the current time as their die time. Nothing is unlinked during
	// the walk, so stepping on with Next(i) stays valid.
	for (auto i = m_ActiveTempEnts.Head(); i != m_ActiveTempEnts.InvalidIndex(); i = m_ActiveTempEnts.Next(i))
	{
		C_LocalTempEntity *pTemp = m_ActiveTempEnts[i];
		if ((pTemp->m_nFlags & LTE_PLAYER_ATTACHMENT) && pTemp->m_nClientIndex == nClient)
			pTemp->m_flDieTime = flNow;
	}
}
