/*
 * Wraps the shared game string pool's text pointers as string_t, so a handle is good only until
 * GameStringPool_LevelShutdown.
 */
#include "dlls/entities/datadesc/gamestringpool.h"

string_t AllocPooledString(const char *pszText)
{
	return POOLED_STRING(g_GameStringPool.Allocate(pszText));
}

string_t FindPooledString(const char *pszText)
{
	return POOLED_STRING(g_GameStringPool.Find(pszText));
}

void GameStringPool_LevelShutdown()
{
	g_GameStringPool.ReleaseAll();
}

int GameStringPool_Count()
{
	return g_GameStringPool.Count();
}
