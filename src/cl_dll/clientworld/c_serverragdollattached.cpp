// The attached server ragdoll's network class "CRagdollPropAttached" with its
// receive table "DT_Ragdoll_Attached", and its bones hung from the parent's.
#include "cl_dll/clientworld/c_serverragdollattached.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace
{
// Seconds over which the correction fades once the parent is gone.
constexpr float ATTACHED_OFFSET_FADE_TIME = 0.2f;

// Gives 0 without a frame state. The moment of losing the parent and the fade that follows are
// both measured on this clock.
float AttachedRagdollClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
} // namespace

// Silences GCC's warning about offsetof on a class that is not standard-layout, for this table
// only.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_Ragdoll_Attached, DT_Ragdoll)
	MakeRecvPropInt("m_boneIndexAttached", static_cast<int>(offsetof(C_ServerRagdollAttached, m_boneIndexAttached))),
	MakeRecvPropInt("m_ragdollAttachedObjectIndex",
					static_cast<int>(offsetof(C_ServerRagdollAttached, m_ragdollAttachedObjectIndex))),
	MakeRecvPropVector("m_attachmentPointBoneSpace",
					   static_cast<int>(offsetof(C_ServerRagdollAttached, m_attachmentPointBoneSpace))),
	MakeRecvPropVector("m_attachmentPointRagdollSpace",
					   static_cast<int>(offsetof(C_ServerRagdollAttached, m_attachmentPointRagdollSpace))),
RECEIVE_TABLE_END(DT_Ragdoll_Attached);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_ServerRagdollAttached, DT_Ragdoll_Attached, CRagdollPropAttached)

void C_ServerRagdollAttached::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	const bool bHasParent = GetMoveParent() != nullptr;
	// Only a change matters: losing the parent stamps the time, while gaining one just updates the
	// flag. Later updates without a parent therefore do not restart the fade.
	if (bHasParent == m_bHadParent)
		return;
	if (m_bHadParent)
		m_flParentLostTime = AttachedRagdollClientTime();
	m_bHadParent = bHasParent;
}

bool C_ServerRagdollAttached::SetupBones(Matrix3x4 *pBoneToWorld, int maxBones, int boneMask, float currentTime)
{
	const StudioHeader_t *pStudioHdr = GetMoveParent() ? GetStudioHeader() : nullptr;
	const int bone = ElementBone(m_ragdollAttachedObjectIndex);
	if (pStudioHdr && bone >= 0 && bone < pStudioHdr->m_nBones)
	{
		const unsigned int flags = static_cast<unsigned int>(pStudioHdr->Bone(bone).m_nFlags);
		// Adds the highest flag of the attached bone when the mask shares none with it: flags
		// 0x500 have a bit width of 11, which gives 1 << 10 = 0x400. Without it the bone would be
		// skipped and the correction measured from an old matrix. Flags of 0 are left out because
		// the shift would be by -1.
		if (flags && !(flags & static_cast<unsigned int>(boneMask)))
			boneMask |= static_cast<int>(1u << (std::bit_width(flags) - 1));
	}
	return BaseClass::SetupBones(pBoneToWorld, maxBones, boneMask, currentTime);
}

// With the parent lost at 10.0, the time 10.05 gives a fraction of 0.25 and so 75% of the stored
// correction; from 10.2 on it is zero.
Vector C_ServerRagdollAttached::AttachedOffsetAt(float now) const
{
	const float frac = std::clamp((now - m_flParentLostTime) / ATTACHED_OFFSET_FADE_TIME, 0.0f, 1.0f);
	return m_vecAttachedOffset * (1.0f - frac);
}

bool C_ServerRagdollAttached::ParentAttachmentPoint(float now, Vector &point)
{
	C_BaseEntity *pParent = GetMoveParent();
	C_BaseAnimating *pAnimated = pParent ? pParent->GetBaseAnimating() : nullptr;
	if (!pAnimated)
		return false;
	// No output array is passed: the call is made so that the parent's cached bones are current
	// for the copy below.
	pAnimated->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, now);
	Matrix3x4 bone;
	// Keeps the matrix defined even if the copy does not fill it.
	SetIdentityMatrix3x4(bone);
	pAnimated->CopyCachedBone(m_boneIndexAttached, bone);
	TransformPoint(m_attachmentPointBoneSpace, bone, point);
	return true;
}

// Finds the parent's point, lets the base class build the pose, then shifts the built bones. The
// base must come before the shift, since the attached element's point is read from its fresh
// matrix.
void C_ServerRagdollAttached::BuildTransformations(Vector *pos, Quaternion *q, const Matrix3x4 &parentTransform,
												   int boneMask, StudioBoneSet_t &computed)
{
	PROFILE_SCOPE_IN_GROUP("C_ServerRagdollAttached::SetupBones", "Client Animation");
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	const float now = AttachedRagdollClientTime();
	Vector offset = AttachedOffsetAt(now);
	Vector worldPoint(0.0f, 0.0f, 0.0f);
	const bool bParent = ParentAttachmentPoint(now, worldPoint);
	BaseClass::BuildTransformations(pos, q, parentTransform, boneMask, computed);
	const int attachedBone = ElementBone(m_ragdollAttachedObjectIndex);
	if (bParent && attachedBone >= 0 && attachedBone < static_cast<int>(m_CachedBones.size()))
	{
		Vector ragdollPoint;
		TransformPoint(m_attachmentPointRagdollSpace, m_CachedBones[static_cast<size_t>(attachedBone)], ragdollPoint);
		// A parent point of (10, 0, 50) and a ragdoll point of (8, 0, 53) give a shift of (2, 0,
		// -3).
		offset = worldPoint - ragdollPoint;
		SetAbsOrigin(worldPoint);
		// Stored unfaded, so that the fade starts from the last shift made with a parent.
		m_vecAttachedOffset = offset;
	}
	const int bones = std::min(pStudioHdr->m_nBones, static_cast<int>(m_CachedBones.size()));
	for (int i = 0; i < bones; ++i)
	{
		// Bones outside the mask were not rebuilt, and adding to them would pile up the shift with
		// every build.
		if (!(pStudioHdr->Bone(i).m_nFlags & boneMask))
			continue;
		Matrix3x4 &matrix = m_CachedBones[static_cast<size_t>(i)];
		// Only the translation column changes; the bones keep their rotation.
		for (int row = 0; row < 3; ++row)
			matrix[row][3] += offset[row];
	}
}
