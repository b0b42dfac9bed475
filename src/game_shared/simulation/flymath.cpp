#include "game_shared/simulation/flymath.h"

#include "interfaces/contents.h"

#include <algorithm>

namespace
{
// Components strictly between these become 0 after a clip.
constexpr float STOP_EPSILON = 0.1f;
constexpr float MAX_ELASTICITY = 0.9f;
} // namespace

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

Vector WaterCurrentDirection(int contents)
{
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
	return direction;
}
