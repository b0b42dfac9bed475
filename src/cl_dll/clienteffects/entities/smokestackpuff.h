// The puffs of a smoke stack: what each holds, how it fades in and out over
// its life, and the colour its base colour and lights give it.
#pragma once

#include "cl_dll/clienteffects/particles/iparticleeffect.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"

struct SmokeStackParticle : Particle
{
	Vector m_vecVelocity;
	Vector m_vecAcceleration;
	float m_flAge;
};
static_assert(sizeof(SmokeStackParticle) <= MAX_PARTICLE_SIZE);

// The opacity 0..1 of a puff that far (0..1) through its life, read from the
// sine table: (1 - cos 2 pi t) / 2, squared in the second half of its life, so
// that it is clear at birth and death and fades out faster than it came.
float SmokeStackPuffFade(float flLifeFraction);

// The colour on the byte scale of a puff at the position: the base colour
// (0..1) with the ambient light added, and the directional one unless the
// material lights the puffs itself; scaled down so that its largest part is
// 255 when that part is over 1, else taken as a fraction of 255.
Vector SmokeStackPuffColour(const Vector &position, const Vector &baseColour, const ParticleDirectionalLight &ambient,
							const ParticleDirectionalLight &directional, bool bDirectionalLit);
