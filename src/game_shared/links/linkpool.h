// CLinkPool: a named pool of a fixed number of link records that cannot grow,
// with the count of records in use. An exhausted pool answers null after its
// developer message.
#pragma once

#include "ostrum0/dbg.h"
#include "ostrum1/containers/mempool.h"

#include <new>

template <typename T> class CLinkPool
{
public:
	CLinkPool(int nLinks, const char *pszName, const char *pszExhausted)
		: m_Pool(sizeof(T), nLinks, PoolGrowNone, pszName), m_pszExhausted(pszExhausted)
	{
	}

	T *Alloc()
	{
		void *pBlock = m_Pool.Alloc();
		if (!pBlock)
		{
			DevMsg("%s", m_pszExhausted);
			return nullptr;
		}
		++m_nInUse;
		return new (pBlock) T();
	}
	void Free(T *pLink)
	{
		if (!pLink)
			return;
		--m_nInUse;
		pLink->~T();
		m_Pool.Free(pLink);
	}
	int InUse() const { return m_nInUse; }

private:
	CMemoryPool m_Pool;
	const char *m_pszExhausted;
	int m_nInUse = 0;
};
