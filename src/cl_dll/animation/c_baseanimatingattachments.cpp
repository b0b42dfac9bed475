// The client animated entity's attachments: world frames computed whenever the
// bones that carry attachments are built, numbered from 1, and read back in
// the world or relative to the entity.
#include "cl_dll/animation/c_baseanimating.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/animation/attachmentframes.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "ostrum0/vprof.h"

// Keeps world-space attachment frames in step with the bones and hands them out by number. A query
// goes through CalcAttachments to SetupBones, which calls BuildAttachments when the attachment
// bones are newly built, and the stored poses are then read back. Within one bone counter period,
// later queries reuse those poses.
bool C_BaseAnimating::CalcAttachments()
{
	PROFILE_SCOPE("C_BaseAnimating::CalcAttachments");
	// A null buffer asks for the cached bones alone, so the size of -1 is not looked at.
	return SetupBones(nullptr, -1, BONE_NEEDED_FOR_ATTACHMENT, g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f);
}

void C_BaseAnimating::BuildAttachments()
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	for (int i = 0; i < pStudioHdr->AttachmentCount(); ++i)
	{
		const int bone = pStudioHdr->AttachmentBone(i);
		// An attachment on a bone outside the cache keeps its previous pose.
		if (bone < 0 || bone >= static_cast<int>(m_CachedBones.size()))
			continue;
		Matrix3x4 world;
		Studio_AttachmentToWorld(pStudioHdr->AttachmentDesc(i), m_CachedBones[bone], world);
		Vector origin;
		QAngle angles;
		FrameOriginAngles(world, origin, angles);
		// The hook may change both values, so it runs before they are stored. It gets the index
		// from 0, StoreAttachment the number from 1.
		RestoreViewModelAttachment(i, origin, angles);
		StoreAttachment(i + 1, origin, angles);
	}
}

bool C_BaseAnimating::StoreAttachment(int attachment, const Vector &origin, const QAngle &angles)
{
	if (attachment < 1 || attachment > static_cast<int>(m_AttachmentPoses.size()))
		return false;
	m_AttachmentPoses[attachment - 1] = {origin, angles};
	return true;
}

bool C_BaseAnimating::GetAttachmentMatrix(int attachment, Matrix3x4 &out)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	// The number is checked before CalcAttachments, so a bad one costs no bone setup. The array
	// size is checked after it, because the setup may resize the array.
	if (!pStudioHdr || attachment < 1 || attachment > pStudioHdr->AttachmentCount() || !CalcAttachments() ||
		attachment > static_cast<int>(m_AttachmentPoses.size()))
		return false;
	const AttachmentPose_t &pose = m_AttachmentPoses[attachment - 1];
	AnglesOriginToMatrix3x4(pose.m_angAngles, pose.m_vecOrigin, out);
	return true;
}

bool C_BaseAnimating::GetAttachment(int number, Vector &origin, QAngle &angles)
{
	return AttachmentOriginAngles(*this, number, origin, angles);
}

bool C_BaseAnimating::GetAttachmentInEntitySpace(int attachment, Matrix3x4 &out)
{
	return AttachmentInEntitySpace(*this, attachment, out);
}

bool C_BaseAnimating::GetAttachmentInEntitySpace(int attachment, Vector &origin, QAngle &angles)
{
	return AttachmentOriginAnglesInEntitySpace(*this, attachment, origin, angles);
}
