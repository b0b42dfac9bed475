// TraceCollide: a trace's line or box swept against a collision model placed in
// the world, piece by piece with Bullet's convex casts against the pieces' exact
// shapes, filling the trace in inches as the engine fills its traces.
#pragma once

#include "ostrum1/mathlib/tracerecords.h"

class CPhysCollide;

// The model is placed at the origin with the angles; a null model is missed.
void TraceCollide(const raydesc_t &ray, const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
				  traceresult_t &trace);
