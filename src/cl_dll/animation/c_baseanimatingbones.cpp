// The client animated entity's bones: built on demand once per period of the
// model bone counter for the bone categories asked for, from the sequence,
// its layers, the autoplay sequences, the controllers and a ragdoll pose it
// blends out of; turned into world matrices with the render-effect jitter of
// the root bones; the hitbox bone cache that hit tests read.
#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/animation/c_baseanimatingconvars.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studiopose.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "qstdlib/random.h"

#include <algorithm>

namespace
{
// Bit of m_fFlags set while the entity's bones are being built.
constexpr int kFlagSettingUpBones = 0x8;
// Bit of the client flags: the entity does not use inverse kinematics.
constexpr int kClientFlagNoIK = 0x2;
// Render effects that shake the root bones, and the one that stretches them.
constexpr int kRenderFxDistort = 15;
constexpr int kRenderFxHologram = 16;
constexpr int kRenderFxExplode = 17;
// How long a saved ragdoll pose blends out, and how old hitbox bones may be.
constexpr float kRagdollBlendOutTime = 0.2f;
constexpr float kHitboxBoneCacheTolerance = 0.1f;

float BonesCurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

int BonesFrameCount()
{
	return g_pFrameState ? g_pFrameState->m_nFrameCount : 0;
}

// The bones the entity keeps for the model: its bones, at most 128.
int BonesForModel(const StudioHeader_t &model)
{
	return std::clamp(model.m_nBones, 0, MAX_POSED_BONES);
}
} // namespace

void C_BaseAnimating::ResetBoneArrays()
{
	// Without this, masks from the old model could make the next SetupBones take the new arrays
	// for already built.
	ForceBoneRebuild();
	m_HitboxBoneCache.Release();
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	const size_t bones = pStudioHdr ? static_cast<size_t>(BonesForModel(*pStudioHdr)) : 0;
	if (m_CachedBones.size() != bones)
	{
		Matrix3x4 identity;
		SetIdentityMatrix3x4(identity);
		// Identity matrices give readers something defined until the first build.
		m_CachedBones.assign(bones, identity);
	}
	m_BoneAccess.m_pOwner = this;
	// The assignment above may move the storage, so the accessor is pointed at it again.
	m_BoneAccess.m_pBones = m_CachedBones.data();
	const size_t attachments = pStudioHdr ? static_cast<size_t>(std::max(pStudioHdr->AttachmentCount(), 0)) : 0;
	if (m_AttachmentPoses.size() != attachments)
		m_AttachmentPoses.resize(attachments);
}

void C_BaseAnimating::ForceBoneRebuild()
{
	// Any value other than the current counter will do. The next SetupBones then starts a new
	// period: it clears the readable mask and moves the categories asked for so far into
	// m_nPrevFrameBoneMask, so they are built again too.
	m_nLastBoneSetupFrame = CBoneAccess::BoneCacheCounter() - 1;
}

bool C_BaseAnimating::BonesBuiltThisPeriod() const
{
	return m_nLastBoneSetupFrame == CBoneAccess::BoneCacheCounter();
}

// Builds the categories still missing in this counter period into m_CachedBones, then copies them
// out if a buffer is given. The pose comes from StandardBlendingRules, IK may correct it, and
// BuildTransformations turns it into world matrices. A call whose categories are already readable
// skips all that.
bool C_BaseAnimating::SetupBones(Matrix3x4 *pBoneToWorld, int maxBones, int boneMask, float currentTime)
{
	PROFILE_SCOPE_IN_GROUP("C_BaseAnimating::SetupBones", "Client Animation");
	// This only reports the access; the setup goes on.
	if (!CBoneAccess::IsAccessAllowed(IsViewModel()) && g_pFrameState)
		CBoneAccess::ReportDisallowedAccess(entindex(), GetClassname(), g_pFrameState->m_flRealTime,
											g_pFrameState->m_flFrameTime);
	CScopedCacheLock lock;
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || m_nSequence == -1)
		return false;
	if (cl_SetupAllBones.GetInt() != 0)
		boneMask |= BONE_NEEDED_FOR_ANY;
	const int bones = BonesForModel(*pStudioHdr);
	// Has to precede the counter test: ResetBoneArrays makes the counter stale, which forces the
	// new-period branch below.
	if (static_cast<int>(m_CachedBones.size()) != bones ||
		m_AttachmentPoses.size() != static_cast<size_t>(std::max(pStudioHdr->AttachmentCount(), 0)))
		ResetBoneArrays();

	const int counter = CBoneAccess::BoneCacheCounter();
	if (m_nLastBoneSetupFrame != counter)
	{
		m_BoneAccess.m_nBonesReadable = 0;
		m_BoneAccess.m_nBonesWritable = 0;
		m_nPrevFrameBoneMask = m_nFrameBoneMask;
		m_nFrameBoneMask = 0;
	}
	// The caller's request is recorded before last period's is added, so an unused category
	// lapses. If one period asks for hitboxes and attachments and later ones for attachments
	// alone, the second still builds both and the third attachments only.
	m_nFrameBoneMask |= boneMask;
	m_nLastBoneSetupFrame = counter;

	if ((m_BoneAccess.m_nBonesReadable & boneMask) != boneMask)
	{
		Matrix3x4 parentTransform;
		AnglesOriginToMatrix3x4(GetDrawAngles(), GetDrawOrigin(), parentTransform);
		const int oldReadable = m_BoneAccess.m_nBonesReadable;
		boneMask |= m_nPrevFrameBoneMask;
		// Marked before the build, so that code reading or writing bones through the accessor
		// during it is let through.
		m_BoneAccess.m_nBonesReadable = oldReadable | boneMask;
		m_BoneAccess.m_nBonesWritable = oldReadable | boneMask;
		// A static prop has no pose to blend; its first bone is simply the entity's transform.
		if (pStudioHdr->m_nFlags & STUDIOHDR_FLAGS_STATIC_PROP)
		{
			if (bones > 0)
				m_CachedBones[0] = parentTransform;
		}
		else
		{
			AddFlag(kFlagSettingUpBones);
			// Made on demand, since ResetInterpolationHistory and FreeIKContext may have dropped
			// it.
			if (!m_pIk && pStudioHdr->m_nIKChains > 0 && !(m_nClientFlags & kClientFlagNoIK))
				m_pIk = std::make_unique<CIKState>();
			Vector pos[MAX_POSED_BONES];
			Quaternion q[MAX_POSED_BONES];
			// Categories built earlier in the period are left out. A bone that belongs to both an
			// old and a new category is still computed again.
			const int newBones = boneMask & ~oldReadable;
			if (m_pIk)
				m_pIk->Begin(pStudioHdr, GetDrawAngles(), GetDrawOrigin(), currentTime, BonesFrameCount(), newBones);
			StandardBlendingRules(pos, q, currentTime, newBones);
			StudioBoneSet_t computed;
			if (m_pIk && !IsRagdoll())
			{
				// The order matters: goals come from the blended pose, CalculateIKLocks then moves
				// them, and the chains are solved towards the result. The set computed tells
				// BuildTransformations which matrices are already done.
				m_pIk->UpdateGoals(pos, q, m_CachedBones.data(), computed);
				CalculateIKLocks(currentTime);
				m_pIk->SolveChains(pos, q, m_CachedBones.data(), computed);
			}
			BuildTransformations(pos, q, parentTransform, newBones, computed);
			RemoveFlag(kFlagSettingUpBones);
		}
		// Attachments are placed once per period, when their bones first become readable, and
		// after those bones are final.
		if (!(oldReadable & BONE_NEEDED_FOR_ATTACHMENT) && (boneMask & BONE_NEEDED_FOR_ATTACHMENT))
			BuildAttachments();
	}
	UpdateMouthController();

	if (!pBoneToWorld)
		return true;
	// The cached bones are already built at this point; false here means only that the copy was
	// refused, as for a buffer of 64 with a 70-bone model.
	if (maxBones < bones)
	{
		Warning("SetupBones: invalid bone array size (%d - needs %d)\n", maxBones, bones);
		return false;
	}
	std::copy(m_CachedBones.begin(), m_CachedBones.end(), pBoneToWorld);
	return true;
}

void C_BaseAnimating::StandardBlendingRules(Vector *pos, Quaternion *q, float currentTime, int boneMask)
{
	PROFILE_SCOPE("C_BaseAnimating::StandardBlendingRules");
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	// A sequence number kept from another model may not exist in this one, such as 12 in a model
	// with 10 sequences.
	if (m_nSequence < 0 || m_nSequence >= pStudioHdr->SequenceCount())
		SetSequence(0);
	float poseParameters[MAXSTUDIOPOSEPARAM] = {};
	GetPoseParameters(poseParameters);
	// The caller's arrays arrive unset, so this gives them a starting pose before anything is
	// blended in.
	Studio_ResetPose(*pStudioHdr, pos, q);
	Studio_LayerSequence(*pStudioHdr, m_pIk.get(), pos, q, m_nSequence, m_flCycle, poseParameters, boneMask, 1.0f,
						 currentTime);
	// Fading sequences go in before the layers, so that the layers lie on top of the finished base
	// motion.
	MaintainSequenceTransitions(m_flCycle, poseParameters, pos, q, boneMask);
	AccumulateLayers(pStudioHdr, pos, q, poseParameters, currentTime, boneMask);
	// A context of its own keeps the autoplay sequences' IK rules out of m_pIk, which SetupBones
	// solves later.
	CIKState autoplayIK;
	autoplayIK.Begin(pStudioHdr, GetDrawAngles(), GetDrawOrigin(), currentTime, BonesFrameCount(), boneMask);
	Studio_ApplyAutoplaySequences(*pStudioHdr, &autoplayIK, pos, q, poseParameters, boneMask, currentTime);
	if (pStudioHdr->m_nBoneControllers > 0)
	{
		float controllers[MAXSTUDIOBONECTRLS] = {};
		GetBoneControllers(controllers);
		Studio_ApplyBoneControllers(*pStudioHdr, pos, q, controllers, boneMask);
	}
	// Last, because it blends from the saved pose towards the complete animated one.
	BlendOutOfRagdollPose(*pStudioHdr, pos, q, currentTime);
}

void C_BaseAnimating::SaveRagdollPose(const Vector *pos, const Quaternion *q, int bones, float saveTime)
{
	if (!m_pSavedRagdollPose)
		m_pSavedRagdollPose = std::make_unique<RagdollInfo_t>();
	RagdollInfo_t &info = *m_pSavedRagdollPose;
	// Clamped to the fixed arrays; the count is kept because the model may have another number of
	// bones when the pose is read.
	info.m_nBoneCount = std::clamp(bones, 0, MAX_POSED_BONES);
	std::copy(pos, pos + info.m_nBoneCount, info.m_aSavedBonePosition);
	std::copy(q, q + info.m_nBoneCount, info.m_aSavedBoneRotation);
	info.m_flSavedTime = saveTime;
	info.m_bActive = true;
}

void C_BaseAnimating::BlendOutOfRagdollPose(const StudioHeader_t &model, Vector *pos, Quaternion *q,
											float currentTime)
{
	if (!m_pSavedRagdollPose || !m_pSavedRagdollPose->m_bActive)
		return;
	RagdollInfo_t &info = *m_pSavedRagdollPose;
	const float dt = currentTime - info.m_flSavedTime;
	// Once the time is up the pose is switched off but its memory stays for the next
	// SaveRagdollPose.
	if (dt > kRagdollBlendOutTime)
	{
		info.m_bActive = false;
		return;
	}
	// The share of the animation: 0.05 s after saving gives 0.25, so three quarters of the ragdoll
	// pose remain. A time before the save clamps to 0, the pure saved pose.
	const float f = std::clamp(dt * (1.0f / kRagdollBlendOutTime), 0.0f, 1.0f);
	const int bones = std::min(BonesForModel(model), info.m_nBoneCount);
	for (int i = 0; i < bones; ++i)
	{
		pos[i] = info.m_aSavedBonePosition[i] + (pos[i] - info.m_aSavedBonePosition[i]) * f;
		Quaternion blended;
		QuaternionSlerp(info.m_aSavedBoneRotation[i], q[i], f, blended);
		q[i] = blended;
	}
}

// Walks the bones in ascending order, so a parent with a lower index is finished before its
// children are multiplied onto it. Bones placed by the merge, the ragdoll or a procedural rule
// keep the matrix they were given.
void C_BaseAnimating::BuildTransformations(Vector *pos, Quaternion *q, const Matrix3x4 &parentTransform, int boneMask,
										   StudioBoneSet_t &computed)
{
	PROFILE_SCOPE_IN_GROUP("C_BaseAnimating::BuildTransformations", "Client Animation");
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	const int bones = std::min(BonesForModel(*pStudioHdr), static_cast<int>(m_CachedBones.size()));
	uint8_t simulated[MAX_POSED_BONES] = {};
	if (m_pRagdoll)
	{
		const int readable = m_BoneAccess.m_nBonesReadable;
		const int writable = m_BoneAccess.m_nBonesWritable;
		// The ragdoll may write bones outside the categories being built, so access is opened for
		// this call and then put back; leaving it open would make SetupBones believe everything
		// was built.
		m_BoneAccess.m_nBonesReadable = BONE_NEEDED_FOR_ANY;
		m_BoneAccess.m_nBonesWritable = BONE_NEEDED_FOR_ANY;
		m_pRagdoll->MarkSimulatedBones(m_CachedBones.data(), bones, simulated);
		m_BoneAccess.m_nBonesReadable = readable;
		m_BoneAccess.m_nBonesWritable = writable;
	}
	// Done before the loop so that unmerged children hang from the merged parents' matrices.
	m_BoneMergeCache.CopyMergedBones(boneMask);
	for (int i = 0; i < bones; ++i)
	{
		const StudioBone_t &bone = pStudioHdr->Bone(i);
		if (!(bone.m_nFlags & boneMask) || m_BoneMergeCache.IsMergedBone(i) || simulated[i])
			continue;
		// A procedural bone whose rule gives no result falls through and is posed like an ordinary
		// one.
		if ((bone.m_nFlags & BONE_IS_PROCEDURAL) && Studio_RunProceduralBone(*pStudioHdr, i, m_CachedBones.data()))
			continue;
		const int parent = bone.m_nParent;
		// A parent index not below the bone's own is treated as none, since its matrix would not
		// be ready yet.
		const bool bRoot = parent < 0 || parent >= i;
		// IK has already written this matrix; rebuilding it from pos and q would undo the
		// solution.
		if (!computed.Has(i))
		{
			Matrix3x4 local;
			QuaternionOriginToMatrix3x4(q[i], pos[i], local);
			ConcatMatrices3x4(bRoot ? parentTransform : m_CachedBones[parent], local, m_CachedBones[i]);
		}
		// Changed before its children are reached, so bones multiplied onto the root later take on
		// the jitter and the width scale.
		if (bRoot)
			ApplyBoneMatrixTransform(m_CachedBones[i]);
	}
}

void C_BaseAnimating::ApplyBoneMatrixTransform(Matrix3x4 &transform)
{
	switch (m_nRenderFX)
	{
	case kRenderFxDistort:
	case kRenderFxHologram:
		// A chance of 1 in 50 for each root bone at each build; the shift below gets its own 1 in
		// 50 when this one fails.
		if (RandomInt(0, 49) == 0)
		{
			// Stretches along world x or z, not y. The fourth column, the position, is left alone.
			const int row = RandomInt(0, 1) == 1 ? 2 : 0;
			const float scale = RandomFloat(1.0f, 1.484f);
			for (int column = 0; column < 3; ++column)
				transform[row][column] *= scale;
		}
		else if (RandomInt(0, 49) == 0)
		{
			transform[RandomInt(0, 2)][3] += RandomFloat(-10.0f, 10.0f);
		}
		break;
	case kRenderFxExplode:
	{
		// Grows from 1 at the animation time to 2 a tenth of a second later: 0.05 s gives 1.5. The
		// minimum holds it at 2 from then on.
		const float scale = std::min((BonesCurrentTime() - m_flAnimTime) * 10.0f + 1.0f, 2.0f);
		for (int row = 0; row < 3; ++row)
			transform[row][1] *= scale;
		break;
	}
	default:
		break;
	}
	if (m_flModelWidthScale != 1.0f)
	{
		// Rows 0 and 1 are world x and y, so the model gets wider or thinner while its height and
		// the root's position stay.
		for (int row = 0; row < 2; ++row)
		{
			for (int column = 0; column < 3; ++column)
				transform[row][column] *= m_flModelWidthScale;
		}
	}
}

bool C_BaseAnimating::CopyCachedBone(int bone, Matrix3x4 &out) const
{
	// No build is started here, so the matrix may date from an earlier period.
	if (bone < 0 || bone >= static_cast<int>(m_CachedBones.size()))
		return false;
	out = m_CachedBones[bone];
	return true;
}

const StudioHitboxSet_t *C_BaseAnimating::ActiveHitboxSet(const StudioHeader_t &model) const
{
	if (m_nHitboxSet < 0 || m_nHitboxSet >= model.m_nHitboxSets)
		return nullptr;
	return &model.HitboxSet(m_nHitboxSet);
}

void C_BaseAnimating::CHitboxBoneCacheHandle::Release()
{
	if (m_hCache)
		BoneCache_Free(m_hCache);
	// Zero means no entry. Clearing it keeps the destructor from freeing an entry that
	// ResetBoneArrays has already released.
	m_hCache = 0;
}

CBoneCache *C_BaseAnimating::GetBoneCache()
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return nullptr;
	const float now = BonesCurrentTime();
	// The handle can outlive its entry, in which case the lookup gives null and a new entry is
	// made below.
	CBoneCache *pCache = m_HitboxBoneCache.m_hCache ? BoneCache_Find(m_HitboxBoneCache.m_hCache) : nullptr;
	if (pCache && pCache->IsFresh(now, kHitboxBoneCacheTolerance))
		return pCache;
	// The result is not tested: if the setup fails, as with sequence -1, the matrices already in
	// m_CachedBones are stored.
	SetupBones(nullptr, -1, BONE_NEEDED_FOR_HITBOX, now);
	if (m_CachedBones.empty())
		return nullptr;
	// Looked up again because SetupBones may have called ResetBoneArrays, which releases the
	// handle.
	pCache = m_HitboxBoneCache.m_hCache ? BoneCache_Find(m_HitboxBoneCache.m_hCache) : nullptr;
	if (pCache)
	{
		// An existing entry is refilled in place, so its handle stays the same.
		pCache->StoreBones(m_CachedBones.data(), static_cast<int>(m_CachedBones.size()), now);
		return pCache;
	}
	m_HitboxBoneCache.m_hCache = BoneCache_Create(bonecacheparams_t{pStudioHdr, m_CachedBones.data(), now,
																	 BONE_NEEDED_FOR_HITBOX});
	return m_HitboxBoneCache.m_hCache ? BoneCache_Find(m_HitboxBoneCache.m_hCache) : nullptr;
}

bool C_BaseAnimating::GetHitboxBoneTransforms(const Matrix3x4 **ppBoneToWorld)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	const StudioHitboxSet_t *pSet = pStudioHdr ? ActiveHitboxSet(*pStudioHdr) : nullptr;
	// Checked first, so a model without active hitboxes costs no bone setup.
	if (!pSet || pSet->m_nHitboxes <= 0)
		return false;
	CBoneCache *pCache = GetBoneCache();
	if (!pCache)
		return false;
	pCache->CopyOutPointers(ppBoneToWorld, BonesForModel(*pStudioHdr));
	return true;
}

void C_BaseAnimating::GetBoneMatrix(int bone, Matrix3x4 &out)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	// For a bone the model lacks, out keeps what the caller had in it.
	if (!pStudioHdr || bone < 0 || bone >= BonesForModel(*pStudioHdr))
		return;
	CBoneCache *pCache = GetBoneCache();
	const Matrix3x4 *pMatrix = pCache ? pCache->CachedMatrix(bone) : nullptr;
	// Without a cached matrix for the bone, the entity's own transform stands in.
	out = pMatrix ? *pMatrix : EntityToWorldTransform();
}

void C_BaseAnimating::GetBonePosition(int bone, Vector &origin, QAngle &angles)
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	// The same test as in GetBoneMatrix, needed here too: that call would leave the local matrix
	// unset, and it would then be read below.
	if (!pStudioHdr || bone < 0 || bone >= BonesForModel(*pStudioHdr))
		return;
	Matrix3x4 matrix;
	GetBoneMatrix(bone, matrix);
	// Column 3 of a bone matrix holds its position.
	GetMatrixColumn(matrix, 3, origin);
	Matrix3x4ToAngles(matrix, angles);
}
