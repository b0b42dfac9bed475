#include "dlls/physics/impact/inflictorrestore.h"

#include "dlls/physics/impact/physicsimpactdamage.h"
#include "game_shared/physics/physicsgameflags.h"

namespace
{
// From this mass on an inflictor always gets its velocity back.
constexpr float RESTORE_FULL_MASS = 500.0f;
constexpr float RESTORE_FULL_RATIO = 10.0f;
constexpr float RESTORE_NONE_RATIO = 0.1f;
// The two slopes meet at 0.5 for equal masses: (1 - 0.1) x 0.5555556 = 0.5, and
// reach 1.0 at a ratio of 10: (10 - 1) x 0.055555556 + 0.5 = 1.0.
constexpr float RESTORE_LIGHT_SLOPE = 0.5555556f;
constexpr float RESTORE_HEAVY_SLOPE = 0.055555556f;
} // namespace

float PhysInflictorRestoreFraction(float inflictorMass, float largestDamagedMass, unsigned short inflictorGameFlags)
{
	if (inflictorMass >= RESTORE_FULL_MASS || (inflictorGameFlags & PHYSGAME_ANGULAR_DAMAGE))
		return 1.0f;
	const float ratio = inflictorMass / (largestDamagedMass > 0.0f ? largestDamagedMass : 1.0f);
	if (ratio > RESTORE_FULL_RATIO)
		return 1.0f;
	if (ratio < RESTORE_NONE_RATIO)
		return 0.0f;
	if (ratio < 1.0f)
		return (ratio - RESTORE_NONE_RATIO) * RESTORE_LIGHT_SLOPE;
	return (ratio - 1.0f) * RESTORE_HEAVY_SLOPE + 0.5f;
}
