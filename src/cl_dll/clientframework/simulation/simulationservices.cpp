/*
 * Gives the entity simulation plain functions over engine globals, console variables and the
 * physics system, so its code needs no null checks of its own for the clock or the trace service.
 * Nothing is cached here: each call reads the current value.
 */
#include "cl_dll/clientframework/simulation/simulationservices.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "dlls/entities/movement/movementconvars.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

int SimulationTickCount()
{
	return g_pFrameState ? g_pFrameState->m_nTickCount : 0;
}

float SimulationFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

float SimulationCurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

int SimulationTimeToTicks(float time)
{
	// Without a usable tick interval, 0.015 s stands in, which also avoids dividing by zero. At
	// that interval 0.1 s gives 6.67, plus 0.5 is 7.17, cut to 7 ticks.
	const float interval = g_pFrameState && g_pFrameState->m_flIntervalPerTick > 0.0f ? g_pFrameState->m_flIntervalPerTick : 0.015f;
	return static_cast<int>(time / interval + 0.5f);
}

float SimulationGravity()
{
	return sv_gravity.GetFloat();
}

float SimulationMaxVelocity()
{
	return sv_maxvelocity.GetFloat();
}

int SimulationPointContents(const Vector &point)
{
	return g_pEngineTrace ? g_pEngineTrace->GetPointContents(point) : 0;
}

IQPhysicsSurfaceProps *SimulationSurfaceProps()
{
	return ClientPhysicsSystem().GetSurfaceProps();
}

const char *SimulationClassName(C_BaseEntity *pEntity)
{
	return pEntity->m_pszClassnameText ? pEntity->m_pszClassnameText : pEntity->GetClientClassName();
}
