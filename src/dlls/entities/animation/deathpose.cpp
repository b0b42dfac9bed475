/*
 * Turns a killing blow into a death activity and a frame. The blow's direction is reversed to
 * point back at its source and measured against the entity's forward and right axes, and the
 * larger share picks the side. The frame comes from a table by hit group and does not depend on
 * the side.
 */
#include "dlls/entities/animation/deathpose.h"

#include "dlls/entities/animation/baseanimating.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
// The death-pose frame of each hit group from 0 up; any other group takes frame 1.
constexpr int HITGROUP_FRAMES[] = {1, 1, 2, 2, 3, 4, 5, 6};

int FrameForHitGroup(int nHitGroup)
{
	constexpr int nGroups = static_cast<int>(sizeof(HITGROUP_FRAMES) / sizeof(HITGROUP_FRAMES[0]));
	return (nHitGroup >= 0 && nHitGroup < nGroups) ? HITGROUP_FRAMES[nHitGroup] : 1;
}
} // namespace

int DeathPoseActivityForDirection(CBaseAnimating *pEntity, const Vector &direction)
{
	if (!pEntity)
		return -1;
	Vector forward;
	Vector right;
	pEntity->GetVectors(&forward, &right, nullptr);
	Vector towards = -direction;
	VectorNormalize(towards);
	const float flForward = DotProduct(towards, forward);
	const float flRight = DotProduct(towards, right);
	// A tie goes to front or back. For an entity facing +x, a blow along (-1, 0, 0) gives towards
	// (1, 0, 0), so flForward is 1, flRight is 0 and the front is chosen.
	if (std::fabs(flRight) > std::fabs(flForward))
		return flRight < 0.0f ? ACT_DIE_LEFTSIDE : ACT_DIE_RIGHTSIDE;
	return flForward < 0.0f ? ACT_DIE_BACKSIDE : ACT_DIE_FRONTSIDE;
}

void SelectDeathPose(CBaseAnimating *pEntity, const StudioHeader_t *pStudioHdr, const Vector &direction, int nHitGroup,
					 int &nActivity, int &nFrame)
{
	nActivity = -1;
	nFrame = 0;
	if (!pEntity || !pStudioHdr)
		return;
	nActivity = DeathPoseActivityForDirection(pEntity, direction);
	nFrame = FrameForHitGroup(nHitGroup);
}
