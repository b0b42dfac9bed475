#include "dlls/ai/ai_activityspace.h"

#include "game_shared/stringpool/stringindexregistry.h"

#include <memory>

namespace
{
std::unique_ptr<CStringIndexRegistry> g_pActivitySpace;
int g_nActivitySpaceCount = 0;
} // namespace

void AI_CreateActivitySpace()
{
	g_pActivitySpace = std::make_unique<CStringIndexRegistry>();
	g_pActivitySpace->Init();
	g_nActivitySpaceCount = 0;
}

void AI_DestroyActivitySpace()
{
	g_pActivitySpace.reset();
	g_nActivitySpaceCount = 0;
}

bool AI_ActivitySpaceExists()
{
	return g_pActivitySpace != nullptr;
}

void AI_AddActivitySpaceName(const char *pszName, int nActivity)
{
	if (!g_pActivitySpace || !pszName)
		return;
	// A name added again (a class setting up in a later schedule generation)
	// takes the new id instead of a second entry.
	if (g_pActivitySpace->Set(pszName, nActivity) != CStringIndexRegistry::INVALID_ENTRY)
		++g_nActivitySpaceCount;
}

int AI_ActivitySpaceId(const char *pszName)
{
	return g_pActivitySpace ? g_pActivitySpace->GetIndex(pszName) : -1;
}

const char *AI_ActivitySpaceName(int nActivity)
{
	return g_pActivitySpace ? g_pActivitySpace->GetStringForValue(nActivity) : "!!INVALID!!";
}

int AI_ActivitySpaceCount()
{
	return g_nActivitySpaceCount;
}
