// The spin rule several particle kinds share: a particle turns by its roll
// rate, and the rate slows by a drag in proportion to the step but never
// below a smallest magnitude, keeping its sign.
#pragma once

#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include <cmath>

// Advances the particle's roll over the step and returns it; a smallest rate
// of 0 lets the spin die out.
inline float SpinWithDrag(SimpleParticle *pParticle, float flTimeDelta, float flDrag, float flMinRollRate)
{
	pParticle->m_flRoll += pParticle->m_flRollRate * flTimeDelta;
	pParticle->m_flRollRate *= 1.0f - flDrag * flTimeDelta;
	if (std::fabs(pParticle->m_flRollRate) < flMinRollRate)
		pParticle->m_flRollRate = pParticle->m_flRollRate > 0.0f ? flMinRollRate : -flMinRollRate;
	return pParticle->m_flRoll;
}
