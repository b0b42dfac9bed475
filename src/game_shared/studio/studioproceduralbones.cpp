// The two kinds of procedural bones: one that follows a control bone's axis
// between six poses, and one that blends poses triggered by the control
// bone's rotation.
#include "game_shared/studio/studiobonematrices.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cmath>

namespace
{
// Weight sums up to this count as no trigger at all, which also keeps the shares from being
// divided by almost nothing.
constexpr float MIN_TRIGGER_SUM = 0.001f;

// Also turns away negative parent numbers, so a bone without a parent fails this test.
bool IsValidBone(const StudioHeader_t &model, int nBone)
{
	return nBone >= 0 && nBone < Studio_PoseBoneCount(model);
}

void SetFromParent(const Matrix3x4 &parent, const Quaternion &q, const Vector &pos, Matrix3x4 &out)
{
	Matrix3x4 local;
	QuaternionOriginToMatrix3x4(q, pos, local);
	ConcatMatrices3x4(parent, local, out);
}

// Weighs three of the six poses by how far the control bone's axis points along x, y and z in its
// parent's space. A bad bone or axis number leaves the matrix untouched.
void AxisInterpBone(const StudioHeader_t &model, int nBone, const StudioAxisInterp_t &data, Matrix3x4 *boneToWorld)
{
	const int nControl = data.m_nControlBone;
	const int nParent = model.Bone(nBone).m_nParent;
	if (!IsValidBone(model, nControl) || !IsValidBone(model, nParent) || data.m_nAxis < 0 || data.m_nAxis > 2)
		return;
	Vector control;
	GetMatrixColumn(boneToWorld[nControl], data.m_nAxis, control);
	const int nControlParent = model.Bone(nControl).m_nParent;
	if (IsValidBone(model, nControlParent))
	{
		// The axis is copied first because the rotation writes its result into control. A control
		// bone without a valid parent keeps its axis in world space.
		Vector world = control;
		InverseRotateVector(world, boneToWorld[nControlParent], control);
	}
	int side[3];
	for (int i = 0; i < 3; ++i)
	{
		// Poses are stored in pairs, positive side first: an axis of (0.6, -0.8, 0) picks poses 0,
		// 3 and 4, since zero counts as positive.
		side[i] = 2 * i + (control[i] >= 0.0f ? 0 : 1);
		control[i] = std::fabs(control[i]);
	}
	const float x = control.x;
	const float y = control.y;
	const float z = control.z;
	Quaternion q = data.m_qRotation[side[2]];
	Vector pos = data.m_vecPosition[side[2]];
	// With x and y both zero the z pose chosen above stands alone, and x / (x + y) would divide by
	// zero.
	if (x + y > 0.0f)
	{
		Quaternion xy;
		// Two slerps give each pose its share of the sum: for 0.6, 0.8 and 0, the x pose gets 0.6
		// / 1.4 = 0.43 and the y pose the rest. The position uses the same shares.
		QuaternionSlerp(data.m_qRotation[side[1]], data.m_qRotation[side[0]], x / (x + y), xy);
		QuaternionSlerp(xy, data.m_qRotation[side[2]], z / (x + y + z), q);
		pos = (data.m_vecPosition[side[0]] * x + data.m_vecPosition[side[1]] * y + data.m_vecPosition[side[2]] * z) *
			  (1.0f / (x + y + z));
	}
	SetFromParent(boneToWorld[nParent], q, pos, boneToWorld[nBone]);
}

// Compares the control bone's rotation, relative to its parent, with each trigger and blends the
// poses of those within tolerance. Without a valid control parent the matrix is left as it was.
void QuatInterpBone(const StudioHeader_t &model, int nBone, const StudioQuatInterp_t &data, Matrix3x4 *boneToWorld)
{
	const int nControl = data.m_nControlBone;
	const int nParent = model.Bone(nBone).m_nParent;
	if (!IsValidBone(model, nControl) || !IsValidBone(model, nParent) || data.m_nTriggers <= 0)
		return;
	const int nControlParent = model.Bone(nControl).m_nParent;
	if (!IsValidBone(model, nControlParent))
		return;
	Matrix3x4 parentInverse;
	Matrix3x4 controlLocal;
	InvertMatrix3x4(boneToWorld[nControlParent], parentInverse);
	ConcatMatrices3x4(parentInverse, boneToWorld[nControl], controlLocal);
	Quaternion r;
	Vector unused;
	Matrix3x4ToQuaternionOrigin(controlLocal, r, unused);

	float weights[32] = {};
	// The weight array has 32 places, so triggers past that number are ignored.
	const int nTriggers = std::min(data.m_nTriggers, 32);
	float flSum = 0.0f;
	for (int i = 0; i < nTriggers; ++i)
	{
		const StudioQuatInterpTrigger_t &trigger = data.Trigger(i);
		// The absolute value treats q and -q as the same rotation, and the clamp keeps rounding
		// from pushing acos outside its domain.
		const float d = std::clamp(std::fabs(QuaternionDot(trigger.m_qTrigger, r)), -1.0f, 1.0f);
		// Twice the arc cosine is the angle between the rotations, in radians. With an inverse
		// tolerance of 2, an angle of 0.25 weighs 0.5 and one of 0.5 or more weighs nothing.
		weights[i] = std::max(0.0f, 1.0f - 2.0f * std::acos(d) * trigger.m_flInverseTolerance);
		flSum += weights[i];
	}
	if (flSum <= MIN_TRIGGER_SUM)
	{
		// When no trigger is near enough, the first one's pose serves as the default.
		const StudioQuatInterpTrigger_t &first = data.Trigger(0);
		RadianAngles angles;
		QuaternionToRadianAngles(first.m_qRotation, angles);
		Matrix3x4 local;
		RadianAnglesOriginToMatrix3x4(angles, first.m_vecPosition, local);
		ConcatMatrices3x4(boneToWorld[nParent], local, boneToWorld[nBone]);
		return;
	}
	Quaternion q(0.0f, 0.0f, 0.0f, 0.0f);
	Vector pos(0.0f, 0.0f, 0.0f);
	for (int i = 0; i < nTriggers; ++i)
	{
		if (weights[i] == 0.0f)
			continue;
		const StudioQuatInterpTrigger_t &trigger = data.Trigger(i);
		const float s = weights[i] / flSum;
		pos += trigger.m_vecPosition * s;
		// The running sum is flipped to the trigger's side before adding, so opposite signs of
		// similar rotations do not cancel out.
		QuaternionAlign(trigger.m_qRotation, q, q);
		q = Quaternion(q.x + s * trigger.m_qRotation.x, q.y + s * trigger.m_qRotation.y, q.z + s * trigger.m_qRotation.z,
					   q.w + s * trigger.m_qRotation.w);
	}
	SetFromParent(boneToWorld[nParent], q, pos, boneToWorld[nBone]);
}
} // namespace

// The control bone, its parent and this bone's parent must already have their matrices in
// boneToWorld. True means the procedural type is known, even if bad bone numbers made its function
// leave the matrix alone.
bool Studio_RunProceduralBone(const StudioHeader_t &model, int nBone, Matrix3x4 *boneToWorld)
{
	if (!IsValidBone(model, nBone))
		return false;
	const StudioBone_t &bone = model.Bone(nBone);
	if (!(bone.m_nFlags & BONE_IS_PROCEDURAL) || !bone.ProceduralData())
		return false;
	switch (bone.m_nProceduralType)
	{
	case STUDIO_PROCEDURAL_AXIS_BLEND:
		AxisInterpBone(model, nBone, *static_cast<const StudioAxisInterp_t *>(bone.ProceduralData()), boneToWorld);
		return true;
	case STUDIO_PROCEDURAL_ROTATION_BLEND:
		QuatInterpBone(model, nBone, *static_cast<const StudioQuatInterp_t *>(bone.ProceduralData()), boneToWorld);
		return true;
	default:
		return false;
	}
}
