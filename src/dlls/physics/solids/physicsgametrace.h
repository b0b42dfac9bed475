// CPhysicsGameTrace: the server's traces handed to the physics library for the
// rays it casts on the game's behalf (a vehicle's wheels).
#pragma once

#include "interfaces/iqphysicsgametrace.h"

class CPhysicsGameTrace final : public IPhysicsGameTrace
{
public:
	// Solids, windows, grates, movable and creature contents (0x200400B), collision group 0.
	void TraceRay(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace) override;
	// The same with slime and water (0x200403B).
	void TraceRayWithFluids(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace) override;
	// Whether the point's contents hold slime, water or a movable volume (0x4030).
	bool IsPointInFluid(const Vector &point) override;
};

CPhysicsGameTrace &PhysGameTrace();
