// C_SmokeTrail: the client side of "env_smoketrail": smoke puffs left at a
// steady rate where the trail goes, spread along each frame's path and
// darkening to black as they age, until the server turns the trail off or its
// stop time comes.
#pragma once

#include "cl_dll/clienteffects/entities/c_pufftrail.h"

class C_SmokeTrail : public C_PuffTrail
{
public:
	CLASS_ALIASES(C_SmokeTrail, C_PuffTrail);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_SmokeTrail"; }
	void SetEmit(bool bEmit) { m_bEmit = bEmit; }
	// Puffs a second; the timer starts again with an interval of 1 / rate.
	void SetSpawnRate(float flRate);
	void Update(float flTimeDelta) override;

	float m_MinDirectedSpeed = 0.0f;
	float m_MaxDirectedSpeed = 0.0f;

protected:
	ParticleEffectPtr CreatePuffEmitter() override;

private:
	// Whether a stop time is set and has come.
	bool HasStopped() const;
	void EmitPuff(const Vector &position, const Vector &forward);
};

// The start colour with its brightness varied by flVariation (a share of its
// strongest channel), each channel held to 0..1, on the byte scale; a black
// colour stays black.
void SetSmokePuffColor(SimpleParticle &particle, const Vector &startColor, float flVariation);
