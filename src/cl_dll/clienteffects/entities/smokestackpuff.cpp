/*
 * Computes a smoke stack puff's opacity from its age and its colour from its lights. Both
 * functions depend on their arguments alone, apart from the shared sine table.
 */
#include "cl_dll/clienteffects/entities/smokestackpuff.h"

#include "cl_dll/clienteffects/particles/litparticlelighting.h"
#include "ostrum1/mathlib/gammatables.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int SMOKESTACK_SINE_SIZE = 256;
// Reading the sine table this many entries back gives minus the cosine.
constexpr int SMOKESTACK_SINE_QUARTER_TURN = SMOKESTACK_SINE_SIZE / 4;
} // namespace

float SmokeStackPuffFade(float flLifeFraction)
{
	// The index may be negative; the mask below wraps it, so birth reads entry -64 as 192, the
	// sine's lowest point.
	const long index =
		std::lround(flLifeFraction * static_cast<float>(SMOKESTACK_SINE_SIZE)) - SMOKESTACK_SINE_QUARTER_TURN;
	const float flFade = (1.0f + SineTable[index & (SMOKESTACK_SINE_SIZE - 1)]) * 0.5f;
	// The fade is 1 at half life, so squaring starts without a jump; at 0.75 it turns 0.5 into
	// 0.25.
	return flLifeFraction > 0.5f ? flFade * flFade : flFade;
}

Vector SmokeStackPuffColour(const Vector &position, const Vector &baseColour, const ParticleDirectionalLight &ambient,
							const ParticleDirectionalLight &directional, bool bDirectionalLit)
{
	Vector colour = baseColour + ParticleLightContribution(ambient, position);
	if (bDirectionalLit)
		colour += ParticleLightContribution(directional, position);
	const float flLargest = std::max({colour.x, colour.y, colour.z});
	return flLargest > 1.0f ? colour * (255.0f / flLargest) : colour * 255.0f;
}
