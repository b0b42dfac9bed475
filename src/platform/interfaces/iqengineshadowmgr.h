// IQEngineShadowMgr, "QEngineShadowMgr002": the engine's projected shadows,
// which the client's shadow manager creates per entity and moves each frame.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QENGINESHADOWMGR_INTERFACE_VERSION "QEngineShadowMgr002"

// A shadow of the engine; SHADOW_HANDLE_INVALID for none.
using ShadowHandle_t = unsigned short;
constexpr ShadowHandle_t SHADOW_HANDLE_INVALID = 0xFFFF;

class IQEngineShadowMgr
{
public:
	virtual ShadowHandle_t CreateShadow(int nFlags) = 0;
	virtual void DestroyShadow(ShadowHandle_t handle) = 0;
	// Where the shadow falls from, along which direction and how far.
	virtual void ProjectShadow(ShadowHandle_t handle, const Vector &origin, const Vector &direction,
							   float flMaxDistance) = 0;

protected:
	~IQEngineShadowMgr() = default;
};
