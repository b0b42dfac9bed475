// LitParticleLighting: the light a lit emitter's particles are shaded with on
// the processor: an ambient colour, a light always applied, and a published
// light that is handed to the particle manager when drawing starts and that
// the processor adds only when the material does not light itself.
#pragma once

#include "cl_dll/clienteffects/particles/particlemgr.h"

class IQMaterial;

// The colour a point light adds at the position: its colour x intensity over
// the squared distance, or x 1000 within a hundredth of a unit; nothing with
// intensity 0.
Vector ParticleLightContribution(const ParticleDirectionalLight &light, const Vector &position);

class LitParticleLighting
{
public:
	// Remembers the manager to publish into and reads the material's
	// "$USINGPIXELSHADER"; a null material does not light itself.
	void Init(CParticleMgr *pPublishTarget, IQMaterial *pMaterial);
	// Hands the published light to the manager, when there is one.
	void StartRender() const;
	// The base colour with the ambient and the lights added, unscaled.
	Vector LitColour(const Vector &position, const Vector &baseColour) const;

	Vector m_vecAmbient{0.0f, 0.0f, 0.0f};
	ParticleDirectionalLight m_LocalLight;
	ParticleDirectionalLight m_PublishedLight;
	bool m_bUsingPixelShader = false;

private:
	CParticleMgr *m_pPublishTarget = nullptr;
};
