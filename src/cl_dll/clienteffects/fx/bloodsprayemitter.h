// CBloodSprayEmitter: gore and puffs of blood. They slow quickly in the air
// and sink slowly, unless flagged to keep their speed, and spin down.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

// The particle keeps its velocity.
constexpr unsigned char BLOOD_PARTICLE_FLAG_NO_DRAG = 0x02;

class CBloodSprayEmitter : public CSimpleEmitter
{
public:
	explicit CBloodSprayEmitter(const char *pszDebugName);
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	float UpdateRoll(SimpleParticle *pParticle, float flTimeDelta) override;
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;

private:
	// The air drag factor of the last frame time asked for.
	float m_flDragTimeDelta = -1.0f;
	float m_flDrag = 1.0f;
};
