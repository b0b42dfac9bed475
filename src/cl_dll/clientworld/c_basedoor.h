// C_BaseDoor: the client's mirror of a brush door (network class "CBaseDoor",
// also sent for rotating doors and water). It holds the wave height a water
// volume built on a door gives its surface.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_BaseDoor : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_BaseDoor, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_BaseDoor"; }

	float m_flWaveHeight = 0.0f;
};
