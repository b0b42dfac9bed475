/*
 * Turns local bone rotations and positions into world matrices by concatenating each bone's local
 * matrix onto its parent's world matrix. Both ways of building end in BuildOne, which reads the
 * parent from the same array it writes to, so parents have to be done before their children.
 * Studio_BuildBoneMatrices works by mask, while Studio_ComputeBoneChain ignores masks and recurses
 * up to the nearest bone already computed.
 */
#include "game_shared/studio/studiobonematrices.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/quaternionconversion.h"

namespace
{
void LocalMatrix(const Quaternion &q, const Vector &pos, Matrix3x4 &out)
{
	QuaternionOriginToMatrix3x4(q, pos, out);
}

// The parent's world matrix, or the root transform for a root bone (or a
// parent that does not come before the bone).
const Matrix3x4 &ParentMatrix(const StudioBone_t &bone, int nBone, const Matrix3x4 &rootToWorld, const Matrix3x4 *boneToWorld)
{
	const int nParent = bone.m_nParent;
	// A parent numbered at or above the bone would not be built yet when bones go in order: bone 5
	// with parent 7 hangs from the root transform instead.
	return (nParent >= 0 && nParent < nBone) ? boneToWorld[nParent] : rootToWorld;
}

void BuildOne(const StudioHeader_t &model, int nBone, const Matrix3x4 &rootToWorld, const Vector *pos,
			  const Quaternion *q, Matrix3x4 *boneToWorld)
{
	Matrix3x4 local;
	LocalMatrix(q[nBone], pos[nBone], local);
	ConcatMatrices3x4(ParentMatrix(model.Bone(nBone), nBone, rootToWorld, boneToWorld), local, boneToWorld[nBone]);
}
} // namespace

void Studio_BuildBoneMatrices(const StudioHeader_t &model, const QAngle &angles, const Vector &origin, const Vector *pos,
							  const Quaternion *q, int nBone, Matrix3x4 *boneToWorld, int nBoneMask)
{
	const int nBones = Studio_PoseBoneCount(model);
	if (nBones == 0)
		return;
	Matrix3x4 rootToWorld;
	AnglesOriginToMatrix3x4(angles, origin, rootToWorld);
	if (nBone == -1)
	{
		for (int i = 0; i < nBones; ++i)
		{
			// A skipped bone is not written, yet a masked child still reads its slot, so the
			// caller must have a valid matrix there.
			if (model.Bone(i).m_nFlags & nBoneMask)
				BuildOne(model, i, rootToWorld, pos, q, boneToWorld);
		}
		return;
	}
	if (nBone < 0 || nBone >= nBones)
		nBone = 0;
	int chain[MAX_POSED_BONES];
	int nLinks = 0;
	// Collects from the bone up to its root, so bone 5 under 2 under 0 gives 5, 2, 0, and the loop
	// below builds 0, 2, 5. Stopping at a parent not below its child matches ParentMatrix and
	// rules out endless loops.
	for (int i = nBone; i >= 0 && i < nBones && nLinks < nBones; i = model.Bone(i).m_nParent)
	{
		chain[nLinks++] = i;
		if (model.Bone(i).m_nParent >= i)
			break;
	}
	while (nLinks-- > 0)
	{
		const int i = chain[nLinks];
		if (model.Bone(i).m_nFlags & nBoneMask)
			BuildOne(model, i, rootToWorld, pos, q, boneToWorld);
	}
}

void Studio_ComputeBoneChain(const StudioHeader_t &model, const Matrix3x4 &rootToWorld, const Vector *pos,
							 const Quaternion *q, int nBone, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed)
{
	if (nBone < 0 || nBone >= Studio_PoseBoneCount(model) || computed.Has(nBone))
		return;
	const int nParent = model.Bone(nBone).m_nParent;
	// Each step goes to a lower number, so the recursion ends. A bone already in the set is not
	// rebuilt, so its matrix must still be in boneToWorld.
	if (nParent >= 0 && nParent < nBone)
		Studio_ComputeBoneChain(model, rootToWorld, pos, q, nParent, boneToWorld, computed);
	BuildOne(model, nBone, rootToWorld, pos, q, boneToWorld);
	computed.Set(nBone);
}

void Studio_ComputeBoneChain(const StudioHeader_t &model, const Matrix3x4 &rootToWorld, const Vector *pos,
							 const Quaternion *q, int nBone, Matrix3x4 *boneToWorld)
{
	StudioBoneSet_t computed;
	Studio_ComputeBoneChain(model, rootToWorld, pos, q, nBone, boneToWorld, computed);
}
