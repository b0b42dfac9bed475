// The bullet-impact sound of the surface an impact hit, and the hook that may
// take impact sounds instead of their being played.
#include "cl_dll/clienteffects/fx/fximpacts.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/iqphysicssurfaceprops.h"

namespace
{
// Null at start, so impact sounds are played until SetImpactSoundHook installs a receiver.
ImpactSoundHook g_pfnImpactSoundHook = nullptr;

// A trace that began or stayed inside solid counts as a hit even when its fraction is still 1.
bool TraceHitSomething(const traceresult_t &trace)
{
	return trace.m_flFraction < 1.0f || trace.m_bAllSolid || trace.m_bStartSolid;
}

// When the trace hit the named entity itself, the caller's surface wins over the trace's, unless
// it is 0; then the trace's own surface is used.
int ImpactSurface(C_BaseEntity *pEntity, const traceresult_t &trace, int surfaceProp)
{
	if (!TraceHitSomething(trace))
		return surfaceProp;
	if (pEntity && TraceHitEntity(trace) == pEntity && surfaceProp != 0)
		return surfaceProp;
	return trace.m_nSurfaceProps;
}
} // namespace

void PlayBulletImpactSound(C_BaseEntity *pEntity, const traceresult_t &trace, const Vector &hitPosition,
						   int surfaceProp)
{
	IQPhysicsSurfaceProps *pSurfaces = SimulationSurfaceProps();
	if (!pSurfaces)
		return;
	const surfaceprops_t *pSurface = pSurfaces->GetSurfaceData(ImpactSurface(pEntity, trace, surfaceProp));
	if (!pSurface || pSurface->m_nBulletImpactSound == 0)
		return;
	const char *pszSound = pSurfaces->GetString(pSurface->m_nBulletImpactSound);
	if (!pszSound)
		return;
	// Only the fraction decides here, so a trace stuck in solid at fraction 1 takes its surface
	// from the trace but its position from hitPosition.
	const Vector position = trace.m_flFraction < 1.0f ? trace.m_vecEndPos : hitPosition;
	if (g_pfnImpactSoundHook)
	{
		// Reached only after the surface lookups, so the hook never hears of a surface without an
		// impact sound.
		g_pfnImpactSoundHook(pszSound, position);
		return;
	}
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, 0, pszSound, &position, 0.0f);
}

void SetImpactSoundHook(ImpactSoundHook hook)
{
	g_pfnImpactSoundHook = hook;
}
