// The animated entity's skeleton on the server: the local pose, the bone
// setup with inverse kinematics and bone merge onto an animated parent, the
// bone cache that lets hit tests and attachment queries close together share
// one setup, and the bone and eyeball queries answered from it.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/util/engineservices.h"
#include "game_shared/studio/studiobodypart.h"
#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studioik.h"
#include "game_shared/studio/studiomodelqueries.h"
#include "game_shared/studio/studiopose.h"
#include "interfaces/iqenginecache.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <climits>

namespace
{
// How old a bone cache may be and still answer.
constexpr float BONE_CACHE_FRESH_TIME = 0.1f;

// Holds the engine's model cache for its lifetime.
class CAnimatingModelCacheLock
{
public:
	// Both ends test the pointer, so the lock does nothing when there is no engine cache.
	CAnimatingModelCacheLock()
	{
		if (g_pEngineCache)
			g_pEngineCache->BeginLock();
	}
	~CAnimatingModelCacheLock()
	{
		if (g_pEngineCache)
			g_pEngineCache->EndLock();
	}
	// A copy would call EndLock a second time for one BeginLock.
	CAnimatingModelCacheLock(const CAnimatingModelCacheLock &) = delete;
	CAnimatingModelCacheLock &operator=(const CAnimatingModelCacheLock &) = delete;
};
} // namespace

// Fills one world matrix for each pose bone, so the caller's array must have room for
// Studio_PoseBoneCount entries. Without a model the array is left unwritten.
void CBaseAnimating::SetupBones(Matrix3x4 *pBoneToWorld, int boneMask)
{
	PROFILE_SCOPE_IN_GROUP("CBaseAnimating::SetupBones", "Server Animation");
	CAnimatingModelCacheLock lock;
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;

	// Brings the absolute position up to date before the fill and the root below read it.
	CalcAbsolutePosition();
	// A bone the mask leaves out stands at the entity, as the bone queries
	// answer for a bone the cache does not hold: the cache keeps the root bone
	// whatever its use.
	std::fill_n(pBoneToWorld, Studio_PoseBoneCount(*pStudioHdr), EntityToWorldTransform());
	// The IK offset raises only the root used for the setup; the entity itself does not move.
	Vector rootOrigin = GetAbsOrigin();
	rootOrigin.z += m_flEstIkOffset;
	const QAngle rootAngles = GetAbsAngles();

	Vector pos[MAX_POSED_BONES];
	Quaternion q[MAX_POSED_BONES];
	if (m_pIk)
	{
		// The IK frame count starts again at 0 rather than passing the int range.
		m_iIKCounter = m_iIKCounter < INT_MAX ? m_iIKCounter + 1 : 0;
		// The order matters: Begin prepares the IK state before ComputeLocalPose passes it to the
		// sequence layering, the goals are then updated from that pose, and the chains are solved
		// last. UpdateGoals and SolveChains share one set of computed bones and the output
		// matrices.
		m_pIk->Begin(pStudioHdr, rootAngles, rootOrigin, CurrentTime(), m_iIKCounter, boneMask);
		ComputeLocalPose(pos, q, boneMask);
		StudioBoneSet_t computed;
		m_pIk->UpdateGoals(pos, q, pBoneToWorld, computed);
		CalculateIKLocks(CurrentTime());
		m_pIk->SolveChains(pos, q, pBoneToWorld, computed);
	}
	else
	{
		ComputeLocalPose(pos, q, boneMask);
	}

	// Asking for the parent's cache may run the parent's own bone setup first, and so on up a
	// chain of animated parents. A parent that is not animated, or gives no cache, leads to the
	// plain build.
	CBaseAnimating *pParent = GetMoveParent() ? GetMoveParent()->GetBaseAnimating() : nullptr;
	CBoneCache *pParentCache = pParent ? pParent->GetBoneCache() : nullptr;
	if (pParentCache)
		BuildMatricesFromParent(*pStudioHdr, rootAngles, rootOrigin, pos, q, pBoneToWorld, pParent, pParentCache);
	else
		Studio_BuildBoneMatrices(*pStudioHdr, rootAngles, rootOrigin, pos, q, -1, pBoneToWorld, boneMask);
}

// Builds the pose in steps that each work on the last one's result: the model's reset pose, the
// current sequence at full weight, the autoplay sequences, then the bone controllers.
void CBaseAnimating::ComputeLocalPose(Vector *pos, Quaternion *q, int boneMask)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	const float now = CurrentTime();
	Studio_ResetPose(*pStudioHdr, pos, q);
	Studio_LayerSequence(*pStudioHdr, m_pIk, pos, q, m_nSequence, m_flCycle, m_flPoseParameter, boneMask, 1.0f, now);
	ApplyAutoplayAndControllers(*pStudioHdr, pos, q, boneMask);
}

void CBaseAnimating::ApplyAutoplayAndControllers(const StudioHeader_t &model, Vector *pos, Quaternion *q, int boneMask)
{
	const float now = CurrentTime();
	if (m_pIk)
	{
		// Autoplay sequences get a short-lived IK state of their own, so they do not write into
		// m_pIk, whose goals SetupBones is still to update and solve.
		CIKState autoplayIK;
		autoplayIK.Begin(&model, GetAbsAngles(), GetAbsOrigin(), now, 0, boneMask);
		Studio_ApplyAutoplaySequences(model, &autoplayIK, pos, q, m_flPoseParameter, boneMask, now);
	}
	else
	{
		Studio_ApplyAutoplaySequences(model, nullptr, pos, q, m_flPoseParameter, boneMask, now);
	}
	// Controllers come last, so that they act on the pose left by all the sequences.
	Studio_ApplyBoneControllers(model, pos, q, m_flEncodedController, boneMask);
}

// Bone merge: a bone whose name the parent's model also has takes the parent's cached world
// matrix, and the others are built from the local pose. If both models have a bone "hand", this
// model's copy lies exactly on the parent's, whatever its own animation says.
void CBaseAnimating::BuildMatricesFromParent(const StudioHeader_t &model, const QAngle &rootAngles,
											 const Vector &rootOrigin, const Vector *pos, const Quaternion *q,
											 Matrix3x4 *pBoneToWorld, CBaseAnimating *pParent,
											 CBoneCache *pParentCache)
{
	Matrix3x4 root;
	AnglesOriginToMatrix3x4(rootAngles, rootOrigin, root);
	const StudioHeader_t *pParentHdr = pParent->GetStudioHeader();
	const int bones = Studio_PoseBoneCount(model);
	for (int i = 0; i < bones; ++i)
	{
		const int parentBone = pParentHdr ? Studio_BoneIndexForName(*pParentHdr, model.Bone(i).Name()) : -1;
		// The parent may know the bone yet hold no matrix for it in its cache; the bone is then
		// built as an unmerged one.
		const Matrix3x4 *pMerged = parentBone >= 0 ? pParentCache->CachedMatrix(parentBone) : nullptr;
		if (pMerged)
		{
			pBoneToWorld[i] = *pMerged;
			continue;
		}
		Matrix3x4 local;
		QuaternionOriginToMatrix3x4(q[i], pos[i], local);
		const int parent = model.Bone(i).m_nParent;
		// Reads the parent bone's finished matrix, so parents must come before their children in
		// the model's bone order. A child of a merged bone thereby follows it.
		ConcatMatrices3x4(parent >= 0 ? pBoneToWorld[parent] : root, local, pBoneToWorld[i]);
	}
}

// Answers from the cache while it is fresh and the entity has not moved or turned; otherwise it
// sets up the bones and refills or creates the cache. The result can be null, which callers must
// test.
CBoneCache *CBaseAnimating::GetBoneCache()
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return nullptr;
	const float now = CurrentTime();
	CalcAbsolutePosition();
	// The cached matrices are in world space, so a move or turn makes them wrong however recent
	// they are.
	const bool bSamePlace = GetAbsOrigin() == m_vecBoneCacheOrigin && GetAbsAngles() == m_angBoneCacheAngles;
	CBoneCache *pCache = FindBoneCache();
	if (pCache && bSamePlace && pCache->IsFresh(now, BONE_CACHE_FRESH_TIME))
		return pCache;
	// A cache made for another bone mask is freed and made anew rather than refilled.
	if (pCache && pCache->m_nBoneMask != BONE_MASK_SERVER)
	{
		FreeBoneCache();
		pCache = nullptr;
	}
	Matrix3x4 bones[MAX_POSED_BONES];
	SetupBones(bones, BONE_MASK_SERVER);
	// Records where these matrices were built, for the comparison in the next call.
	m_vecBoneCacheOrigin = GetAbsOrigin();
	m_angBoneCacheAngles = GetAbsAngles();
	// Bone setup may have found the cache evicted to make room for a parent's.
	pCache = FindBoneCache();
	if (pCache)
	{
		pCache->StoreBones(bones, pStudioHdr->m_nBones, now);
		return pCache;
	}
	// The new cache is kept by handle and looked up through it, because the cache may be evicted
	// later.
	m_hBoneCache = BoneCache_Create(bonecacheparams_t{pStudioHdr, bones, now, BONE_MASK_SERVER});
	return FindBoneCache();
}

void CBaseAnimating::InvalidateBoneCache()
{
	if (m_hBoneCache)
		BoneCache_Invalidate(m_hBoneCache);
}

// Invalidates only a cache that is older than the given tolerance; a fresh one stays in use.
void CBaseAnimating::InvalidateStaleBoneCache(float tolerance)
{
	CBoneCache *pCache = FindBoneCache();
	if (pCache && !pCache->IsFresh(CurrentTime(), tolerance))
		BoneCache_Invalidate(m_hBoneCache);
}

// Leaves the output untouched without a model or for a bad bone index, so callers that need a
// value fill it beforehand. A valid bone that the cache lacks gets the entity's transform.
void CBaseAnimating::GetBoneToWorld(int bone, Matrix3x4 &out)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || bone < 0 || bone >= pStudioHdr->m_nBones)
		return;
	CBoneCache *pCache = GetBoneCache();
	const Matrix3x4 *pMatrix = pCache ? pCache->CachedMatrix(bone) : nullptr;
	if (pMatrix)
		out = *pMatrix;
	else
		out = EntityToWorldTransform();
}

void CBaseAnimating::GetBonePosition(int bone, Vector &origin, QAngle &angles)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || bone < 0 || bone >= pStudioHdr->m_nBones)
		return;
	Matrix3x4 matrix;
	GetBoneToWorld(bone, matrix);
	GetMatrixColumn(matrix, 3, origin);
	Matrix3x4ToAngles(matrix, angles);
}

int CBaseAnimating::FindBone(const char *pszName)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	return pStudioHdr && pszName ? Studio_BoneIndexForName(*pStudioHdr, pszName) : -1;
}

// A bad index or a missing model gives 0, which cannot be told apart from a bone whose physics
// bone is 0.
int CBaseAnimating::GetPhysicsBone(int bone)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || bone < 0 || bone >= pStudioHdr->m_nBones)
		return 0;
	return static_cast<short>(pStudioHdr->Bone(bone).m_nPhysicsBone);
}

// The array needs room for every pose bone. A return of 0 means that there was no cache and
// nothing was written.
int CBaseAnimating::CachedBonePointers(const StudioHeader_t &model, const Matrix3x4 **ppBones)
{
	CBoneCache *pCache = GetBoneCache();
	if (!pCache)
		return 0;
	const int bones = Studio_PoseBoneCount(model);
	pCache->CopyOutPointers(ppBones, bones);
	return bones;
}

// Each eyeball overwrites the outputs, so the last one in model order is returned: with two eyes,
// the second. A model without eyeballs leaves both outputs as they were.
void CBaseAnimating::GetEyeballPosition(Vector &origin, QAngle &angles)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	for (int part = 0; part < pStudioHdr->m_nBodyParts; ++part)
	{
		const StudioBodyPart_t &bodyPart = pStudioHdr->BodyPart(part);
		for (int model = 0; model < bodyPart.m_nModels; ++model)
		{
			const StudioBodyModel_t &bodyModel = bodyPart.Model(model);
			for (int eye = 0; eye < bodyModel.m_nEyeballs; ++eye)
			{
				const StudioEyeball_t &eyeball = bodyModel.Eyeball(eye);
				Matrix3x4 bone = EntityToWorldTransform();
				GetBoneToWorld(eyeball.m_nBone, bone);
				TransformPoint(eyeball.m_vecOrigin, bone, origin);
				Matrix3x4ToAngles(bone, angles);
			}
		}
	}
}
