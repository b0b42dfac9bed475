// CSplashParticle: droplets thrown up by a splash. They slow in the air, fall
// back under heavy gravity, keep spinning, and, once the emitter has a floor
// (the water's surface), fade as they sink into it and vanish below it.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

class CSplashParticle : public CSimpleEmitter
{
public:
	explicit CSplashParticle(const char *pszDebugName);
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	float UpdateAlpha(const SimpleParticle *pParticle) override;
	float UpdateRoll(SimpleParticle *pParticle, float flTimeDelta) override;
	void UpdateVelocity(SimpleParticle *pParticle, float flTimeDelta) override;

	// The height the droplets sink below and vanish at.
	void SetFloor(float flHeight);

private:
	float m_flFloorHeight = 0.0f;
	bool m_bUseFloor = false;
	// The air drag factor of the last frame time asked for.
	float m_flDragTimeDelta = -1.0f;
	float m_flDrag = 1.0f;
};
