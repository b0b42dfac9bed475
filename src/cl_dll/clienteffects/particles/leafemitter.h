// CLeafEmitter: falling leaves drawn as 3-D cards. They tumble down through
// the leaf collision instead of the 3-D emitter's own, stop for good where
// they first touch a surface and lie flat on it.
#pragma once

#include "cl_dll/clienteffects/particlecollision/leafcollision.h"
#include "cl_dll/clienteffects/particles/simple3demitter.h"

class CLeafEmitter final : public CSimple3DEmitter
{
public:
	using CSimple3DEmitter::CSimple3DEmitter;
	// A new emitter, delete-when-done, drawing in world space.
	static ParticleEffectPtr Create(const char *pszDebugName);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;

	CLeafCollision m_LeafCollision;
};
