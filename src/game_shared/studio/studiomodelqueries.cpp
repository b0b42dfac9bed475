/*
 * Answers questions about a studio model: finding attachments and bones by name, placing
 * attachments, and tracing against or bounding its hitboxes. Index lookups return -1 when nothing
 * fits. The hitbox functions take an array with one matrix pointer per bone and pass over bones
 * whose pointer is null.
 */
#include "game_shared/studio/studiomodelqueries.h"

#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/orientedbox.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "qstdlib/random.h"
#include "qstdlib/strtools.h"

#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
// The contents flag every hitbox hit reports.
constexpr int CONTENTS_HITBOX = 0x40000000;
constexpr float NO_TOLERANCE = 0.0f;
} // namespace

int Studio_AttachmentIndex(const StudioHeader_t *pModel, const char *pszName)
{
	if (!pModel || !pszName)
		return -1;
	for (int i = 0; i < pModel->AttachmentCount(); ++i)
	{
		// The comparison ignores case, and the first match wins when names repeat.
		if (!Q_stricmp(pModel->AttachmentDesc(i).Name(), pszName))
			return i;
	}
	return -1;
}

// Normally the attachment's local matrix is joined to the bone's. With the world-axes flag only
// its position follows the bone, and the rotation of the result is the identity.
void Studio_AttachmentToWorld(const StudioAttachment_t &attachment, const Matrix3x4 &boneToWorld, Matrix3x4 &out)
{
	if (!(attachment.m_nFlags & STUDIO_ATTACHMENT_WORLD_AXES))
	{
		ConcatMatrices3x4(boneToWorld, attachment.m_matLocal, out);
		return;
	}
	Vector local;
	GetMatrixColumn(attachment.m_matLocal, 3, local);
	Vector world;
	TransformPoint(local, boneToWorld, world);
	SetIdentityMatrix3x4(out);
	SetMatrixColumn(world, 3, out);
}

void Studio_HitGroupColour(int group, int &r, int &g, int &b)
{
	// As fractions of full intensity.
	static constexpr float s_HitGroupColours[8][3] = {
		{1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.5f}, {0.5f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.5f},
		{0.5f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
	};
	// In C++ the remainder keeps the sign, so 8 is added and the remainder taken again: -3 gives
	// 5, and 10 gives 2.
	const int entry = ((group % 8) + 8) % 8;
	// The cast drops the fraction, so 0.5 becomes 127.
	r = static_cast<int>(s_HitGroupColours[entry][0] * 255.0f);
	g = static_cast<int>(s_HitGroupColours[entry][1] * 255.0f);
	b = static_cast<int>(s_HitGroupColours[entry][2] * 255.0f);
}

const char *Studio_BoneSurfacePropName(const StudioHeader_t &model, const StudioBone_t &bone)
{
	// An offset of 0 means the bone names no surface property of its own, and the model's default
	// is returned.
	const int nameOffset = bone.m_nUnread176;
	return nameOffset ? StudioText(&bone, nameOffset) : model.SurfacePropName();
}

int Studio_RandomAttachment(const StudioHeader_t *pModel, const char *pszText)
{
	if (!pModel || !pszText)
		return -1;
	std::vector<int> matches;
	for (int i = 0; i < pModel->AttachmentCount(); ++i)
	{
		// Unlike Studio_AttachmentIndex, this finds the text anywhere in the name and minds case.
		if (std::strstr(pModel->AttachmentDesc(i).Name(), pszText))
			matches.push_back(i);
	}
	if (matches.empty())
		return -1;
	// Both bounds can be drawn, hence the size less 1. The empty case has returned already, as it
	// would ask for 0 to -1.
	return matches[RandomInt(0, static_cast<int>(matches.size()) - 1)];
}

// Binary search through the name-order table, which must be sorted the way Q_stricmp compares.
// With 5 bones it looks at entry 2 first, then at 0 or 3. Without bones nHigh starts at -1 and the
// loop does not run.
int Studio_BoneIndexForName(const StudioHeader_t &model, const char *pszName)
{
	if (!pszName)
		return -1;
	int nLow = 0;
	int nHigh = Studio_PoseBoneCount(model) - 1;
	while (nLow <= nHigh)
	{
		const int nMiddle = (nLow + nHigh) >> 1;
		const int nBone = model.BoneInNameOrder(nMiddle);
		if (nBone < 0)
			return -1;
		const int nCompare = Q_stricmp(model.Bone(nBone).Name(), pszName);
		if (nCompare < 0)
			nLow = nMiddle + 1;
		else if (nCompare > 0)
			nHigh = nMiddle - 1;
		else
			return nBone;
	}
	return -1;
}

// Finds the nearest hit by cutting the ray at each hit, so a later hitbox counts only if the
// shortened ray reaches it. Without a hit it returns false with a fraction of 1. The caller must
// pass a valid set number.
bool Studio_TraceHitboxes(const raydesc_t &ray, const StudioHeader_t &model, int nHitboxSet,
						  const Matrix3x4 *const *ppBoneToWorld, int nContentsMask, traceresult_t &trace)
{
	const StudioHitboxSet_t &set = model.HitboxSet(nHitboxSet);
	const int nBones = Studio_PoseBoneCount(model);
	raydesc_t shortened = ray;
	trace.m_flFraction = 1.0f;
	trace.m_bStartSolid = false;
	int nHit = -1;
	for (int i = 0; i < set.m_nHitboxes; ++i)
	{
		const StudioHitbox_t &hitbox = set.Hitbox(i);
		if (hitbox.m_nBone < 0 || hitbox.m_nBone >= nBones || !ppBoneToWorld[hitbox.m_nBone])
			continue;
		if (!(model.Bone(hitbox.m_nBone).m_nContents & nContentsMask))
			continue;
		traceresult_t boxTrace{};
		if (!IntersectRayDescWithOBB(shortened, *ppBoneToWorld[hitbox.m_nBone], hitbox.m_vecMin, hitbox.m_vecMax,
									 NO_TOLERANCE, boxTrace))
			continue;
		// The box's fraction refers to the shortened ray. A hit at 0.5 followed by one at 0.4 of
		// the rest lies at 0.2 of the full ray, so the new delta is taken from the original ray.
		const float flTotal = trace.m_flFraction * boxTrace.m_flFraction;
		trace = boxTrace;
		trace.m_flFraction = flTotal;
		shortened.m_vecDelta = ray.m_vecDelta * flTotal;
		nHit = i;
		// A box that starts inside a hitbox stops there; a line goes on, and
		// the last hitbox around its start names the hit.
		if (boxTrace.m_bStartSolid && !ray.m_bIsRay)
			break;
	}
	if (nHit < 0)
		return false;
	// Filled in after the loop, because each hit replaces the whole trace.
	const StudioHitbox_t &hitbox = set.Hitbox(nHit);
	const StudioBone_t &bone = model.Bone(hitbox.m_nBone);
	trace.m_nHitGroup = hitbox.m_nGroup;
	trace.m_nHitbox = nHit;
	trace.m_nContents = bone.m_nContents | CONTENTS_HITBOX;
	trace.m_nPhysicsBone = static_cast<short>(bone.m_nPhysicsBone);
	return true;
}

void Studio_HitboxSetBounds(const StudioHitboxSet_t &set, const Matrix3x4 *const *ppBoneToWorld,
							const Matrix3x4 *pWorldToSpace, Vector &mins, Vector &maxs)
{
	// The bounds start inside out so that the first box replaces them. If no hitbox can be used
	// they stay so, with mins above maxs.
	mins.Init(FLT_MAX, FLT_MAX, FLT_MAX);
	maxs.Init(-FLT_MAX, -FLT_MAX, -FLT_MAX);
	for (int i = 0; i < set.m_nHitboxes; ++i)
	{
		const StudioHitbox_t &hitbox = set.Hitbox(i);
		// No model is passed, so the bone number is held to the general limit and ppBoneToWorld
		// must have entries that far.
		if (hitbox.m_nBone < 0 || hitbox.m_nBone >= MAX_POSED_BONES || !ppBoneToWorld[hitbox.m_nBone])
			continue;
		// Without pWorldToSpace the bounds stay in world space.
		Matrix3x4 boneToSpace = *ppBoneToWorld[hitbox.m_nBone];
		if (pWorldToSpace)
			ConcatMatrices3x4(*pWorldToSpace, *ppBoneToWorld[hitbox.m_nBone], boneToSpace);
		Vector boxMins;
		Vector boxMaxs;
		TransformBox(boneToSpace, hitbox.m_vecMin, hitbox.m_vecMax, boxMins, boxMaxs);
		mins = mins.Min(boxMins);
		maxs = maxs.Max(boxMaxs);
	}
}
