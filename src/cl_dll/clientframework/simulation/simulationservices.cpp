#include "cl_dll/clientframework/simulation/simulationservices.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
constexpr float DEFAULT_GRAVITY = 600.0f;
constexpr float DEFAULT_MAX_VELOCITY = 3500.0f;

IQPhysicsSurfaceProps *g_pSimulationSurfaceProps = nullptr;

// The world's variables belong to the movement code of the server's library;
// the client reads them from the console they share.
float ConsoleFloat(const char *pszName, float fallback)
{
	const ConVar *pVar = g_pCVar ? g_pCVar->FindVar(pszName) : nullptr;
	return pVar ? pVar->GetFloat() : fallback;
}
} // namespace

int SimulationTickCount()
{
	return gpGlobals ? gpGlobals->m_nTickCount : 0;
}

float SimulationFrameTime()
{
	return gpGlobals ? gpGlobals->m_flFrameTime : 0.0f;
}

float SimulationCurrentTime()
{
	return gpGlobals ? gpGlobals->m_flCurTime : 0.0f;
}

int SimulationTimeToTicks(float time)
{
	const float interval = gpGlobals && gpGlobals->m_flIntervalPerTick > 0.0f ? gpGlobals->m_flIntervalPerTick : 0.015f;
	return static_cast<int>(time / interval + 0.5f);
}

float SimulationGravity()
{
	return ConsoleFloat("sv_gravity", DEFAULT_GRAVITY);
}

float SimulationMaxVelocity()
{
	return ConsoleFloat("sv_maxvelocity", DEFAULT_MAX_VELOCITY);
}

int SimulationPointContents(const Vector &point)
{
	return g_pEngineTrace ? g_pEngineTrace->GetPointContents(point) : 0;
}

IQPhysicsSurfaceProps *SimulationSurfaceProps()
{
	return g_pSimulationSurfaceProps;
}

void SetSimulationSurfaceProps(IQPhysicsSurfaceProps *pSurfaceProps)
{
	g_pSimulationSurfaceProps = pSurfaceProps;
}

C_BaseEntity *TraceHitEntity(const traceresult_t &trace)
{
	return reinterpret_cast<C_BaseEntity *>(trace.m_pEntity);
}

bool IsStandableSurface(const C_BaseEntity *pEntity)
{
	const CCollisionProperty *pCollision = pEntity->CollisionProp();
	if (pCollision->IsSolidFlagSet(SOLIDFLAG_NOT_STANDABLE))
		return false;
	switch (pCollision->GetSolid())
	{
	case SOLIDTYPE_BRUSH:
	case SOLIDTYPE_BOX:
	case SOLIDTYPE_PHYSICS:
		return true;
	default:
		return false;
	}
}

const char *SimulationClassName(C_BaseEntity *pEntity)
{
	return pEntity->m_pszClassnameText ? pEntity->m_pszClassnameText : pEntity->GetClientClassName();
}
