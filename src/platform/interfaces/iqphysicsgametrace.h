// IPhysicsGameTrace: the game's trace services, handed to the physics library
// for the rays it casts on the game's behalf (a vehicle's wheels).
#pragma once

#include "ostrum1/mathlib/vector.h"

struct raydesc_t;
struct traceresult_t;

// Distances in inches.
class IPhysicsGameTrace
{
public:
	// A ray against the game's solids, skipping the entity given (the vehicle).
	virtual void TraceRay(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace) = 0;
	// The same, stopping at fluids too.
	virtual void TraceRayWithFluids(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace) = 0;
	// Whether the point lies in a fluid.
	virtual bool IsPointInFluid(const Vector &point) = 0;

protected:
	~IPhysicsGameTrace() = default;
};

