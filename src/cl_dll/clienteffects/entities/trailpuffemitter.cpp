/*
 * Gives trail puffs a half-sine fade and hands their spin to SpinWithDrag with the limits set
 * here.
 */
#include "cl_dll/clienteffects/entities/trailpuffemitter.h"

#include "cl_dll/clienteffects/particles/particlespin.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float PUFF_ROLL_DRAG = 8.0f;
constexpr float PUFF_MIN_ROLL_RATE = 0.5f;
} // namespace

float CTrailPuffEmitter::UpdateAlpha(const SimpleParticle *pParticle)
{
	// A start alpha of 128 shows as about 0.5 halfway through the life and 0 at birth.
	const double flPhase = pParticle->m_flAge / pParticle->m_flDieTime * std::numbers::pi;
	return static_cast<float>(std::sin(flPhase) * pParticle->m_ucStartAlpha / 255.0);
}

float CTrailPuffEmitter::UpdateRoll(SimpleParticle *pParticle, float flTimeDelta)
{
	return SpinWithDrag(pParticle, flTimeDelta, PUFF_ROLL_DRAG, PUFF_MIN_ROLL_RATE);
}
