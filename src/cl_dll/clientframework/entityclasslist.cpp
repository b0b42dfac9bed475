/*
 * Links every class list into one chain at construction and unlinks it at destruction, so one call
 * can reach them all.
 */
#include "cl_dll/clientframework/entityclasslist.h"

namespace
{
// The function-local static is ready at first use, whatever order the lists are constructed in.
C_BaseEntityClassList *&FirstClassList()
{
	static C_BaseEntityClassList *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

C_BaseEntityClassList::C_BaseEntityClassList() : m_pNextClassList(FirstClassList())
{
	FirstClassList() = this;
}

C_BaseEntityClassList::~C_BaseEntityClassList()
{
	for (C_BaseEntityClassList **ppLink = &FirstClassList(); *ppLink; ppLink = &(*ppLink)->m_pNextClassList)
	{
		if (*ppLink == this)
		{
			*ppLink = m_pNextClassList;
			break;
		}
	}
}

void C_BaseEntityClassList::LevelShutdownAll()
{
	for (C_BaseEntityClassList *pList = FirstClassList(); pList; pList = pList->m_pNextClassList)
		pList->LevelShutdown();
}
