// Bone-to-world matrices from a local pose: every masked bone or one bone's
// chain, on demand with a set of computed bones, and the two kinds of
// procedural bones.
#pragma once

#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

// Bit i for bone i of the bones computed so far.
struct StudioBoneSet_t
{
	std::uint32_t m_nBits[MAX_POSED_BONES / 32] = {};

	bool Has(int i) const { return m_nBits[i >> 5] & (1u << (i & 31)); }
	void Set(int i) { m_nBits[i >> 5] |= 1u << (i & 31); }
};

// nBone -1 builds every masked bone in order; another number builds that bone
// and its ancestors, root first (a number outside the bones reads as bone 0).
void Studio_BuildBoneMatrices(const StudioHeader_t &model, const QAngle &angles, const Vector &origin, const Vector *pos,
							  const Quaternion *q, int nBone, Matrix3x4 *boneToWorld, int nBoneMask);

void Studio_ComputeBoneChain(const StudioHeader_t &model, const Matrix3x4 &rootToWorld, const Vector *pos,
							 const Quaternion *q, int nBone, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed);
void Studio_ComputeBoneChain(const StudioHeader_t &model, const Matrix3x4 &rootToWorld, const Vector *pos,
							 const Quaternion *q, int nBone, Matrix3x4 *boneToWorld);

// True when the bone is procedural and of a known kind; its matrix is then set.
bool Studio_RunProceduralBone(const StudioHeader_t &model, int nBone, Matrix3x4 *boneToWorld);
