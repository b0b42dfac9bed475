// First forms of the animated entity's ragdoll operations: until client
// ragdolls exist no ragdoll is made and no ragdoll pose is kept.
#include "cl_dll/animation/c_baseanimating.h"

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
