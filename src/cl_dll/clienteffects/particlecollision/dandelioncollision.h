// CDandelionCollision: the move of a dandelion seed, carried by a slowly
// changing, gusting wind that blows stronger higher up, sinking under its
// gravity and bouncing weakly off what it meets. The gust clock and the
// greatest seed height are shared by every dandelion field of the client.
#pragma once

#include "cl_dll/clienteffects/particlecollision/particlecollision.h"

class CDandelionCollision final : public CParticleCollision
{
public:
	CDandelionCollision();

	// Drifts both winds a little, adds a gust when one is due, keeps them
	// within the greatest wind speed and advances the gust clock by dt. Once
	// per simulation of the field.
	void UpdateWind(float dt);
	// The wind between the low and the high wind by the seed's height among
	// all seeds, scaled by a random factor, pushes the seed; it then falls and
	// traces the step against solid content. On a hit it stops just short and
	// comes back with a tenth of its reflected speed (true), the spin set to 0.
	bool MoveParticle(Vector &position, Vector &velocity, float *pAngularSpeed, float dt,
					  traceresult_t &trace) override;

	int m_nMaxWindSpeed = 50;
	int m_nGustMin = -10;
	int m_nGustMax = 10;
	// On the gust clock.
	float m_flNextGustTime = 0.0f;
	// The wind the last move used.
	Vector m_vecCurrentWind;
	Vector m_vecWindLow;
	Vector m_vecWindHigh;

	// Starts at 0 and is never reset.
	static float s_flGustClock;
	static float s_flGreatestSeedHeight;
};
