/*
 * Reads the shared frame state afresh on each call, so callers need not keep a time themselves.
 */
#include "cl_dll/materials/framework/proxyclock.h"

#include "cl_dll/clientframework/clientengineservices.h"

float ProxyCurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float ProxyFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}
