/*
 * Keeps entity handles in a singly linked list, with nodes from one fixed pool shared by all
 * lists. Add and Remove walk by the address of the link, so the head needs no special case. A
 * handle that no longer resolves stays listed and counted until Remove or Clear drops it.
 */
#include "dlls/entities/list/entityhandlelist.h"

#include "ostrum0/dbg.h"
#include "ostrum1/containers/mempool.h"

#include <new>

namespace
{
constexpr int ENTITY_HANDLE_LIST_NODES = 256;

// The pool is built on the first call with that call's size, so callers must all pass the size of
// node_t.
CMemoryPool &EntListMemPool(size_t nodeSize)
{
	static CMemoryPool s_Pool(static_cast<int>(nodeSize), ENTITY_HANDLE_LIST_NODES, PoolGrowNone, "g_EntListMemPool");
	return s_Pool;
}
} // namespace

bool CEntityHandleList::Add(CBaseEntity *pEntity)
{
	node_t **ppLink = &m_pHead;
	for (; *ppLink; ppLink = &(*ppLink)->m_pNext)
	{
		if ((*ppLink)->m_hEntity.Get() == pEntity)
			return true;
	}
	void *pBlock = EntListMemPool(sizeof(node_t)).Alloc();
	if (!pBlock)
	{
		Warning("CEntityHandleList: all %d nodes of g_EntListMemPool are in use\n", ENTITY_HANDLE_LIST_NODES);
		return false;
	}
	*ppLink = new (pBlock) node_t{EHANDLE(pEntity), nullptr};
	return true;
}

void CEntityHandleList::Remove(CBaseEntity *pEntity)
{
	node_t **ppLink = &m_pHead;
	while (*ppLink)
	{
		node_t *pNode = *ppLink;
		CBaseEntity *pListed = pNode->m_hEntity.Get();
		// After unlinking, ppLink already leads to the following node, so it is not advanced.
		if (pListed == pEntity || !pListed)
		{
			*ppLink = pNode->m_pNext;
			EntListMemPool(sizeof(node_t)).Free(pNode);
			continue;
		}
		ppLink = &pNode->m_pNext;
	}
}

void CEntityHandleList::Clear()
{
	while (m_pHead)
	{
		node_t *pNode = m_pHead;
		m_pHead = pNode->m_pNext;
		EntListMemPool(sizeof(node_t)).Free(pNode);
	}
}

int CEntityHandleList::Count() const
{
	int count = 0;
	for (const node_t *pNode = m_pHead; pNode; pNode = pNode->m_pNext)
		++count;
	return count;
}

bool CEntityHandleList::Has(const CBaseEntity *pEntity) const
{
	for (const node_t *pNode = m_pHead; pNode; pNode = pNode->m_pNext)
		if (pNode->m_hEntity.Get() == pEntity)
			return true;
	return false;
}
