// The client clock the local temporary entities live by: the frame state's
// current time and frame time, both 0 before the engine gives them.
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"

inline float TempEntCurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

inline float TempEntFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}
