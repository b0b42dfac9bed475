/*
 * Converts entities to integer handles and back, and finds the point where a beam meets an entity.
 * AttachmentPosition tries a hitbox or an attachment, as the caller asks, and falls back to a
 * point of the entity itself.
 */
#include "cl_dll/clientframework/beams/beamentities.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

int BeamEntityHandle(const C_BaseEntity *pEntity)
{
	return pEntity ? static_cast<int>(pEntity->GetRefEHandle().ToInt()) : kNoBeamEntity;
}

C_BaseEntity *BeamEntityFromHandle(int nHandle)
{
	if (nHandle == kNoBeamEntity)
		return nullptr;
	// The low bits are the list entry and the rest the serial number, which tells a new entity in
	// a reused entry from the old one. Unsigned, so the shift brings in no sign bits.
	const auto raw = static_cast<uint32_t>(nHandle);
	const CEntityHandleBase handle(static_cast<int>(raw & ENT_ENTRY_MASK), static_cast<int>(raw >> NUM_ENT_ENTRY_BITS));
	return ClientEntityList().GetBaseEntityFromHandle(handle);
}

namespace
{
// The point of the hitbox nearest the main view.
bool NearestHitboxPoint(C_BaseAnimating *pAnimating, int nAttachment, Vector &position)
{
	const StudioHeader_t *pModel = pAnimating->GetStudioHeader();
	if (!pModel || pAnimating->GetHitboxSet() < 0 || pAnimating->GetHitboxSet() >= pModel->m_nHitboxSets)
		return false;
	const StudioHitboxSet_t &set = pModel->HitboxSet(pAnimating->GetHitboxSet());
	// Attachment 1 is hitbox 0; attachment 0 gives -1 and is refused.
	const int nBox = nAttachment - 1;
	if (nBox < 0 || nBox >= set.m_nHitboxes)
		return false;
	// Starts out all null, so a bone that gets no transform is caught below.
	const Matrix3x4 *pBoneToWorld[MAX_POSED_BONES] = {};
	if (!pAnimating->GetHitboxBoneTransforms(pBoneToWorld))
		return false;
	const StudioHitbox_t &box = set.Hitbox(nBox);
	if (box.m_nBone < 0 || box.m_nBone >= MAX_POSED_BONES || !pBoneToWorld[box.m_nBone])
		return false;
	// The box is axis-aligned only in its bone's space, so the view is moved there, clamped and
	// moved back. Example: a view at local x 50 and a box from -4 to 4 give x 4.
	Vector local;
	InverseTransformPoint(MainViewOrigin(), *pBoneToWorld[box.m_nBone], local);
	for (int axis = 0; axis < 3; ++axis)
		local[axis] = std::clamp(local[axis], box.m_vecMin[axis], box.m_vecMax[axis]);
	TransformPoint(local, *pBoneToWorld[box.m_nBone], position);
	return true;
}
} // namespace

bool AttachmentPosition(C_BaseEntity *pEntity, int nAttachment, bool bUseHitboxes, Vector &position)
{
	if (!pEntity)
		return false;
	if (bUseHitboxes)
	{
		C_BaseAnimating *pAnimating = pEntity->GetBaseAnimating();
		if (pAnimating && NearestHitboxPoint(pAnimating, nAttachment, position))
			return true;
	}
	else
	{
		QAngle angles;
		if (pEntity->GetAttachment(nAttachment, position, angles))
			return true;
	}
	// Reached in either mode; a failed hitbox search does not try the attachment.
	position = pEntity->IsPlayer() ? pEntity->WorldSpaceCenter() : pEntity->GetDrawOrigin();
	return true;
}
