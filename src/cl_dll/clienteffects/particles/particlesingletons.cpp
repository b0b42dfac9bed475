#include "cl_dll/clienteffects/particles/particlesingletons.h"

namespace
{
int g_nSingletonDraws[2] = {0, 0};
} // namespace

void DrawSingletons(bool bSkybox)
{
	++g_nSingletonDraws[bSkybox ? 1 : 0];
}

int SingletonDrawCount(bool bSkybox)
{
	return g_nSingletonDraws[bSkybox ? 1 : 0];
}
