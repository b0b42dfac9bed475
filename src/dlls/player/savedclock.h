// CSavedClock: keeps the globals' current and frame times and puts them back
// when it goes, around code that runs a player's commands on its own clock.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"

class CSavedClock
{
public:
	CSavedClock() : m_flCurTime(g_pFrameState->m_flCurTime), m_flFrameTime(g_pFrameState->m_flFrameTime) {}
	~CSavedClock()
	{
		g_pFrameState->m_flCurTime = m_flCurTime;
		g_pFrameState->m_flFrameTime = m_flFrameTime;
	}
	CSavedClock(const CSavedClock &) = delete;
	CSavedClock &operator=(const CSavedClock &) = delete;

private:
	float m_flCurTime;
	float m_flFrameTime;
};
