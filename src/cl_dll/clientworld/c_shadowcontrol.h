// C_ShadowControl: the client's mirror of "shadow_control" (network class
// "CShadowControl"). It receives the light direction, colour and reach of all
// shadows and hands them to the shadow manager on every update; it draws
// nothing.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "ostrum1/mathlib/vector.h"

class C_ShadowControl : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_ShadowControl, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_ShadowControl"; }
	bool ShouldDraw() override { return false; }
	// Pushes all three values, whatever changed; the base entity's own
	// reaction to new data is not wanted here.
	void OnDataChanged(DataUpdateType_t updateType) override;

	Vector m_shadowDirection{0.0f, 0.0f, 0.0f};
	// Red, green, blue and an unused fourth byte, received as one integer.
	unsigned char m_shadowColor[4] = {0, 0, 0, 0};
	float m_flShadowMaxDist = 0.0f;
};
