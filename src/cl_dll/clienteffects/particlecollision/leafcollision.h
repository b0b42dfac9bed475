// CLeafCollision: the move of a falling leaf, which stops for good where it
// first touches a solid surface.
#pragma once

#include "cl_dll/clienteffects/particlecollision/particlecollision.h"

class CLeafCollision final : public CParticleCollision
{
public:
	// Falls under the gravity and traces the step against solid content; on a
	// hit it stops just short of the surface with velocity and spin 0. Never
	// bounces.
	bool MoveParticle(Vector &position, Vector &velocity, float *pAngularSpeed, float dt,
					  traceresult_t &trace) override;
};
