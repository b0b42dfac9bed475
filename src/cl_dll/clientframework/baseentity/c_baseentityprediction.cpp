// The client entity's side of prediction in its base form: the entity is never
// predicted, and an entity removed on the client is released. The prediction
// code, with its list of predictables and state buffers, comes later.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"

datadescmap_t *C_BaseEntity::GetPredictionDescMap()
{
	return nullptr;
}

bool C_BaseEntity::RestoreData(const char *, int, int)
{
	return false;
}

void C_BaseEntity::FreePredictionBuffers()
{
	for (unsigned char *&pState : m_pCommandStates)
	{
		MemAlloc_Free(pState);
		pState = nullptr;
	}
	MemAlloc_Free(m_pNetworkState);
	m_pNetworkState = nullptr;
}

bool C_BaseEntity::OnPredictedEntityRemove(bool, C_BaseEntity *pPredicted)
{
	if (pPredicted->m_pCreationContext)
		pPredicted->m_pCreationContext->m_hServerEntity = m_hSelf;
	m_bPredictEligible = true;
	pPredicted->m_bPredictedDormant = true;
	InvalidatePhysicsRecursive(POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED);
	return true;
}

void C_BaseEntity::Remove()
{
	if (m_bIsPredicted || IsClientCreated())
	{
		m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		AddEFlags(ENTFLAG_MARKED_FOR_DELETION);
		SetMoveType(MOVETYPE_NONE);
	}
	Release();
}

void C_BaseEntity::SUB_Remove()
{
	if (m_iHealth > 0)
	{
		m_iHealth = 0;
		DevWarning(2, "SUB_Remove called on entity with health > 0\n");
	}
	Remove();
}
