/*
 * Scopes restore shared static state, so they must close in the reverse order of opening; a scope
 * closed out of turn would put back another one's values.
 */
#include "cl_dll/clientframework/interpolation/interpolationcontext.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/globalvars.h"

float g_flLastPacketTimestamp = 0.0f;

CInterpolationContext::CInterpolationContext()
	: m_bOldAllowExtrapolation(s_bAllowExtrapolation), m_flOldLastTimeStamp(s_flLastTimeStamp)
{
	s_bAllowExtrapolation = false;
}

CInterpolationContext::~CInterpolationContext()
{
	s_bAllowExtrapolation = m_bOldAllowExtrapolation;
	s_flLastTimeStamp = m_flOldLastTimeStamp;
}

float GetInterpolationClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
