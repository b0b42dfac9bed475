// The colour of the lit surface an impact hit: the light falling there, gamma
// corrected, times the colour of the material.
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum0/dbg.h"

#include <cmath>

namespace
{
// The gamma the light is corrected by before it tints the material.
constexpr float kSurfaceLightGamma = 0.45454544f;
// How far past its end the trace is pushed to reach into the surface.
constexpr float kSurfaceReach = 1.1f;

void SurfaceLight(const traceresult_t &trace, const Vector &end, Vector &lighting, Vector &colour)
{
	lighting.Init(1.0f, 1.0f, 1.0f);
	colour.Init(1.0f, 1.0f, 1.0f);
	C_BaseEntity *pEntity = TraceHitEntity(trace);
	if (pEntity && pEntity->IsWorld() && trace.m_nHitbox != 0)
	{
		if (g_pStaticPropMgr)
			g_pStaticPropMgr->GetStaticPropSurfaceLight(trace.m_nHitbox - 1, end, lighting, colour);
	}
	else if (pEntity && pEntity->IsWorld())
	{
		if (g_pEngineClient)
			g_pEngineClient->GetWorldSurfaceLight(trace.m_vecStartPos, end, lighting, colour);
	}
	else if (g_pModelInfo)
		g_pModelInfo->GetModelSurfaceLight(pEntity->GetModel(), end, lighting, colour);
}
} // namespace

void GetColorForSurface(const traceresult_t &trace, Vector &colour)
{
	if (!trace.m_pEntity)
	{
		Msg("Couldn't find surface in GetColorForSurface()\n");
		colour.Init(255.0f, 255.0f, 255.0f);
		return;
	}
	const Vector end = trace.m_vecStartPos + (trace.m_vecEndPos - trace.m_vecStartPos) * kSurfaceReach;
	Vector lighting;
	Vector material;
	SurfaceLight(trace, end, lighting, material);
	for (int i = 0; i < 3; ++i)
		colour[i] = std::pow(lighting[i], kSurfaceLightGamma) * material[i];
}
