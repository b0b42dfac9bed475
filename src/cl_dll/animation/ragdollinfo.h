// RagdollInfo_t: a ragdoll's pose kept when an entity leaves its ragdoll, so
// that its animation blends out of that pose instead of jumping.
#pragma once

#include "game_shared/studio/studiobone.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

struct RagdollInfo_t
{
	bool m_bActive = false;
	float m_flSavedTime = 0.0f;
	int m_nBoneCount = 0;
	Vector m_aSavedBonePosition[MAX_POSED_BONES];
	Quaternion m_aSavedBoneRotation[MAX_POSED_BONES];
};
