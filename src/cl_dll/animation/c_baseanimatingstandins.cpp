// First forms of the animated entity's operations that bone setup, drawing and
// ragdolls fill in: until then bones are not built, nothing is drawn through
// the studio path and no ragdoll is made.
#include "cl_dll/animation/c_baseanimating.h"

void C_BaseAnimating::BuildTransformations(Vector *, Quaternion *, const Matrix3x4 &, int, uint8_t *) {}

void C_BaseAnimating::ApplyBoneMatrixTransform(Matrix3x4 &) {}

void C_BaseAnimating::CalculateIKLocks(float) {}

int C_BaseAnimating::InternalDrawModel(int)
{
	return 0;
}

void C_BaseAnimating::StandardBlendingRules(Vector *, Quaternion *, float, int) {}

bool C_BaseAnimating::GetAttachmentMatrix(int attachment, Matrix3x4 &out)
{
	if (attachment < 1 || attachment > static_cast<int>(m_AttachmentPoses.size()) || !CalcAttachments())
		return false;
	const AttachmentPose_t &pose = m_AttachmentPoses[static_cast<size_t>(attachment - 1)];
	AnglesOriginToMatrix3x4(pose.m_angAngles, pose.m_vecOrigin, out);
	return true;
}

bool C_BaseAnimating::GetAttachment(int number, Vector &origin, QAngle &angles)
{
	Matrix3x4 transform;
	if (!GetAttachmentMatrix(number, transform))
	{
		origin = GetAbsOrigin();
		angles = GetAbsAngles();
		return false;
	}
	GetMatrixColumn(transform, 3, origin);
	Matrix3x4ToAngles(transform, angles);
	return true;
}

bool C_BaseAnimating::CalcAttachments()
{
	return GetStudioHeader() != nullptr;
}

C_BaseAnimating *C_BaseAnimating::CreateClientRagdoll(bool)
{
	m_bRagdollMade = true;
	return nullptr;
}

void C_BaseAnimating::StoreRagdollPose(int, const Matrix3x4 &, Matrix3x4 *) {}

bool C_BaseAnimating::LoadRagdollPose(Vector *, Quaternion *)
{
	return false;
}

bool C_BaseAnimating::SetupBonesAtTime(Matrix3x4 *, float)
{
	return false;
}

bool C_BaseAnimating::GetRagdollStartBones(Matrix3x4 *, float)
{
	return false;
}
