// Inverse kinematics: the rules of the playing sequences blended per chain,
// per-slot goals the entity refines with its traces, latches that keep a
// planted foot where it was, locks that keep a chain's end through a layer,
// and the two-bone solver that bends thigh, knee and foot to reach a target.
#pragma once

#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studioheader.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// The latch frame that no frame counter follows: the goal loses its latch.
constexpr int IK_LATCH_FRAME_CLEARED = -9999;

// One rule as the solver keeps it for a sequence at its current cycle. Only the vectors and the
// rotation have starting values; the other fields are undefined in a plain local variable until
// they are filled.
struct IKRuleState_t
{
	int m_nIndex;
	int m_nType;
	int m_nChain;
	int m_nBone; // composite bone, -1 for none
	int m_nSlot;
	float m_flHeight;
	float m_flRadius;
	float m_flFloor;
	Vector m_vecPosition{0, 0, 0};
	Quaternion m_qRotation{0, 0, 0, 1};
	float m_flStart;
	float m_flPeak;
	float m_flTail;
	float m_flEnd;
	float m_flLatch;
	float m_flRelease;
	float m_flOwnWeight;
	float m_flRuleWeight;
	float m_flLatchedWeight;
	// A borrowed pointer: copies of the state share the text and none frees it, so the text must
	// outlive them.
	const char *m_pszAttachment;
	Vector m_vecKneeDir{0, 0, 0};
	Vector m_vecKneePosition{0, 0, 0};
};

// The target for one slot. It keeps separate sets of position and rotation: ideal, estimated,
// latched and delta. The entity moves the estimated set, so its changes leave the ideal one
// intact. Rotations start as the identity, so a goal that was never oriented still holds a valid
// rotation.
class CIKGoal
{
public:
	// Replaces the estimated position only; the rotation, weight and latch stay as they are.
	void PlaceAt(const Vector &position) { m_vecEstimatedPosition = position; }
	void OrientByAngles(const QAngle &angles);
	void Orient(const Quaternion &rotation) { m_qEstimatedRotation = rotation; }
	void TiltToNormal(const Vector &normal);
	void PlaceOnSlope(const Vector &position, const Vector &normal);
	// A new goal has weight 0 and is therefore not enabled until it is given a weight.
	bool IsEnabled() const { return m_flWeight > 0.0f; }
	void ResetLatch();

	int m_nChain = 0;
	int m_nType = 0;
	const char *m_pszAttachment = nullptr;
	Vector m_vecOffsetPosition{0, 0, 0};
	Quaternion m_qOffsetRotation{0, 0, 0, 1};
	Vector m_vecIdealPosition{0, 0, 0};
	Quaternion m_qIdealRotation{0, 0, 0, 1};
	float m_flLatched = 0.0f;
	float m_flRelease = 0.0f;
	float m_flHeight = 0.0f;
	float m_flFloor = 0.0f;
	float m_flRadius = 0.0f;
	float m_flUnused = 0.0f;
	float m_flWeight = 0.0f;
	Vector m_vecEstimatedPosition{0, 0, 0};
	Quaternion m_qEstimatedRotation{0, 0, 0, 1};
	Vector m_vecClosest{0, 0, 0};
	Vector m_vecFarthest{0, 0, 0};
	Vector m_vecLowest{0, 0, 0};
	bool m_bNeedsLatch = false;
	bool m_bHasLatch = false;
	float m_flLatchInfluence = 0.0f;
	// Starts cleared, in step with m_bHasLatch, so a new goal carries no latch into its first
	// frame.
	int m_nLatchFrame = IK_LATCH_FRAME_CLEARED;
	Vector m_vecLatchedPosition{0, 0, 0};
	Quaternion m_qLatchedRotation{0, 0, 0, 1};
	Vector m_vecDeltaPosition{0, 0, 0};
	Quaternion m_qDeltaRotation{0, 0, 0, 1};
};

// Holds the rules by chain, the goals by slot and the captured locks for one model. The model is
// borrowed through a plain pointer and must stay loaded while the state uses it.
class CIKState
{
public:
	// The only method that receives the model, the placement and the bone mask. The others rely on
	// what is stored here, so it must come before them.
	void Begin(const StudioHeader_t *pModel, const QAngle &angles, const Vector &origin, float flTime, int nFrameCounter,
			   int nBoneMask);
	void AddSequenceRules(int nSequence, float flCycle, const float *poseParameter, float flWeight);
	void UpdateGoals(Vector *pos, Quaternion *q, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed);
	void SolveChains(Vector *pos, Quaternion *q, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed);
	// Capture reads the pose and restore changes it, so capture belongs before a layer is blended
	// in and restore after it. The sequence pair below works the same way and needs the same
	// sequence in both calls.
	void CaptureAutoplayLocks(const Vector *pos, const Quaternion *q);
	void RestoreAutoplayLocks(Vector *pos, Quaternion *q);
	void CaptureSequenceLocks(const StudioSequence_t &sequence, const Vector *pos, const Quaternion *q);
	void RestoreSequenceLocks(const StudioSequence_t &sequence, Vector *pos, Quaternion *q);
	void ClearGoalLatches();

	int GoalCount() const { return static_cast<int>(m_Goals.size()); }
	// Null for a slot without a goal: with two goals, slots 0 and 1 answer while -1 and 2 do not.
	// The pointer leads into m_Goals, so it must not be kept across a change in the number of
	// goals.
	CIKGoal *Goal(int nSlot) { return (nSlot >= 0 && nSlot < GoalCount()) ? &m_Goals[nSlot] : nullptr; }
	// The chain number is not checked; it must lie from 0 to ChainCount() - 1.
	const std::vector<IKRuleState_t> &ChainRules(int nChain) const { return m_ChainRules[nChain]; }
	int ChainCount() const { return static_cast<int>(m_ChainRules.size()); }

private:
	// The target one chain is solved toward in SolveChains.
	struct IKChainResult_t
	{
		Vector m_vecTarget;
		Quaternion m_qTarget;
		float m_flWeight;
		int m_nGoal;
		bool m_bActive;
	};

	void CreateGoals();
	void ResetGoals();
	void ApplyRuleToGoal(const IKRuleState_t &rule);
	void PlaceGoal(CIKGoal &goal, const Vector *pos, const Quaternion *q, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed);
	bool ChainInMask(int nChain) const;
	void CaptureLock(int nLock, int nChain, const Vector *pos, const Quaternion *q);
	void RestoreLock(const IKRuleState_t &entry, const StudioIKLock_t &lock, Vector *pos, Quaternion *q);

	std::vector<CIKGoal> m_Goals;
	const StudioHeader_t *m_pModel = nullptr;
	// The outer index is the chain, the inner list its rules; a chain without rules has an empty
	// list.
	std::vector<std::vector<IKRuleState_t>> m_ChainRules;
	std::vector<IKRuleState_t> m_Locks;
	std::vector<IKChainResult_t> m_ChainResults; // kept between setups so solving allocates nothing
	// The identity in three rows of four, the last column being a zero offset.
	Matrix3x4 m_RootTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
	int m_nFrameCounter = -1;
	float m_flTime = -1.0f;
	int m_nBoneMask = 0;
};

float Studio_IKRuleBlend(const StudioIKRule_t &rule, float flCycle);
// Same question as above, but asked of the state's own window fields instead of the file's record.
float Studio_IKStateRuleBlend(const IKRuleState_t &rule, float flCycle);
bool Studio_IKInLatchWindow(const IKRuleState_t &rule, float flCycle);
float Studio_IKTailFraction(const IKRuleState_t &rule, float flCycle);
// The rule's error at the cycle; its weight is 0 without error samples.
void Studio_IKRuleError(const StudioIKRule_t &rule, const StudioAnimation_t &anim, float flCycle, Vector &position,
						Quaternion &rotation, float &flWeight);
bool Studio_IKSequenceRule(const StudioHeader_t &model, int nSequence, float flCycle, int nRule,
						   const float *poseParameter, IKRuleState_t &state);

// The solvers change boneToWorld in place. They receive no local positions or rotations, so a
// caller that needs those must derive them from the matrices afterwards.
bool Studio_SolveIKChain(const StudioHeader_t &model, int nChain, const Vector &target, Matrix3x4 *boneToWorld);
bool Studio_SolveIKWithKnee(int nThigh, int nKnee, int nFoot, const Vector &target, const Vector &kneePosition,
							const Vector &kneeDir, Matrix3x4 *boneToWorld);
bool Studio_SolveIKSimple(int nThigh, int nKnee, int nFoot, const Vector &target, Matrix3x4 *boneToWorld);
