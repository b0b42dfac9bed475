#include "cl_dll/clienteffects/entities/trailpuffemitter.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float PUFF_ROLL_DRAG = 8.0f;
constexpr float PUFF_MIN_ROLL_RATE = 0.5f;
} // namespace

float CTrailPuffEmitter::UpdateAlpha(const SimpleParticle *pParticle)
{
	const double flPhase = pParticle->m_flAge / pParticle->m_flDieTime * std::numbers::pi;
	return static_cast<float>(std::sin(flPhase) * pParticle->m_ucStartAlpha / 255.0);
}

float CTrailPuffEmitter::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	pParticle->m_flRoll += pParticle->m_flRollRate * flTimeDelta;
	pParticle->m_flRollRate *= 1.0f - PUFF_ROLL_DRAG * flTimeDelta;
	if (std::fabs(pParticle->m_flRollRate) < PUFF_MIN_ROLL_RATE)
		pParticle->m_flRollRate = pParticle->m_flRollRate > 0.0f ? PUFF_MIN_ROLL_RATE : -PUFF_MIN_ROLL_RATE;
	return pParticle->m_flRoll;
}
