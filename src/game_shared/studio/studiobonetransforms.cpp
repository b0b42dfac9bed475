/*
 * Answers questions about single bones straight from the model's bind pose and animation records,
 * without posing the skeleton. Studio_BoneToBoneTransform works from the bind matrices alone, and
 * the rigid checks tell callers whether those matrices suit it. Studio_SingleBoneTransform finds
 * the bone's record in the sequence's animation, samples it at one frame and falls back to a
 * default placement when there is nothing to sample.
 */
#include "game_shared/studio/studiobonetransforms.h"

#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiosequencebones.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/vector.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far a rigid transform's axes may stray from unit length and right angles
// (as squared lengths and dot products): far above a float's rounding, far
// below any real scale or shear.
constexpr float STUDIO_RIGID_TOLERANCE = 1e-3f;

bool IsStudioBoneInModel(const StudioHeader_t &model, int nBone)
{
	return nBone >= 0 && nBone < Studio_PoseBoneCount(model);
}

// The record of the model's bone in the animation's chain, null when the
// animation does not move it.
const StudioBoneAnim_t *FindStudioBoneRecord(const StudioHeader_t &model, int nAnim, int nBone)
{
	const StudioAnimation_t &anim = model.AnimationDesc(nAnim);
	const int nLinks = anim.Header().m_nBones;
	const StudioBoneAnim_t *pRecord = anim.AnimData();
	// The walk ends at the link count or the end marker, whichever comes first. Records carry the
	// animation's own bone numbers, hence the remap before comparing.
	for (int i = 0; pRecord && i < nLinks && pRecord->m_nBone != STUDIO_BONEANIM_CHAIN_END; ++i)
	{
		if (model.RemapAnimationBone(nAnim, pRecord->m_nBone) == nBone)
			return pRecord;
		pRecord = pRecord->Next();
	}
	return nullptr;
}
} // namespace

bool Studio_IsRigidTransform(const Matrix3x4 &m)
{
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 4; ++column)
		{
			// A NaN would pass the tolerance tests below, since comparing it with > gives false,
			// and the origin column is not looked at again.
			if (!std::isfinite(m[row][column]))
				return false;
		}
	}
	Vector axes[3];
	for (int i = 0; i < 3; ++i)
		GetMatrixColumn(m, i, axes[i]);
	for (int i = 0; i < 3; ++i)
	{
		// The squared length is compared: an axis of length 1.0004 gives about 1.0008 and passes,
		// one of 1.001 gives about 1.002 and fails.
		if (std::fabs(DotProduct(axes[i], axes[i]) - 1.0f) > STUDIO_RIGID_TOLERANCE)
			return false;
		for (int j = i + 1; j < 3; ++j)
		{
			if (std::fabs(DotProduct(axes[i], axes[j])) > STUDIO_RIGID_TOLERANCE)
				return false;
		}
	}
	// Mirrored axes pass the tests above but have a negative triple product: X, Y and -Z give -1.
	return DotProduct(CrossProduct(axes[0], axes[1]), axes[2]) > 0.0f;
}

bool Studio_BoneHasRigidBindPose(const StudioHeader_t &model, int nBone)
{
	return IsStudioBoneInModel(model, nBone) && Studio_IsRigidTransform(model.Bone(nBone).m_matPoseToBone);
}

void Studio_BoneToBoneTransform(const StudioHeader_t &model, int nInputBone, int nOutputBone, Matrix3x4 &out)
{
	if (!IsStudioBoneInModel(model, nInputBone) || !IsStudioBoneInModel(model, nOutputBone))
	{
		SetIdentityMatrix3x4(out);
		return;
	}
	Matrix3x4 inputToPose;
	// The inverse takes input bone space to pose space, and the output bone's matrix then takes
	// pose space to its own.
	InvertMatrix3x4(model.Bone(nInputBone).m_matPoseToBone, inputToPose);
	ConcatMatrices3x4(model.Bone(nOutputBone).m_matPoseToBone, inputToPose, out);
}

void Studio_SingleBoneTransform(const StudioHeader_t &model, int nSequence, int nFrame, int nBone, Matrix3x4 &out)
{
	if (nSequence < 0 || nSequence >= model.SequenceCount() || !IsStudioBoneInModel(model, nBone))
	{
		SetIdentityMatrix3x4(out);
		return;
	}
	const CStudioSequenceBones bones(model, nSequence);
	const int nAnim = model.RelativeAnimation(nSequence, bones.Sequence().Anim(0, 0));
	const StudioAnimation_t &anim = model.AnimationDesc(nAnim);
	const StudioBoneAnim_t *pRecord = FindStudioBoneRecord(model, nAnim, nBone);
	Quaternion q;
	Vector pos;
	if (pRecord && bones.Weight(nBone) > 0.0f)
	{
		// At least one frame keeps the clamp's upper bound from falling below 0. Frame 40 of a
		// 30-frame animation becomes 29.
		const int nFrames = std::max(anim.m_nFrames, 1);
		const int k = std::clamp(nFrame, 0, nFrames - 1);
		// The record is sampled against the bone of the animation's own header, numbered as the
		// record numbers it, not against the model's bone.
		const StudioBone_t &animBone = anim.Header().Bone(pRecord->m_nBone);
		q = Studio_SampleBoneRotation(k, 0.0f, nFrames, animBone, *pRecord);
		pos = Studio_SampleBonePosition(k, 0.0f, nFrames, animBone, *pRecord);
	}
	else if (anim.m_nFlags & STUDIO_ANIMATION_DELTA)
	{
		// An additive animation's default is no change, so the bone's rest placement must not be
		// used here.
		q = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
		pos.Init();
	}
	else
	{
		q = model.Bone(nBone).m_qRotation;
		pos = model.Bone(nBone).m_vecPosition;
	}
	QuaternionOriginToMatrix3x4(q, pos, out);
}
