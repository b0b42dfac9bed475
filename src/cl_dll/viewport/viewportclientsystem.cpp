/*
 * Lays out the client mode when game systems start; without a mode, Init still succeeds.
 */
#include "cl_dll/viewport/viewportclientsystem.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"

bool CViewportClientSystem::Init()
{
	if (g_pClientMode)
		g_pClientMode->Layout();
	return true;
}

CViewportClientSystem &ViewportClientSystem()
{
	static CViewportClientSystem s_System;
	return s_System;
}
