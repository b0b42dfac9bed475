/*
 * Holds one shared pointer to the surface table, null until the host sets it.
 */
#include "engine/services/surfacetable.h"

namespace
{
IQPhysicsSurfaceProps *g_pEngineSurfaceTable = nullptr;
} // namespace

IQPhysicsSurfaceProps *EngineSurfaceTable()
{
	return g_pEngineSurfaceTable;
}

void SetEngineSurfaceTable(IQPhysicsSurfaceProps *pSurfaces)
{
	g_pEngineSurfaceTable = pSurfaces;
}
