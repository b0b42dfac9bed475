// Taking entities from the pool and giving them back.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/tempents/tempentclock.h"
#include "ostrum0/dbg.h"

#include <new>

C_LocalTempEntity *CTempEnts::NewTempEnt(const modeldata_t *pModel)
{
	// Client entities are built in zero-filled memory.
	void *pBlock = m_TempEntsPool.AllocZero(sizeof(C_LocalTempEntity));
	// Nothing has been added to the list yet, so a failed allocation needs no cleanup.
	if (!pBlock)
		return nullptr;
	C_LocalTempEntity *pTemp = ::new (pBlock) C_LocalTempEntity;
	// Adding at the tail is what keeps the list oldest first, which eviction relies on.
	m_ActiveTempEnts.AddToTail(pTemp);
	pTemp->Prepare(pModel, TempEntCurrentTime());
	return pTemp;
}

C_LocalTempEntity *CTempEnts::AllocTempEnt(const Vector &origin, const modeldata_t *pModel)
{
	if (!pModel)
	{
		DevWarning(1, "Can't create temporary entity with NULL model!\n");
		return nullptr;
	}
	// An ordinary request never evicts: with 500 alive it is refused, and callers must handle
	// null.
	if (m_ActiveTempEnts.Count() >= TEMPENTS_MAX_ACTIVE)
	{
		DevWarning(1, "Overflow %d temporary ents!\n", TEMPENTS_MAX_ACTIVE);
		return nullptr;
	}
	C_LocalTempEntity *pTemp = NewTempEnt(pModel);
	if (!pTemp)
		return nullptr;
	pTemp->m_nPriority = 0;
	pTemp->SetAbsOrigin(origin);
	pTemp->m_nRenderGroup = TEMPENT_RENDER_GROUP_OWN;
	pTemp->AddToLeafSystem(TEMPENT_RENDER_GROUP_OWN);
	return pTemp;
}

C_LocalTempEntity *CTempEnts::AllocHighPriorityTempEnt(const Vector &origin, const modeldata_t *pModel)
{
	if (!pModel)
	{
		DevWarning(1, "temporary ent model invalid\n");
		return nullptr;
	}
	// Eviction is tried only when the list is full. It frees one place, so the count goes from 500
	// to 499 and back to 500 with the new entity; it fails when all 500 are high priority.
	if (m_ActiveTempEnts.Count() >= TEMPENTS_MAX_ACTIVE && !EvictLowPriorityTempEnt())
	{
		DevWarning(1, "Couldn't alloc a high priority TENT (max %i)!\n", TEMPENTS_MAX_ACTIVE);
		return nullptr;
	}
	C_LocalTempEntity *pTemp = NewTempEnt(pModel);
	if (!pTemp)
		return nullptr;
	// Any value other than 0 protects the entity from eviction.
	pTemp->m_nPriority = 1;
	pTemp->SetLocalOrigin(origin);
	pTemp->m_nRenderGroup = TEMPENT_RENDER_GROUP_OWN;
	pTemp->AddToLeafSystem(TEMPENT_RENDER_GROUP_OWN);
	return pTemp;
}

bool CTempEnts::EvictLowPriorityTempEnt()
{
	for (auto i = m_ActiveTempEnts.Head(); i != m_ActiveTempEnts.InvalidIndex(); i = m_ActiveTempEnts.Next(i))
	{
		if (m_ActiveTempEnts[i]->m_nPriority == 0)
		{
			// Freeing removes node i from the list, so the loop must end here and not step on from
			// it.
			FreeTempEnt(i);
			return true;
		}
	}
	return false;
}

void CTempEnts::FreeTempEnt(TempEntList_t::IndexType_t nIndex)
{
	// The pointer is read before its node is removed, since the index is no good afterwards. The
	// entity must leave the leaf system while it is still alive, and its block is freed last.
	C_LocalTempEntity *pTemp = m_ActiveTempEnts[nIndex];
	m_ActiveTempEnts.Remove(nIndex);
	pTemp->RemoveFromLeafSystem();
	pTemp->~C_LocalTempEntity();
	m_TempEntsPool.Free(pTemp);
}

bool CTempEnts::AddToRenderLists(C_LocalTempEntity *pTemp)
{
	// An entity without a model is not placed, and the caller learns this from the false result.
	if (!pTemp->GetModel())
		return false;
	pTemp->m_nIndex = -1;
	pTemp->PlaceInLeafSystem();
	return true;
}
