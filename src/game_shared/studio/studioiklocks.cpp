// IK locks: a chain's end captured before a layer is added and put back after
// it, by position weight, with the foot's local rotation kept by the local
// rotation weight.
#include "game_shared/studio/studioik.h"

#include "game_shared/studio/studioikpose.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/transform3x4.h"

namespace
{
// Fills the array with the bones of the first three links. False means a short chain or an index
// outside the posed bones, and the array may then be partly written, so callers use it only after
// true, when it can index pos, q and the matrix array.
bool ChainBones(const StudioHeader_t &model, int nChain, int bones[STUDIO_IK_CHAIN_LINKS])
{
	const StudioIKChain_t &chain = model.IKChain(nChain);
	if (chain.m_nLinks < STUDIO_IK_CHAIN_LINKS)
		return false;
	for (int i = 0; i < STUDIO_IK_CHAIN_LINKS; ++i)
	{
		bones[i] = chain.Link(i).m_nBone;
		if (bones[i] < 0 || bones[i] >= Studio_PoseBoneCount(model))
			return false;
	}
	return true;
}
} // namespace

void CIKState::CaptureLock(int nLock, int nChain, const Vector *pos, const Quaternion *q)
{
	// An entry is pushed even when the chain is unusable or its foot is outside the bone mask.
	// That keeps entry i beside lock i, which is how the restore functions pair them.
	IKRuleState_t entry{};
	entry.m_qRotation = Quaternion(0, 0, 0, 1);
	entry.m_nBone = -1;
	int bones[STUDIO_IK_CHAIN_LINKS];
	if (m_pModel && ChainBones(*m_pModel, nChain, bones) && (m_pModel->Bone(bones[2]).m_nFlags & m_nBoneMask))
	{
		Matrix3x4 boneToWorld[MAX_POSED_BONES];
		StudioBoneSet_t computed;
		IKComputeChainMatrices(*m_pModel, nChain, m_RootTransform, pos, q, boneToWorld, computed);
		entry.m_nType = IK_WORLD;
		entry.m_nChain = nChain;
		entry.m_nSlot = nLock;
		IKSplitMatrix(boneToWorld[bones[2]], entry.m_qRotation, entry.m_vecPosition);
		// The direction is stored in the thigh's space, so it is turned to world space now, while
		// the thigh still has its pose from before the layer. A zero direction leaves the entry's
		// knee fields alone, and RestoreLock then takes the chain solver.
		const Vector &kneeDir = m_pModel->IKChain(nChain).Link(0).m_vecKneeDir;
		if (kneeDir.LengthSqr() > 0.0f)
		{
			RotateVector(kneeDir, boneToWorld[bones[0]], entry.m_vecKneeDir);
			entry.m_vecKneePosition = IKMatrixOrigin(boneToWorld[bones[1]]);
		}
	}
	m_Locks.push_back(entry);
}

// Rebuilds the chain from the layered pose, solves it toward the captured foot and writes the
// three local poses back. It uses m_pModel unchecked, so callers must test it first.
void CIKState::RestoreLock(const IKRuleState_t &entry, const StudioIKLock_t &lock, Vector *pos, Quaternion *q)
{
	int bones[STUDIO_IK_CHAIN_LINKS];
	if (entry.m_nType != IK_WORLD || !ChainBones(*m_pModel, entry.m_nChain, bones) ||
		!(m_pModel->Bone(bones[2]).m_nFlags & m_nBoneMask))
		return;
	Matrix3x4 boneToWorld[MAX_POSED_BONES];
	StudioBoneSet_t computed;
	IKComputeChainMatrices(*m_pModel, entry.m_nChain, m_RootTransform, pos, q, boneToWorld, computed);
	const Vector current = IKMatrixOrigin(boneToWorld[bones[2]]);
	const float w = lock.m_flPositionWeight;
	// Weight 1 gives the captured point and 0 the layered one: captured x 8, current x 4 and
	// weight 0.25 give 5.
	const Vector target = entry.m_vecPosition * w + current * (1.0f - w);
	// A failed solve leaves the matrices as they were, so the steps below then change only the
	// foot's rotation.
	if (entry.m_vecKneeDir.LengthSqr() > 0.0f)
		Studio_SolveIKWithKnee(bones[0], bones[1], bones[2], target, entry.m_vecKneePosition, entry.m_vecKneeDir, boneToWorld);
	else
		Studio_SolveIKChain(*m_pModel, entry.m_nChain, target, boneToWorld);
	// The solvers move the foot's origin but not its axes, so the captured world rotation is set
	// here at the solved position.
	boneToWorld[bones[2]] = IKPoseMatrix(entry.m_qRotation, IKMatrixOrigin(boneToWorld[bones[2]]));
	// Must be read before the store below overwrites it; it is the layer's own local rotation.
	const Quaternion before = q[bones[2]];
	IKStoreLocalPose(*m_pModel, bones[2], boneToWorld, m_RootTransform, pos, q);
	// Weight 0 keeps the captured world rotation, 1 returns to the layer's local rotation.
	QuaternionSlerp(q[bones[2]], before, lock.m_flLocalRotationWeight, q[bones[2]]);
	IKStoreLocalPose(*m_pModel, bones[1], boneToWorld, m_RootTransform, pos, q);
	IKStoreLocalPose(*m_pModel, bones[0], boneToWorld, m_RootTransform, pos, q);
}

void CIKState::CaptureAutoplayLocks(const Vector *pos, const Quaternion *q)
{
	if (!m_pModel)
		return;
	// Autoplay and sequence locks share m_Locks, so a capture of either kind discards the other's
	// entries. Restore before capturing again.
	m_Locks.clear();
	for (int i = 0; i < m_pModel->AutoplayLockCount(); ++i)
		CaptureLock(i, m_pModel->AutoplayLock(i).m_nChain, pos, q);
}

void CIKState::RestoreAutoplayLocks(Vector *pos, Quaternion *q)
{
	if (!m_pModel)
		return;
	for (int i = 0; i < m_pModel->AutoplayLockCount() && i < static_cast<int>(m_Locks.size()); ++i)
		RestoreLock(m_Locks[i], m_pModel->AutoplayLock(i), pos, q);
}

void CIKState::CaptureSequenceLocks(const StudioSequence_t &sequence, const Vector *pos, const Quaternion *q)
{
	if (!m_pModel)
		return;
	m_Locks.clear();
	for (int i = 0; i < sequence.m_nIKLocks; ++i)
		CaptureLock(i, sequence.IKLock(i).m_nChain, pos, q);
}

void CIKState::RestoreSequenceLocks(const StudioSequence_t &sequence, Vector *pos, Quaternion *q)
{
	if (!m_pModel)
		return;
	// Entries are matched by index alone, so this must be the sequence that was captured. The size
	// test stops the loop when fewer entries were captured.
	for (int i = 0; i < sequence.m_nIKLocks && i < static_cast<int>(m_Locks.size()); ++i)
		RestoreLock(m_Locks[i], sequence.IKLock(i), pos, q);
}
