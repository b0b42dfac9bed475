/*
 * Hands out table positions to controller names in the order they first arrive, using a linear
 * search that ignores case. Names are never removed, so an index stays valid for the rest of the
 * run; clearing the values leaves the names alone.
 */
#include "cl_dll/animation/globalflexcontrollers.h"

#include "ostrum0/dbg.h"

#include <algorithm>
#include <string>
#include <strings.h>

namespace
{
std::string g_GlobalFlexControllerNames[MAX_GLOBAL_FLEX_CONTROLLERS];
int g_nGlobalFlexControllers = 0;
float g_GlobalFlexControllerValues[MAX_GLOBAL_FLEX_CONTROLLERS] = {};
} // namespace

int AddGlobalFlexController(const char *pszName)
{
	if (!pszName)
		return -1;
	for (int i = 0; i < g_nGlobalFlexControllers; ++i)
	{
		if (strcasecmp(g_GlobalFlexControllerNames[i].c_str(), pszName) == 0)
			return i;
	}
	if (g_nGlobalFlexControllers == MAX_GLOBAL_FLEX_CONTROLLERS)
	{
		static bool s_bWarned = false;
		if (!s_bWarned)
			Warning("Flex controller \"%s\" left out: the client knows %d flex controllers already\n", pszName,
					MAX_GLOBAL_FLEX_CONTROLLERS);
		s_bWarned = true;
		return -1;
	}
	g_GlobalFlexControllerNames[g_nGlobalFlexControllers] = pszName;
	// The count before the increment is the new name's index: the first name gets 0 and the 256th
	// gets 255, after which the table is full.
	return g_nGlobalFlexControllers++;
}

int GlobalFlexControllerCount()
{
	return g_nGlobalFlexControllers;
}

const char *GlobalFlexControllerName(int index)
{
	return index >= 0 && index < g_nGlobalFlexControllers ? g_GlobalFlexControllerNames[index].c_str() : nullptr;
}

float *GlobalFlexControllerValues()
{
	return g_GlobalFlexControllerValues;
}

void ClearGlobalFlexControllerValues()
{
	std::fill(std::begin(g_GlobalFlexControllerValues), std::end(g_GlobalFlexControllerValues), 0.0f);
}
