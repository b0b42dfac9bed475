// The receiver of a dust puff: the particle system's origin with a size, a
// speed and a direction, played as a dust puff at once.
#pragma once

#include "cl_dll/clienteffects/tempents/c_teparticlesystem.h"

class C_TEDust final : public C_TEParticleSystem
{
public:
	const char *GetClientClassName() override { return "C_TEDust"; }
	ClientClassRegistration *GetClientClass() override;
	void Precache() override {}
	void PostDataUpdate(DataUpdateType_t updateType) override;

	float m_flSize = 0.0f;
	float m_flSpeed = 0.0f;
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
};

C_TEDust &TEDustReceiver();
