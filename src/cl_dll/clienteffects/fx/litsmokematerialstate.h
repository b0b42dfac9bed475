// CLitSmokeMaterialState: what a lit smoke effect keeps about its material and
// the light it hands the particle manager: whether the material lights the
// puffs itself, the light its owner fills in, and the frame it last handed it.
#pragma once

#include "cl_dll/clienteffects/particles/particlemgr.h"

class IQMaterial;

class CLitSmokeMaterialState
{
public:
	// Keeps the manager to hand the light to; the material lights the puffs
	// itself when it has a "$USINGPIXELSHADER" that is not 0 (a null material
	// does not).
	void Init(CParticleMgr *pTarget, IQMaterial *pMaterial);
	// Hands the light to the manager, when there is one, and stamps the frame.
	void Update();

	// The frame count of the last update; -1 before the first.
	int m_nFrameStamp = -1;
	CParticleMgr *m_pTarget = nullptr;
	// Filled in by the owner.
	ParticleDirectionalLight m_Light;
	bool m_bUsingPixelShader = false;
};
