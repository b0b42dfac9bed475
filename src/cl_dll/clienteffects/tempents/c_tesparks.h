// The receiver of a spark burst: the particle system's origin with a magnitude,
// a trail length and a direction, handed to the client effects object.
#pragma once

#include "cl_dll/clienteffects/tempents/c_teparticlesystem.h"

class C_TESparks final : public C_TEParticleSystem
{
public:
	const char *GetClientClassName() override { return "C_TESparks"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override {}
	void PostDataUpdate(DataUpdateType_t updateType) override;

	int m_nMagnitude = 0;
	int m_nTrailLength = 0;
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
};

// The direction may be null.
void PlaySparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection);
C_TESparks &TESparksReceiver();
