/*
 * Keeps a linked list of entries that add themselves on construction and unlink on destruction,
 * then runs their create and free functions over it, newest entry first.
 */
#include "cl_dll/clientframework/initializer.h"

namespace
{
CInitializer *&FirstInitializer()
{
	// Being function-local, the head is ready whichever file's static entries are constructed
	// first.
	static CInitializer *s_pHead = nullptr;
	return s_pHead;
}
} // namespace

CInitializer::CInitializer(void **pTarget, CreateFn create, FreeFn free)
	: m_pTarget(pTarget), m_pCreate(create), m_pFree(free), m_pNext(FirstInitializer())
{
	FirstInitializer() = this;
}

CInitializer::~CInitializer()
{
	// Walking the links rather than the entries lets the head be unlinked like any other.
	for (CInitializer **ppLink = &FirstInitializer(); *ppLink; ppLink = &(*ppLink)->m_pNext)
	{
		if (*ppLink == this)
		{
			*ppLink = m_pNext;
			break;
		}
	}
}

bool CInitializer::InitializeAllObjects()
{
	for (CInitializer *pEntry = FirstInitializer(); pEntry; pEntry = pEntry->m_pNext)
	{
		void *pObject = pEntry->m_pCreate ? pEntry->m_pCreate() : nullptr;
		pEntry->m_pCreated = pObject;
		if (pEntry->m_pTarget)
		{
			*pEntry->m_pTarget = pObject;
			if (!pObject)
			{
				// Entries not yet reached hold a null m_pCreated, so they are skipped.
				FreeAllObjects();
				return false;
			}
		}
	}
	return true;
}

void CInitializer::FreeAllObjects()
{
	for (CInitializer *pEntry = FirstInitializer(); pEntry; pEntry = pEntry->m_pNext)
	{
		if (pEntry->m_pCreated && pEntry->m_pFree)
			pEntry->m_pFree(pEntry->m_pCreated);
		pEntry->m_pCreated = nullptr;
		if (pEntry->m_pTarget)
			*pEntry->m_pTarget = nullptr;
	}
}
