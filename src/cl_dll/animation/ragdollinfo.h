// RagdollInfo_t: a ragdoll's pose kept when an entity leaves its ragdoll, so
// that its animation blends out of that pose instead of jumping.
#pragma once

#include "game_shared/studio/studiobone.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

struct RagdollInfo_t
{
	// A pose is kept and the animation still blends out of it.
	bool m_bActive = false;
	// When the pose was kept.
	float m_flSavedTime = 0.0f;
	// How many bones of the arrays below hold the pose.
	int m_nBoneCount = 0;
	// Each bone's position and rotation in its parent's space.
	Vector m_aSavedBonePosition[MAX_POSED_BONES];
	Quaternion m_aSavedBoneRotation[MAX_POSED_BONES];
};
