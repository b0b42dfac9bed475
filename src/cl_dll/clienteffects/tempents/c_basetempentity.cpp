/*
 * Keeps two linked lists of temporary-entity receivers, threaded through the receivers themselves.
 * Construction and destruction maintain the static list, while AddToDynamicList also puts a
 * receiver on the dynamic list. The clear and check functions own what lies there and delete it;
 * the destructor unlinks from the static list alone.
 */
#include "cl_dll/clienteffects/tempents/c_basetempentity.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"


namespace
{
// Zero before any initialiser runs, so receivers of every file may construct in any order.
constinit C_BaseTempEntity *s_pTempEntList = nullptr;
constinit C_BaseTempEntity *s_pDynamicTempEntList = nullptr;
} // namespace

C_BaseTempEntity::C_BaseTempEntity() : m_pNext(s_pTempEntList)
{
	s_pTempEntList = this;
}

// A destroyed receiver leaves the static list, so the list never yields it.
C_BaseTempEntity::~C_BaseTempEntity()
{
	// Walking the links rather than the nodes lets the head and a middle receiver be removed by
	// the same assignment.
	C_BaseTempEntity **ppLink = &s_pTempEntList;
	while (*ppLink && *ppLink != this)
		ppLink = &(*ppLink)->m_pNext;
	if (*ppLink)
		*ppLink = m_pNext;
}

const CEntityHandleBase &C_BaseTempEntity::GetRefEHandle() const
{
	static const CEntityHandleBase s_NoHandle;
	return s_NoHandle;
}

bool C_BaseTempEntity::AddToDynamicList(int, int)
{
	// Push a receiver only once: a second push at the head would link it to itself.
	m_pNextDynamic = s_pDynamicTempEntList;
	s_pDynamicTempEntList = this;
	return true;
}

C_BaseTempEntity *GetTempEntList()
{
	return s_pTempEntList;
}

C_BaseTempEntity *GetDynamicTempEntList()
{
	return s_pDynamicTempEntList;
}

void PrecacheTempEnts()
{
	for (C_BaseTempEntity *pReceiver = s_pTempEntList; pReceiver; pReceiver = pReceiver->GetNextInList())
		pReceiver->Precache();
}

void ClearDynamicTempEnts()
{
	C_BaseTempEntity *pReceiver = s_pDynamicTempEntList;
	s_pDynamicTempEntList = nullptr;
	while (pReceiver)
	{
		// The link must be read before the delete frees it.
		C_BaseTempEntity *pNext = pReceiver->m_pNextDynamic;
		delete pReceiver;
		pReceiver = pNext;
	}
}

void CheckDynamicTempEnts()
{
	C_BaseTempEntity *pKept = nullptr;
	C_BaseTempEntity *pReceiver = s_pDynamicTempEntList;
	while (pReceiver)
	{
		C_BaseTempEntity *pNext = pReceiver->m_pNextDynamic;
		if (pReceiver->ShouldBeDeleted())
		{
			delete pReceiver;
		}
		else
		{
			// Kept receivers are pushed onto a new list, so A, B, C with B deleted becomes C, A.
			pReceiver->m_pNextDynamic = pKept;
			pKept = pReceiver;
		}
		pReceiver = pNext;
	}
	s_pDynamicTempEntList = pKept;
}

RECEIVE_TABLE_BEGIN(DT_BaseTempEntity)
RECEIVE_TABLE_END(DT_BaseTempEntity);

CLIENT_TEMPENTITY_REGISTER_ALLOCATING(C_BaseTempEntity, DT_BaseTempEntity, CBaseTempEntity)
