// The random numbers the movie explosion and the particle fire draw: uniform
// integers 0..32767 from the platform's random stream, and such a draw scaled
// into 0..1.
#pragma once

constexpr int PARTICLE_ENTITY_RAND_MAX = 32767;

int ParticleEntityRand();
float ParticleEntityRand01();
