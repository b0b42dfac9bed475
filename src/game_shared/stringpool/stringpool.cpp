#include "game_shared/stringpool/stringpool.h"

#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
// Room for 256 texts at first, doubled whenever it runs out: growing by a
// fixed step would copy the whole tree again every few texts, so filling a
// pool from a large level would cost the square of its size.
constexpr int POOL_INITIAL_NODES = 256;
constexpr int POOL_GROW_DOUBLING = 0;
} // namespace

CStringPool::CStringPool() : m_Texts(POOL_GROW_DOUBLING, POOL_INITIAL_NODES, CaseInsensitiveLess)
{
}

CStringPool::~CStringPool()
{
	ReleaseAll();
}

bool CStringPool::CaseInsensitiveLess(const char *const &pszA, const char *const &pszB)
{
	return Q_stricmp(pszA, pszB) < 0;
}

const char *CStringPool::Lookup(const char *pszText) const
{
	if (!pszText)
		return nullptr;
	const unsigned short i = m_Texts.Find(pszText);
	return i == TextTree_t::InvalidIndex() ? nullptr : m_Texts[i];
}

const char *CStringPool::Intern(const char *pszText)
{
	if (!pszText)
		return nullptr;
	if (const char *pszPooled = Lookup(pszText))
		return pszPooled;
	if (Count() >= MAX_TEXTS)
	{
		Warning("CStringPool: full at %d texts, \"%s\" is not pooled\n", MAX_TEXTS, pszText);
		return nullptr;
	}
	const size_t size = strlen(pszText) + 1;
	char *pszCopy = new char[size];
	memcpy(pszCopy, pszText, size);
	m_Texts.Insert(pszCopy);
	return pszCopy;
}

void CStringPool::ReleaseAll()
{
	for (unsigned short i = m_Texts.FirstInorder(); i != TextTree_t::InvalidIndex(); i = m_Texts.NextInorder(i))
		delete[] m_Texts[i];
	m_Texts.RemoveAll();
}
