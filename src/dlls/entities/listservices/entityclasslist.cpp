/*
 * Chains the class lists together as they are constructed, newest first, and empties them all at
 * level shutdown.
 */
#include "dlls/entities/listservices/entityclasslist.h"

namespace
{
CBaseEntityClassList *&ClassListChainHead()
{
	// Being local to the function, the head is ready whichever global list is constructed first.
	static CBaseEntityClassList *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

CBaseEntityClassList::CBaseEntityClassList()
{
	m_pNextClassList = ClassListChainHead();
	ClassListChainHead() = this;
}

void EntityClassLists_LevelShutdownPostEntity()
{
	for (CBaseEntityClassList *pList = ClassListChainHead(); pList; pList = pList->m_pNextClassList)
		pList->LevelShutdownPostEntity();
}
