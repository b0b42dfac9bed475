/*
 * Copies each new text through the base pool and files that copy in the hash index, so a repeated
 * text is answered without searching the ordered tree.
 */
#include "game_shared/stringpool/gamestringpool.h"

#include <string_view>

const char *CGameStringPool::Allocate(const char *pszText)
{
	if (!pszText || !*pszText)
		return nullptr;
	// A release through the base class leaves the index untouched, so its stale pointers must go
	// before Find could return one.
	if (Count() == 0)
		m_Index.Clear();
	const std::string_view text(pszText);
	const size_t hash = CFoldedTextSet::HashOf(text);
	if (const char *pszPooled = m_Index.Find(text, hash))
		return pszPooled;
	const char *pszCopy = Intern(pszText);
	if (pszCopy)
		m_Index.Insert(std::string_view(pszCopy, text.size()), hash);
	return pszCopy;
}

const char *CGameStringPool::Find(const char *pszText) const
{
	if (!pszText || !*pszText || Count() == 0)
		return nullptr;
	const std::string_view text(pszText);
	return m_Index.Find(text, CFoldedTextSet::HashOf(text));
}

void CGameStringPool::ReleaseAll()
{
	m_Index.Clear();
	CStringPool::ReleaseAll();
}

CGameStringPool g_GameStringPool;

IGameSystem *GetGameStringPoolSystem()
{
	return &g_GameStringPool;
}
