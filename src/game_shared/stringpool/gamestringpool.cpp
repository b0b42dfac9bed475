#include "game_shared/stringpool/gamestringpool.h"

const char *CGameStringPool::Allocate(const char *pszText)
{
	if (!pszText || !*pszText)
		return nullptr;
	if (const char *pszPooled = Find(pszText))
		return pszPooled;
	const char *pszCopy = m_Texts.Intern(pszText);
	if (pszCopy)
		m_Index.emplace(pszCopy);
	return pszCopy;
}

const char *CGameStringPool::Find(const char *pszText) const
{
	if (!pszText || !*pszText)
		return nullptr;
	const auto it = m_Index.find(std::string_view(pszText));
	return it == m_Index.end() ? nullptr : it->data();
}

void CGameStringPool::ReleaseAll()
{
	m_Index.clear();
	m_Texts.ReleaseAll();
}

CGameStringPool g_GameStringPool;

IGameSystem *GetGameStringPoolSystem()
{
	return &g_GameStringPool;
}
