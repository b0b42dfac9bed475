// C_PhysBox: the client's mirror of a brush entity moved by physics (network
// class "CPhysBox"). It casts a render-to-texture shadow whatever its model,
// unless it is drawn nowhere or casts no shadow.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_PhysBox : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_PhysBox, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_PhysBox"; }
	ShadowType_t ShadowCastType() override;

	// Received; the client does not use it.
	float m_mass = 0.0f;
};
