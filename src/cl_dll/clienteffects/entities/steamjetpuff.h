// One puff of a steam jet: where it is and goes, how it turns, how old it is
// and how long it lives, and its half-sizes at birth and death in units.
#pragma once

#include "cl_dll/clienteffects/particles/iparticleeffect.h"

struct SteamJetParticle : Particle
{
	Vector m_vecVelocity;
	float m_flRoll;
	// Added to the roll each second.
	float m_flRollDelta;
	float m_flAge;
	float m_flLifetime;
	unsigned char m_ucStartSize;
	unsigned char m_ucEndSize;
};
static_assert(sizeof(SteamJetParticle) <= MAX_PARTICLE_SIZE);
