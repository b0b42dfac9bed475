/*
 * Both ends can be drawn, so the scaled value can be exactly 0 or 1.
 */
#include "cl_dll/clienteffects/entities/particleentityrand.h"

#include "qstdlib/random.h"

int ParticleEntityRand()
{
	return RandomInt(0, PARTICLE_ENTITY_RAND_MAX);
}

float ParticleEntityRand01()
{
	return static_cast<float>(ParticleEntityRand()) / static_cast<float>(PARTICLE_ENTITY_RAND_MAX);
}
