/*
 * Keeps one library-wide flag, false until set, behind a getter and setter.
 */
#include "cl_dll/clientframework/clientlevelstate.h"

namespace
{
bool g_bLevelInitialized = false;
} // namespace

bool IsClientLevelInitialized()
{
	return g_bLevelInitialized;
}

void SetClientLevelInitialized(bool bInitialized)
{
	g_bLevelInitialized = bInitialized;
}
