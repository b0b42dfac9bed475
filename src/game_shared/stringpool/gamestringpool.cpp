#include "game_shared/stringpool/gamestringpool.h"

const char *CGameStringPool::Allocate(const char *pszText)
{
	if (!pszText || !*pszText)
		return nullptr;
	return Intern(pszText);
}

const char *CGameStringPool::Find(const char *pszText) const
{
	if (!pszText || !*pszText)
		return nullptr;
	return Lookup(pszText);
}

CGameStringPool g_GameStringPool;

IGameSystem *GetGameStringPoolSystem()
{
	return &g_GameStringPool;
}
