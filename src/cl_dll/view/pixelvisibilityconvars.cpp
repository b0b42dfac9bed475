/*
 * Defines the console variables that steer pixel visibility, the pool report command and the
 * holder of the proxy materials; r_drawpixelvisibility alone has a change callback, which passes
 * its new state on to the system.
 */
#include "cl_dll/view/pixelvisibilityconvars.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/pixelvisibilitysystem.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum0/dbg.h"

namespace
{
void PixelVisDrawProxiesChanged(ConVar *pVar, const char *)
{
	g_PixelVisibilitySystem.SetDrawProxiesVisible(pVar->GetBool());
}

void PrintPixelVisPools()
{
	const CPixelVisibilitySystem &system = g_PixelVisibilitySystem;
	Msg("Pixel vis system using %d sets total (%d in free list), %d queries total (%d in free list)\n",
		system.TotalSets(), system.FreeSets(), system.TotalQueries(), system.FreeQueries());
}

CClientEffectMaterials g_OcclusionProxyMaterials{"engine/occlusionproxy", "engine/occlusionproxy_countdraw"};

ConCommand pixelvis_debug("pixelvis_debug", &PrintPixelVisPools, "Dump debug info");
} // namespace

ConVar r_pixelvis_partial("r_pixelvis_partial", "1");
ConVar r_dopixelvisibility("r_dopixelvisibility", "1");
ConVar r_drawpixelvisibility("r_drawpixelvisibility", "0", FCVAR_NONE, "Show the occlusion proxies",
							 &PixelVisDrawProxiesChanged);

CClientEffect &PrecacheOcclusionProxy()
{
	// The holder has internal linkage, so other files reach it through this reference.
	return g_OcclusionProxyMaterials;
}

bool IsBuildingCubemaps()
{
	// Looked up afresh on each call, so a variable registered later is still found; a missing cvar
	// interface counts as not building.
	const ConVar *pVar = g_pCVar ? g_pCVar->FindVar("building_cubemaps") : nullptr;
	return pVar && pVar->GetInt() != 0;
}
