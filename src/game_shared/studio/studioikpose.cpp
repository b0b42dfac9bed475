/*
 * Converts between world matrices and the position and rotation pairs of a pose. A chain's world
 * matrices are built from the local pose first, changed by the caller, then turned back into local
 * poses one bone at a time.
 */
#include "game_shared/studio/studioikpose.h"

#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/quaternionconversion.h"

Vector IKMatrixOrigin(const Matrix3x4 &m)
{
	return Vector(m[0][3], m[1][3], m[2][3]);
}

Matrix3x4 IKPoseMatrix(const Quaternion &q, const Vector &pos)
{
	Matrix3x4 m;
	QuaternionOriginToMatrix3x4(q, pos, m);
	return m;
}

void IKSplitMatrix(const Matrix3x4 &m, Quaternion &q, Vector &pos)
{
	Matrix3x4ToQuaternionOrigin(m, q, pos);
}

Quaternion IKInverse(const Quaternion &q)
{
	// The conjugate, which equals the inverse only for a unit quaternion.
	return Quaternion(-q.x, -q.y, -q.z, q.w);
}

void IKStoreLocalPose(const StudioHeader_t &model, int nBone, const Matrix3x4 *boneToWorld, const Matrix3x4 &rootToWorld,
					  Vector *pos, Quaternion *q)
{
	if (nBone < 0 || nBone >= Studio_PoseBoneCount(model))
		return;
	const int nParent = model.Bone(nBone).m_nParent;
	// A parent index that is not below the bone's own counts as no parent, and the bone is then
	// stored relative to the root.
	const Matrix3x4 &parent = (nParent >= 0 && nParent < nBone) ? boneToWorld[nParent] : rootToWorld;
	Matrix3x4 inverse;
	InvertMatrix3x4(parent, inverse);
	Matrix3x4 local;
	// World is parent times local, so local is the parent's inverse times world.
	ConcatMatrices3x4(inverse, boneToWorld[nBone], local);
	IKSplitMatrix(local, q[nBone], pos[nBone]);
}

void IKComputeChainMatrices(const StudioHeader_t &model, int nChain, const Matrix3x4 &rootToWorld, const Vector *pos,
							const Quaternion *q, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed)
{
	const StudioIKChain_t &chain = model.IKChain(nChain);
	for (int i = 0; i < STUDIO_IK_CHAIN_LINKS && i < chain.m_nLinks; ++i)
		Studio_ComputeBoneChain(model, rootToWorld, pos, q, chain.Link(i).m_nBone, boneToWorld, computed);
}
