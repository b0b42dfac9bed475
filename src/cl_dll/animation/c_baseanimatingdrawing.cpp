// The client animated entity as the renderer and the hit tests see it: the
// draw path (a bone-merged follower draws only while its followed entity
// does), the lighting origin, render bounds and shadow kind, ray tests
// against the hitboxes in the cached hitbox bones, hitbox bounds and their
// debug drawing.
#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/animation/c_baseanimatingconvars.h"

#include "cl_dll/clientframework/baseentity/c_baseentitydebugboxes.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "interfaces/icollideable.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cfloat>

namespace
{
// What a hitbox hit reports as its surface.
constexpr const char *kHitboxSurfaceName = "**studio**";
constexpr int kHitboxSurfaceFlags = 0x8000;
// Effect bits that keep an entity from casting a shadow.
constexpr int kEffectNoShadowOrNoDraw = 0x10 | 0x20;
// Client flag: render bounds do not follow the move parent's.
constexpr int kClientFlagNoFollowParentBounds = 0x1;
} // namespace

// Yields the entity whose drawing this one depends on, or null when it follows nothing or the
// parent has no studio model. GetBaseAnimating has the last word, so a null result must be handled
// even for a studio parent; DrawModel then draws nothing for the follower.
C_BaseAnimating *C_BaseAnimating::ResolveFollowTarget()
{
	C_BaseEntity *pParent = GetMoveParent();
	if (!IsEffectActive(kEffectBoneMerge) || GetMoveType() != MOVETYPE_NONE || !pParent)
		return nullptr;
	const modeldata_t *pParentModel = pParent->GetModel();
	if (!pParentModel || !g_pModelInfo)
	{
		Warning("mod_studio: MOVETYPE_FOLLOW with no model.\n");
		return nullptr;
	}
	const int parentType = g_pModelInfo->GetModelType(pParentModel);
	if (parentType != MODELKIND_STUDIO)
	{
		Warning("Attached %s (mod_studio) to %s (%d)\n", GetModel() ? g_pModelInfo->GetModelName(GetModel()) : "",
				g_pModelInfo->GetModelName(pParentModel), parentType);
		return nullptr;
	}
	return pParent->GetBaseAnimating();
}

// Returns 0 when nothing was drawn, and a follower relies on that result from its followed entity.
// With r_drawothermodels at 0 the model is skipped, yet the bounding box visualizations still run;
// only an entity that is not draw-ready skips both.
int C_BaseAnimating::DrawModel(int flags)
{
	PROFILE_SCOPE_IN_GROUP("C_BaseAnimating::DrawModel", "Other Model Rendering");
	if (!IsDrawReady())
		return 0;
	int drawn = 0;
	if (r_drawothermodels.GetInt() != 0)
	{
		// Held to the end of this block, so it spans the instance creation, the followed entity's
		// draw and this entity's own.
		CScopedCacheLock lock;
		// 0xFFFF marks an entity without a model instance, so the instance is made on the first
		// draw that needs it.
		if (GetModelInstance() == 0xFFFF)
			CreateModelInstance();
		// The same three conditions that ResolveFollowTarget tests. They are repeated here because
		// its null result cannot tell an entity that follows nothing, which draws normally, from
		// one whose parent is unusable, which must not draw.
		const bool bFollowing = IsEffectActive(kEffectBoneMerge) && GetMoveType() == MOVETYPE_NONE && GetMoveParent();
		if (!bFollowing)
		{
			drawn = InternalDrawModel(flags);
		}
		else
		{
			C_BaseAnimating *pFollow = ResolveFollowTarget();
			// The followed entity is asked with flags 0, and the follower then draws with flags 1;
			// the caller's flags reach neither. The call recurses when the followed entity is
			// itself bone-merged to another.
			if (pFollow && pFollow->DrawModel(0) != 0)
				drawn = InternalDrawModel(1);
		}
	}
	DrawBBoxVisualizations(*this);
	return drawn;
}

// Models of another kind than studio go to the base class's draw. A studio model needs both its
// header and the model renderer, otherwise 0 tells the caller that nothing was drawn.
int C_BaseAnimating::InternalDrawModel(int flags)
{
	PROFILE_SCOPE("C_BaseAnimating::InternalDrawModel");
	const modeldata_t *pModel = GetModel();
	if (!pModel || !g_pModelInfo)
		return 0;
	if (g_pModelInfo->GetModelType(pModel) != MODELKIND_STUDIO)
		return C_BaseEntity::DrawModel(flags);
	if (!GetStudioHeader() || !g_pModelRender)
		return 0;
	return g_pModelRender->DrawModel(flags, this, entindex(), GetModelIndex(), GetDrawOrigin(), GetDrawAngles());
}

// Takes the first source that applies: the ragdoll's own bounds, an empty box when there is no
// header or sequence, else the model's box widened by the playing sequence's. A bone-merged or
// parent-animated entity finally swaps that for its parent's box.
void C_BaseAnimating::GetRenderBounds(Vector &mins, Vector &maxs)
{
	if (IsRagdoll() && m_pRagdoll)
	{
		m_pRagdoll->GetBounds(&mins, &maxs);
		return;
	}
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || m_nSequence == -1)
	{
		mins.Init(0.0f, 0.0f, 0.0f);
		maxs.Init(0.0f, 0.0f, 0.0f);
		return;
	}
	g_pModelInfo->GetModelRenderBounds(GetModel(), mins, maxs);
	// Only -1 gave the empty box above, so any other index outside the sequence table must be
	// stopped here; the model's own bounds then stand alone. With a model minimum z of 0 and a
	// sequence minimum of -10, the result is -10.
	if (m_nSequence >= 0 && m_nSequence < pStudioHdr->SequenceCount())
	{
		const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(m_nSequence);
		mins = mins.Min(sequence.m_vecBoxMin);
		maxs = maxs.Max(sequence.m_vecBoxMax);
	}
	C_BaseEntity *pParent = GetMoveParent();
	if ((m_nClientFlags & kClientFlagNoFollowParentBounds) ||
		!(GetEffects() & (kEffectBoneMerge | kEffectParentAnimates)) || !pParent)
		return;
	// Overwrites the box built above. The shift then moves it by the parent's draw origin less its
	// centre: with the origin at z 0 and the centre at z 36, a box from 0 to 72 becomes -36 to 36.
	pParent->GetRenderBounds(mins, maxs);
	const Vector shift = pParent->GetDrawOrigin() - pParent->WorldSpaceCenter();
	mins += shift;
	maxs += shift;
	ComputeCustomSurroundingBox(&mins, &maxs);
}

bool C_BaseAnimating::UsesFrameBufferTexture()
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr && (pStudioHdr->m_nFlags & STUDIOHDR_FLAGS_USES_FB_TEXTURE);
}

// The dynamic silhouette is kept for models with sequences plus at least one pose parameter, bone
// controller or IK chain. A ragdoll gets the plain silhouette whatever its model has.
ShadowType_t C_BaseAnimating::ShadowCastType()
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || (GetEffects() & kEffectNoShadowOrNoDraw))
		return SHADOWTYPE_NONE;
	if (pStudioHdr->SequenceCount() == 0 || IsRagdoll() ||
		(pStudioHdr->PoseParameterCount() == 0 && pStudioHdr->m_nBoneControllers == 0 && pStudioHdr->m_nIKChains == 0))
		return SHADOWTYPE_SILHOUETTE;
	return SHADOWTYPE_SILHOUETTE_DYNAMIC;
}

// Each kind of trace needs its own solid flag, and without it the result is false. A ray returns
// whether the trace hit or started solid, or true when the hitboxes could not be tested. A swept
// box returns true with the trace untouched, as TestHitboxes turns away anything but a ray.
bool C_BaseAnimating::TestCollision(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace)
{
	if (ray.m_bIsRay)
	{
		if (!(GetSolidFlags() & SOLIDFLAG_CUSTOM_RAY_TEST))
			return false;
		if (!TestHitboxes(ray, contentsMask, trace))
			return true;
		return trace.m_flFraction < 1.0f || trace.m_bAllSolid || trace.m_bStartSolid;
	}
	if (!(GetSolidFlags() & SOLIDFLAG_CUSTOM_BOX_TEST))
		return false;
	TestHitboxes(ray, contentsMask, trace);
	return true;
}

// The result says whether the hitboxes could be tested, not whether one was hit: a miss also
// returns true, and the caller must look at the trace to tell them apart.
bool C_BaseAnimating::TestHitboxes(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace)
{
	PROFILE_SCOPE("C_BaseAnimating::TestCollision");
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? ActiveHitboxSet(*pStudioHdr) : nullptr;
	if (!pSet || pSet->m_nHitboxes <= 0 || !ray.m_bIsRay)
		return false;
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	if (!GetHitboxBoneTransforms(bones))
		return false;
	if (!Studio_TraceHitboxes(ray, *pStudioHdr, m_nHitboxSet, bones, static_cast<int>(contentsMask), trace))
		return true;
	trace.m_pszSurfaceName = kHitboxSurfaceName;
	trace.m_nSurfaceFlags = kHitboxSurfaceFlags;
	// The hit hitbox and its bone come from the model's data: both are checked.
	const int hitbox = trace.m_nHitbox;
	// In a set of 19 hitboxes, index 19 gives bone -1. The function then returns with the surface
	// name and flags set but without surface properties or a physics object.
	const int bone = hitbox >= 0 && hitbox < pSet->m_nHitboxes ? pSet->Hitbox(hitbox).m_nBone : -1;
	if (bone < 0 || bone >= pStudioHdr->m_nBones)
		return true;
	IQPhysicsSurfaceProps *pSurfaceProps = ClientPhysicsSystem().GetSurfaceProps();
	if (pSurfaceProps)
	{
		const char *pszSurface = Studio_BoneSurfacePropName(*pStudioHdr, pStudioHdr->Bone(bone));
		trace.m_nSurfaceProps = static_cast<short>(pSurfaceProps->GetSurfaceIndex(pszSurface));
	}
	// Hitting a ragdoll changes the entity as well as the trace: its physics object becomes that
	// of the element hit, so it differs from one trace to the next.
	if (IsRagdoll() && m_pRagdoll)
	{
		// The physics bone is the model's data too: a bone without an element gives none.
		SetPhysicsObject(nullptr);
		SetPhysicsObject(m_pRagdoll->GetElementObject(pStudioHdr->Bone(bone).m_nPhysicsBone));
	}
	return true;
}

bool C_BaseAnimating::HitboxWorldBounds(Vector &mins, Vector &maxs)
{
	// A null matrix leaves the bounds in world space, the space of the bone transforms.
	return HitboxBoundsIn(nullptr, mins, maxs);
}

bool C_BaseAnimating::HitboxEntityBounds(Vector &mins, Vector &maxs)
{
	// Must come before the inversion, so that the matrix is built from the entity's current
	// position and not from one left over from before a move.
	CalcAbsolutePosition();
	Matrix3x4 worldToEntity;
	InvertMatrix3x4(EntityToWorldTransform(), worldToEntity);
	return HitboxBoundsIn(&worldToEntity, mins, maxs);
}

bool C_BaseAnimating::HitboxBoundsIn(const Matrix3x4 *pWorldToSpace, Vector &mins, Vector &maxs)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? ActiveHitboxSet(*pStudioHdr) : nullptr;
	if (!pSet || pSet->m_nHitboxes <= 0)
		return false;
	const Matrix3x4 *bones[MAX_POSED_BONES] = {};
	GetHitboxBoneTransforms(bones);
	Studio_HitboxSetBounds(*pSet, bones, pWorldToSpace, mins, maxs);
	return true;
}

void C_BaseAnimating::DebugDrawHitboxes(float duration, bool bSingleColour)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? ActiveHitboxSet(*pStudioHdr) : nullptr;
	if (!pSet || !g_pDebugOverlay)
		return;
	for (int i = 0; i < pSet->m_nHitboxes; ++i)
	{
		const StudioHitbox_t &hitbox = pSet->Hitbox(i);
		Vector origin(0.0f, 0.0f, 0.0f);
		QAngle angles(0.0f, 0.0f, 0.0f);
		// The hitbox corners are relative to their bone, so the overlay is given the bone's
		// position and angles and the corners go in unchanged.
		GetBonePosition(hitbox.m_nBone, origin, angles);
		int r = 255;
		int g = 0;
		int b = 0;
		if (!bSingleColour)
			Studio_HitGroupColour(hitbox.m_nGroup, r, g, b);
		g_pDebugOverlay->AddBoxOverlay(origin, hitbox.m_vecMin, hitbox.m_vecMax, angles, r, g, b, 0, duration);
	}
}
