// IQEngineEffects, "QEngineEffects001": the engine's dynamic lights, which
// client effects allocate by key for a while.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QENGINEEFFECTS_INTERFACE_VERSION "QEngineEffects001"

class IQEngineEffects
{
public:
	// A light for the key (a key already lit gets its light back) at a point for
	// a radius and a number of seconds; its slot, or -1 when every slot is taken.
	virtual int AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) = 0;
	// Puts out every dynamic light.
	virtual void ClearDynamicLights() = 0;

protected:
	~IQEngineEffects() = default;
};
