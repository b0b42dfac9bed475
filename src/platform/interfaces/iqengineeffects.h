// IQEngineEffects, "QEngineEffects001": the engine's dynamic lights, which
// client effects allocate by key for a while, and the decals it projects onto
// the brush models of entities.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QENGINEEFFECTS_INTERFACE_VERSION "QEngineEffects001"

struct modeldata_t;

class IQEngineEffects
{
public:
	// A light for the key (a key already lit gets its light back) at a point for
	// a radius and a number of seconds; its slot, or -1 when every slot is taken.
	virtual int AllocDynamicLight(int nKey, const Vector &origin, float flRadius, float flSeconds) = 0;
	// Puts out every dynamic light.
	virtual void ClearDynamicLights() = 0;
	// Projects a decal onto the brush model an entity draws at that placement,
	// centred at a world position.
	virtual void DecalShoot(int nDecalIndex, int nEntityIndex, const modeldata_t *pModel, const Vector &modelOrigin,
							const QAngle &modelAngles, const Vector &position) = 0;

protected:
	~IQEngineEffects() = default;
};
