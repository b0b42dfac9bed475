// CSimpleGlowEmitter: a simple emitter for flashes that should not shine
// through walls. At its first draw it asks whether its sort origin can be
// seen; seen, it draws and simulates as a simple emitter from then on. Unseen,
// it draws nothing and keeps asking for the first 0.1 s of its life; after
// that it gives up and drops its particles at the next simulation, as it does
// when no view drew it at all in that time.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/view/pixelvisibility.h"

class CSimpleGlowEmitter : public CSimpleEmitter
{
public:
	// Sorted at the origin; made now (the client's time).
	CSimpleGlowEmitter(const char *pszDebugName, const Vector &origin);
	// A new emitter, delete-when-done, held by the pointer returned.
	static ParticleEffectPtr Create(const char *pszDebugName, const Vector &origin);

	void SimulateParticles(ParticleSimulateIterator &iterator) override;
	void RenderParticles(ParticleRenderIterator &iterator) override;

	bool IsChecked() const { return m_bChecked; }
	bool IsVisible() const { return m_bVisible; }

private:
	// Asks once a draw until the answer is in.
	void CheckVisibility();

	float m_flCreationTime;
	PixelVisHandle m_hVisibility = 0;
	bool m_bChecked = false;
	bool m_bVisible = false;
};
