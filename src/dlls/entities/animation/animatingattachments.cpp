// The animated entity's attachments: named frames fixed to bones, numbered
// from 1 (0 is none), placed in the world from the bone cache.
#include "dlls/entities/animation/baseanimating.h"

#include "game_shared/animation/attachmentframes.h"
#include "game_shared/studio/studioattachment.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cstdio>

int CBaseAnimating::FindAttachment(const char *pszName)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || !pszName)
		return 0;
	// The model's index counts from 0, so index 2 is returned as attachment 3, and 0 stays free to
	// mean none.
	return Studio_AttachmentIndex(pStudioHdr, pszName) + 1;
}

// The caller must have checked that the attachment lies between 1 and the model's count; this
// takes 1 off without a test.
bool CBaseAnimating::AttachmentMatrix(const StudioHeader_t &model, int attachment, Matrix3x4 &out)
{
	const StudioAttachment_t &record = model.AttachmentDesc(attachment - 1);
	// Starts as the entity's transform because GetBoneToWorld leaves its output alone when the
	// bone index is out of range.
	Matrix3x4 bone = EntityToWorldTransform();
	GetBoneToWorld(model.AttachmentBone(attachment - 1), bone);
	Studio_AttachmentToWorld(record, bone, out);
	return true;
}

bool CBaseAnimating::GetAttachmentMatrix(int attachment, Matrix3x4 &out)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// Refuses 0 as well, so a failed FindAttachment can be passed straight on. With 3 attachments,
	// 1 to 3 pass and 4 fails.
	if (!pStudioHdr || attachment < 1 || attachment > pStudioHdr->AttachmentCount())
		return false;
	return AttachmentMatrix(*pStudioHdr, attachment, out);
}

bool CBaseAnimating::GetAttachment(int attachment, Vector &origin, QAngle &angles)
{
	return AttachmentOriginAngles(*this, attachment, origin, angles);
}

bool CBaseAnimating::GetAttachmentByName(const char *pszName, Vector &origin, QAngle &angles)
{
	return GetAttachment(FindAttachment(pszName), origin, angles);
}

bool CBaseAnimating::GetAttachmentVectors(int attachment, Vector &origin, Vector *pForward, Vector *pRight,
										  Vector *pUp)
{
	Matrix3x4 world;
	const bool bFound = GetAttachmentMatrix(attachment, world);
	// A failed lookup still writes its outputs: the zero matrix gives a zero origin and zero
	// direction vectors, so the caller reads no uninitialised values.
	if (!bFound)
		world = Matrix3x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	// Column 3 of the matrix is the position and columns 0 to 2 are its axes. The origin is
	// required, while a null axis pointer is skipped.
	GetMatrixColumn(world, 3, origin);
	if (pForward)
		GetMatrixColumn(world, 0, *pForward);
	if (pRight)
		GetMatrixColumn(world, 1, *pRight);
	if (pUp)
		GetMatrixColumn(world, 2, *pUp);
	return bFound;
}

bool CBaseAnimating::GetAttachmentVectorsByName(const char *pszName, Vector &origin, Vector *pForward,
												Vector *pRight, Vector *pUp)
{
	return GetAttachmentVectors(FindAttachment(pszName), origin, pForward, pRight, pUp);
}

bool CBaseAnimating::GetAttachmentInEntitySpace(int attachment, Matrix3x4 &out)
{
	return AttachmentInEntitySpace(*this, attachment, out);
}

bool CBaseAnimating::GetLocalAttachment(int attachment, Vector &origin, QAngle &angles)
{
	return AttachmentOriginAnglesInEntitySpace(*this, attachment, origin, angles);
}

bool CBaseAnimating::GetLocalAttachmentByName(const char *pszName, Vector &origin, QAngle &angles)
{
	return GetLocalAttachment(FindAttachment(pszName), origin, angles);
}

void CBaseAnimating::GetDispatchEffectPosition(const char *pszAttachment, Vector &origin, QAngle &angles)
{
	int attachment = 0;
	// Only text that starts with a number names an attachment here: "3" gives attachment 3. Other
	// text, null, or an entity without a model goes to the base class.
	if (!GetStudioHeader() || !pszAttachment || std::sscanf(pszAttachment, "%d", &attachment) != 1)
	{
		BaseClass::GetDispatchEffectPosition(pszAttachment, origin, angles);
		return;
	}
	if (!GetAttachment(attachment, origin, angles))
	{
		// An entity without a model name is printed with an empty one.
		const char *pszModel = GetModelName() != STRING_NONE ? STRING(GetModelName()) : "";
		Msg("ERROR: Mapmaker tried to spawn DispatchEffect %s, but %s has no attachment %d\n", pszAttachment,
			pszModel, attachment);
	}
}
