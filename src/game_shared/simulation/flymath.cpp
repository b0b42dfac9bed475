#include "game_shared/simulation/flymath.h"

#include "interfaces/contents.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

namespace
{
// Components strictly between these become 0 after a clip.
constexpr float STOP_EPSILON = 0.1f;
constexpr float MAX_ELASTICITY = 0.9f;
// The speed a current adds per water level, in units/s.
constexpr float CURRENT_SPEED = 50.0f;
constexpr int MASK_CURRENT = CONTENTS_CURRENT_0 | CONTENTS_CURRENT_90 | CONTENTS_CURRENT_180 | CONTENTS_CURRENT_270 |
							 CONTENTS_CURRENT_UP | CONTENTS_CURRENT_DOWN;

// Repairs an infinite or NaN component to 0, saying so; true when it did.
bool RepairComponent(float &value, const char *pszFormat, const char *pszClassName)
{
	if (std::isfinite(value))
		return false;
	Msg(pszFormat, pszClassName);
	value = 0.0f;
	return true;
}

// A component above the cap takes the cap, one below minus the cap takes that,
// tested in this order as the player movement does; a cap that is negative
// (or no number) then still gives each component one defined value.
float CappedComponent(float value, float maxVelocity)
{
	if (value > maxVelocity)
		return maxVelocity;
	if (value < -maxVelocity)
		return -maxVelocity;
	return value;
}
} // namespace

bool RepairVelocity(Vector &velocity, Vector &origin, float maxVelocity, const char *pszClassName)
{
	bool changed = false;
	for (int axis = 0; axis < 3; ++axis)
	{
		changed |= RepairComponent(velocity[axis], "Got a NaN velocity on %s\n", pszClassName);
		changed |= RepairComponent(origin[axis], "Got a NaN origin on %s\n", pszClassName);
		const float clamped = CappedComponent(velocity[axis], maxVelocity);
		if (clamped != velocity[axis])
		{
			velocity[axis] = clamped;
			changed = true;
		}
	}
	return changed;
}

int ClipVelocityToPlane(const Vector &in, const Vector &normal, Vector &out, float overbounce)
{
	int blocked = 0;
	if (normal.z > 0.0f)
		blocked |= CLIP_BLOCKED_FLOOR;
	if (normal.z == 0.0f)
		blocked |= CLIP_BLOCKED_WALL;
	const float backoff = DotProduct(in, normal) * overbounce;
	for (int axis = 0; axis < 3; ++axis)
	{
		out[axis] = in[axis] - normal[axis] * backoff;
		if (out[axis] > -STOP_EPSILON && out[axis] < STOP_EPSILON)
			out[axis] = 0.0f;
	}
	return blocked;
}

float BounceElasticity(float entityElasticity, float surfaceElasticity, float minElasticity)
{
	minElasticity = std::min(minElasticity, MAX_ELASTICITY);
	return std::clamp(entityElasticity * surfaceElasticity, minElasticity, MAX_ELASTICITY);
}

Vector WaterCurrentPush(int waterType, int waterLevel)
{
	if (!(waterType & MASK_LIQUID) || !(waterType & MASK_CURRENT))
		return Vector(0, 0, 0);
	const int contents = waterType;
	Vector direction(0, 0, 0);
	if (contents & CONTENTS_CURRENT_0)
		direction.x += 1.0f;
	if (contents & CONTENTS_CURRENT_180)
		direction.x -= 1.0f;
	if (contents & CONTENTS_CURRENT_90)
		direction.y += 1.0f;
	if (contents & CONTENTS_CURRENT_270)
		direction.y -= 1.0f;
	if (contents & CONTENTS_CURRENT_UP)
		direction.z += 1.0f;
	if (contents & CONTENTS_CURRENT_DOWN)
		direction.z -= 1.0f;
	return direction * (CURRENT_SPEED * waterLevel);
}
