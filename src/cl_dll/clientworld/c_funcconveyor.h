// C_FuncConveyor: the client's mirror of a conveyor (network class
// "CFuncConveyor"), holding the belt's speed its moving texture follows.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_FuncConveyor : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_FuncConveyor, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_FuncConveyor"; }
	// World units a second; the sign gives the direction.
	float GetConveyorSpeed() const { return m_flConveyorSpeed; }

	float m_flConveyorSpeed = 0.0f;
};
