/*
 * Scatters a shot about its aim by drawing points until one falls inside the unit circle, then
 * scaling that point by the spread along right and up. The bias is mapped onto the range of the
 * two convars. Its magnitude sets how far two draws are averaged, which gathers shots at the
 * centre, or at the rim when it is negative.
 */
#include "game_shared/bullets/shotspread.h"

#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

namespace
{
ConVar ai_shot_bias_min("ai_shot_bias_min", "-1.0", FCVAR_SHARED_VALUE);
ConVar ai_shot_bias_max("ai_shot_bias_max", "1.0", FCVAR_SHARED_VALUE);

// A negative bias pushes the value out towards the rim.
float TowardsRim(float value)
{
	// The sign is kept while the magnitude is mirrored: 0.2 becomes 0.8 and -0.2 becomes -0.8.
	return value >= 0.0f ? 1.0f - value : -1.0f - value;
}
} // namespace

Vector GetBiasedShotDirection(const Vector &forward, const Vector &right, const Vector &up, const Vector &spread, float bias)
{
	bias = std::clamp(bias, 0.0f, 1.0f);
	float shotBiasMin = ai_shot_bias_min.GetFloat();
	float shotBias = shotBiasMin + bias * (ai_shot_bias_max.GetFloat() - shotBiasMin);
	// Beyond -1..1 hardly a draw lands in the circle and the loop below would spin.
	shotBias = std::isfinite(shotBias) ? std::clamp(shotBias, -1.0f, 1.0f) : 0.0f;
	float flatness = std::fabs(shotBias) * 0.5f;
	float x, y;
	do
	{
		// Each pass takes four draws, even at zero flatness, so reordering or dropping one changes
		// the shot a given seed yields.
		float r1 = RandomFloat(-1.0f, 1.0f);
		float r2 = RandomFloat(-1.0f, 1.0f);
		float r3 = RandomFloat(-1.0f, 1.0f);
		float r4 = RandomFloat(-1.0f, 1.0f);
		x = r1 * flatness + r2 * (1.0f - flatness);
		y = r3 * flatness + r4 * (1.0f - flatness);
		if (shotBias < 0.0f)
		{
			x = TowardsRim(x);
			y = TowardsRim(y);
		}
	} while (x * x + y * y > 1.0f);
	return forward + right * (x * spread.x) + up * (y * spread.y);
}
