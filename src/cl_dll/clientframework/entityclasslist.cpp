#include "cl_dll/clientframework/entityclasslist.h"

namespace
{
C_BaseEntityClassList *&Head()
{
	static C_BaseEntityClassList *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

C_BaseEntityClassList::C_BaseEntityClassList() : m_pNextClassList(Head())
{
	Head() = this;
}

C_BaseEntityClassList::~C_BaseEntityClassList()
{
	for (C_BaseEntityClassList **ppLink = &Head(); *ppLink; ppLink = &(*ppLink)->m_pNextClassList)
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
	for (C_BaseEntityClassList *pList = Head(); pList; pList = pList->m_pNextClassList)
		pList->LevelShutdown();
}
