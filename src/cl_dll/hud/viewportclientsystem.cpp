/*
 * Builds the one system object on the first call and shares it afterwards.
 */
#include "cl_dll/hud/viewportclientsystem.h"

CViewportClientSystem &ViewportClientSystem()
{
	static CViewportClientSystem s_System;
	return s_System;
}
