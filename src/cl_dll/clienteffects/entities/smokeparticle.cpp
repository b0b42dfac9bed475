/*
 * Scales the base emitter's colour by the share of life left.
 */
#include "cl_dll/clienteffects/entities/smokeparticle.h"

Vector CSmokeParticle::UpdateColor(const SimpleParticle *pParticle)
{
	return CSimpleEmitter::UpdateColor(pParticle) * (1.0f - pParticle->m_flAge / pParticle->m_flDieTime);
}
