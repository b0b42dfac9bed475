// C_TEGaussExplosion: the receiver of an energy shot's burst where it hit; its
// arrival plays the spark burst at the origin along the direction.
#pragma once

#include "cl_dll/clienteffects/tempents/c_teparticlesystem.h"
#include "ostrum1/mathlib/vector.h"

class C_TEGaussExplosion final : public C_TEParticleSystem
{
public:
	const char *GetClientClassName() override { return "C_TEGaussExplosion"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	// Carried to the burst, which plays the same for every type.
	int m_nType = 0;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
};

// The single receiver.
C_TEGaussExplosion &TEGaussExplosionReceiver();
