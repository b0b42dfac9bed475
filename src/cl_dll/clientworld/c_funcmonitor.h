// C_FuncMonitor: the client's mirror of "func_monitor" (network class
// "CFuncMonitor"), a brush that shows a camera's picture. It is always drawn.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_FuncMonitor : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_FuncMonitor, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_FuncMonitor"; }
	bool ShouldDraw() override { return true; }
};
