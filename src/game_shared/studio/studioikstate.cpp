// The IK state of one bone setup: rule lists per chain, goals per slot with
// their latches, and the solve of every weighted chain.
#include "game_shared/studio/studioik.h"

#include "game_shared/studio/studioikpose.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// A rule whose combined weight is above this replaces the rules gathered before it on its chain.
constexpr float FULL_WEIGHT = 0.999f;
// Shrinks the latch strength on each retry in PlaceGoal, and the latch offsets after a failed
// solve.
constexpr float LATCH_DECAY = 0.8f;
constexpr float LATCH_CHECK_FLOOR = 0.2f;
// Dividing by this lets a latched foot lie about 5 percent beyond the limb's length before the
// latch is weakened.
constexpr float REACH_SLACK = 0.95f;
// Serves two tests: the steepest slope that PlaceOnSlope corrects by its angle, and the turn at
// which PlaceGoal weakens a latch.
constexpr float ROTATION_LIMIT = 0.707f;
constexpr float CLOSEST_SCALE = 1.01f;
constexpr float FARTHEST_SCALE = 0.99f;
constexpr int MAX_LATCH_RETRIES = 16;

void BlendPose(Vector &pos, Quaternion &q, const Vector &towardPos, const Quaternion &towardQ, float s)
{
	// Weight 0 keeps the current pose and 1 takes the other one.
	pos = pos * (1.0f - s) + towardPos * s;
	QuaternionSlerp(q, towardQ, s, q);
}

// How many of a sequence's IK rules can apply: a rule number past the rules of
// its blended animations never does, whatever count the sequence record gives.
int BlendedIKRuleCount(const StudioHeader_t &model, int nSequence, const float *poseParameter)
{
	const StudioBlendAnims_t blend = Studio_SequenceBlendAnims(model, nSequence, poseParameter);
	for (int i = 0; i < 4; ++i)
	{
		// The first weighted animation is enough, because Studio_IKSequenceRule refuses a blend
		// whose animations differ in rule count.
		if (blend.m_flWeight[i] != 0.0f)
			return model.AnimationDesc(blend.m_nAnim[i]).m_nIKRules;
	}
	return 0;
}
} // namespace

void CIKGoal::OrientByAngles(const QAngle &angles)
{
	AnglesToQuaternion(angles, m_qEstimatedRotation);
}

// Turns the goal's up axis to the normal while keeping its heading. Forward is made square to the
// old second column and the normal: a second column along y and a normal along z give forward
// along x, so level ground changes nothing.
void CIKGoal::TiltToNormal(const Vector &normal)
{
	Matrix3x4 m = IKPoseMatrix(m_qEstimatedRotation, Vector(0, 0, 0));
	Vector r;
	GetMatrixColumn(m, 1, r);
	const Vector forward = CrossProduct(r, normal);
	const Vector right = CrossProduct(normal, forward);
	// The rotation's columns are (forward, right, normal); the basis helper
	// takes the negated second column.
	BasisToQuaternion(forward, -right, normal, m_qEstimatedRotation);
}

void CIKGoal::PlaceOnSlope(const Vector &position, const Vector &normal)
{
	m_vecEstimatedPosition = position;
	const float z = normal.z;
	// Level ground needs no correction, and leaving here also keeps the root's argument from going
	// negative when z is slightly above 1.
	if (z > 0.9999f)
		return;
	// Lowers the goal by the radius times the slope's tangent: radius 5 and normal z 0.8 give
	// 3.75. Steeper slopes use the radius itself, about the value reached at 45 degrees.
	if (z > ROTATION_LIMIT)
		m_vecEstimatedPosition.z -= m_flRadius * std::sqrt(1.0f - z * z) / z;
	else
		m_vecEstimatedPosition.z -= m_flRadius;
}

// Moves the latch to the last ideal pose and clears its offsets. With zero weight, SolveChains
// passes the goal over until rules give it weight again.
void CIKGoal::ResetLatch()
{
	m_vecLatchedPosition = m_vecIdealPosition;
	m_qLatchedRotation = m_qIdealRotation;
	m_vecDeltaPosition.Init();
	m_qDeltaRotation = Quaternion(0, 0, 0, 1);
	m_flLatched = 0.0f;
	m_flWeight = 0.0f;
}

// Starts a new setup and must come before any rules are added. The rule lists are emptied, but the
// goals are kept, because their latches carry over from one frame to the next.
void CIKState::Begin(const StudioHeader_t *pModel, const QAngle &angles, const Vector &origin, float flTime,
					 int nFrameCounter, int nBoneMask)
{
	m_pModel = pModel;
	AnglesOriginToMatrix3x4(angles, origin, m_RootTransform);
	m_flTime = flTime;
	m_nFrameCounter = nFrameCounter;
	m_nBoneMask = nBoneMask;
	const int nChains = pModel ? std::max(pModel->m_nIKChains, 0) : 0;
	// Lists that remain are cleared in place, so their storage can be reused by the next setup.
	m_ChainRules.resize(nChains);
	for (std::vector<IKRuleState_t> &rules : m_ChainRules)
		rules.clear();
}

void CIKState::CreateGoals()
{
	m_Goals.assign(MAX_IK_GOAL_SLOTS, CIKGoal());
	ClearGoalLatches();
}

void CIKState::ClearGoalLatches()
{
	// A latch's age is judged by this frame number, which PlaceGoal compares with the current one.
	for (CIKGoal &goal : m_Goals)
		goal.m_nLatchFrame = IK_LATCH_FRAME_CLEARED;
}

// The foot alone decides whether a chain is part of this setup.
bool CIKState::ChainInMask(int nChain) const
{
	const int nFoot = m_pModel->IKChain(nChain).Link(2).m_nBone;
	return nFoot >= 0 && nFoot < Studio_PoseBoneCount(*m_pModel) && (m_pModel->Bone(nFoot).m_nFlags & m_nBoneMask);
}

// Gathers the sequence's active rules into the lists of their chains. Call order matters: later
// rules blend over earlier ones, and a full one replaces them.
void CIKState::AddSequenceRules(int nSequence, float flCycle, const float *poseParameter, float flWeight)
{
	if (!m_pModel || nSequence < 0 || nSequence >= m_pModel->SequenceCount())
		return;
	const StudioSequence_t &sequence = m_pModel->SequenceDesc(nSequence);
	if (sequence.m_nIKRules <= 0)
		return;
	flWeight = std::clamp(flWeight, 0.0f, 1.0f);
	flCycle = Studio_SampleCycle(*m_pModel, nSequence, flCycle, poseParameter, m_flTime);
	const int nRules = std::min(sequence.m_nIKRules, BlendedIKRuleCount(*m_pModel, nSequence, poseParameter));
	for (int r = 0; r < nRules; ++r)
	{
		IKRuleState_t rule;
		if (!Studio_IKSequenceRule(*m_pModel, nSequence, flCycle, r, poseParameter, rule))
			continue;
		// These numbers come from the model's data and index m_ChainRules and m_Goals, so they are
		// checked before either is touched.
		if (rule.m_nChain < 0 || rule.m_nChain >= ChainCount() || rule.m_nSlot < 0 || rule.m_nSlot >= MAX_IK_GOAL_SLOTS)
			continue;
		if (!ChainInMask(rule.m_nChain))
			continue;
		if (rule.m_nBone != -1 && (rule.m_nBone >= Studio_PoseBoneCount(*m_pModel) ||
								   !(m_pModel->Bone(rule.m_nBone).m_nFlags & m_nBoneMask)))
			continue;
		// Goals are made when the first rule is accepted, so a state that gathers no rules holds
		// none.
		if (m_Goals.empty())
			CreateGoals();
		rule.m_nIndex = r;
		rule.m_flRuleWeight = flWeight;
		std::vector<IKRuleState_t> &rules = m_ChainRules[rule.m_nChain];
		// A full rule hides what came before, so the list is emptied. A full release then has
		// nothing left to release and is not stored. An unlatch changes only the latch and must
		// leave the earlier rules in place.
		if (flWeight * rule.m_flOwnWeight > FULL_WEIGHT && rule.m_nType != IK_UNLATCH)
		{
			rules.clear();
			if (rule.m_nType == IK_RELEASE)
				continue;
		}
		rules.push_back(rule);
	}
}

// Clears what the rules of this setup will fill in. The latched pose, its offsets and its frame
// number are left alone, since PlaceGoal needs them from the previous frame.
void CIKState::ResetGoals()
{
	for (CIKGoal &goal : m_Goals)
	{
		goal.m_flWeight = 0.0f;
		// Starts at full so that the minimums taken in ApplyRuleToGoal can only lower it.
		goal.m_flLatched = 1.0f;
		goal.m_flRelease = 1.0f;
		goal.m_flHeight = 0.0f;
		goal.m_flFloor = 0.0f;
		goal.m_flRadius = 0.0f;
		goal.m_vecOffsetPosition.Init();
		goal.m_qOffsetRotation = Quaternion(0, 0, 0, 1);
	}
}

// Folds one rule into the goal of its slot. The result depends on the order of the rules, so they
// must come in the order in which they were added.
void CIKState::ApplyRuleToGoal(const IKRuleState_t &rule)
{
	CIKGoal &goal = m_Goals[rule.m_nSlot];
	if (rule.m_nType == IK_RELEASE || rule.m_nType == IK_UNLATCH)
	{
		// Inside its latch window the rule drops the latch entirely; outside, it caps the latch by
		// what its own weight leaves over.
		goal.m_flLatched = rule.m_flLatchedWeight > 0.0f ? 0.0f : std::min(goal.m_flLatched, 1.0f - rule.m_flOwnWeight);
		// A release fades the goal: weight 0.8 under a half-weight rule at half strength becomes
		// 0.8 * 0.75 = 0.6.
		if (rule.m_nType == IK_RELEASE)
			goal.m_flWeight *= 1.0f - rule.m_flRuleWeight * rule.m_flOwnWeight;
		return;
	}
	// Self rules do not use goals; SolveChains reads them straight from the chain's list.
	if (rule.m_nType != IK_GROUND && rule.m_nType != IK_ATTACHMENT)
		return;
	goal.m_nChain = rule.m_nChain;
	goal.m_nType = rule.m_nType;
	goal.m_pszAttachment = rule.m_pszAttachment;
	const float w = rule.m_flRuleWeight;
	// A goal without weight has nothing to blend from, so the rule's values are taken whole and
	// only the latch and the weight are scaled.
	if (w == 1.0f || goal.m_flWeight == 0.0f)
	{
		goal.m_vecOffsetPosition = rule.m_vecPosition;
		goal.m_qOffsetRotation = rule.m_qRotation;
		goal.m_flHeight = rule.m_flHeight;
		goal.m_flFloor = rule.m_flFloor;
		goal.m_flRadius = rule.m_flRadius;
		goal.m_flRelease = rule.m_flRelease;
		goal.m_flLatched = rule.m_flLatchedWeight * w;
		goal.m_flWeight = rule.m_flOwnWeight * w;
	}
	else
	{
		goal.m_vecOffsetPosition = goal.m_vecOffsetPosition * (1.0f - w) + rule.m_vecPosition * w;
		QuaternionSlerp(goal.m_qOffsetRotation, rule.m_qRotation, w, goal.m_qOffsetRotation);
		goal.m_flHeight += (rule.m_flHeight - goal.m_flHeight) * w;
		goal.m_flFloor += (rule.m_flFloor - goal.m_flFloor) * w;
		goal.m_flRadius += (rule.m_flRadius - goal.m_flRadius) * w;
		goal.m_flRelease += (rule.m_flRelease - goal.m_flRelease) * w;
		goal.m_flLatched = std::min(goal.m_flLatched, rule.m_flLatchedWeight);
		goal.m_flWeight += (rule.m_flOwnWeight - goal.m_flWeight) * w;
	}
	// Drops the height part of the offset kept from the last frame, so a partial latch on the
	// ground carries over only sideways movement.
	if (rule.m_nType == IK_GROUND)
		goal.m_vecDeltaPosition.z = 0.0f;
}

// Finds where the goal would be in the animated pose, then holds it at or near its latched place.
// If the limb cannot follow the latch, the latch is weakened and the placement repeated.
void CIKState::PlaceGoal(CIKGoal &goal, const Vector *pos, const Quaternion *q, Matrix3x4 *boneToWorld,
						 StudioBoneSet_t &computed)
{
	const StudioIKChain_t &chain = m_pModel->IKChain(goal.m_nChain);
	IKComputeChainMatrices(*m_pModel, goal.m_nChain, m_RootTransform, pos, q, boneToWorld, computed);
	int bones[STUDIO_IK_CHAIN_LINKS];
	for (int i = 0; i < STUDIO_IK_CHAIN_LINKS; ++i)
	{
		bones[i] = chain.Link(i).m_nBone;
		if (bones[i] < 0 || bones[i] >= Studio_PoseBoneCount(*m_pModel))
			return;
	}
	// The loop ends by the return below once the latch fits or is weak enough. From a full latch,
	// eight decays by 0.8 bring it to about 0.17, under the check's floor, so the retry limit is
	// not reached.
	for (int nTry = 0; nTry < MAX_LATCH_RETRIES; ++nTry)
	{
		Matrix3x4 offsetInverse;
		InvertMatrix3x4(IKPoseMatrix(goal.m_qOffsetRotation, goal.m_vecOffsetPosition), offsetInverse);
		Matrix3x4 ideal;
		// The foot is the goal times the offset, so the goal is the foot times the offset's
		// inverse. SolveChains multiplies the offset back in.
		ConcatMatrices3x4(boneToWorld[bones[2]], offsetInverse, ideal);
		IKSplitMatrix(ideal, goal.m_qIdealRotation, goal.m_vecIdealPosition);
		goal.m_bNeedsLatch = goal.m_flLatched == 1.0f;
		// A latch holds only if the goal was placed in this frame or the one before: at frame 10,
		// stamps 9 and 10 pass. A gap, a counter that ran backward or a negative counter drops it.
		if (m_nFrameCounter < 0 || goal.m_nLatchFrame < m_nFrameCounter - 1 || goal.m_nLatchFrame > m_nFrameCounter)
		{
			goal.m_bHasLatch = false;
			goal.m_flLatchInfluence = 0.0f;
		}
		goal.m_nLatchFrame = m_nFrameCounter;
		goal.m_vecEstimatedPosition = goal.m_vecIdealPosition;
		goal.m_qEstimatedRotation = goal.m_qIdealRotation;
		if (goal.m_bHasLatch)
		{
			// A full latch keeps the goal at its latched pose. The offset from the animated pose
			// is recorded so that it can fade when the latch weakens.
			if (goal.m_flLatched == 1.0f)
			{
				goal.m_vecDeltaPosition = goal.m_vecLatchedPosition - goal.m_vecEstimatedPosition;
				// Chosen so that the estimated rotation times this offset gives the latched one.
				QuaternionMultiply(IKInverse(goal.m_qEstimatedRotation), goal.m_qLatchedRotation, goal.m_qDeltaRotation);
				QuaternionNormalize(goal.m_qDeltaRotation);
				goal.m_vecEstimatedPosition = goal.m_vecLatchedPosition;
				goal.m_qEstimatedRotation = goal.m_qLatchedRotation;
			}
			else if (goal.m_flLatched > 0.0f)
			{
				// The offset shrinks in step with a falling latch: from influence 0.8 to 0.6 the
				// scale is 0.75. A rising latch leaves it as it is. The influence is above zero
				// here, so the division holds.
				if (goal.m_flLatched < goal.m_flLatchInfluence)
				{
					const float flScale = 1.0f - (goal.m_flLatchInfluence - goal.m_flLatched) / goal.m_flLatchInfluence;
					goal.m_vecDeltaPosition = goal.m_vecDeltaPosition * flScale;
					QuaternionScale(goal.m_qDeltaRotation, flScale, goal.m_qDeltaRotation);
				}
				goal.m_vecEstimatedPosition += goal.m_vecDeltaPosition;
				QuaternionMultiply(goal.m_qEstimatedRotation, goal.m_qDeltaRotation, goal.m_qEstimatedRotation);
				QuaternionNormalize(goal.m_qEstimatedRotation);
				// The latch follows the faded pose, so a return to full strength holds the goal
				// where it now is.
				goal.m_vecLatchedPosition = goal.m_vecEstimatedPosition;
				goal.m_qLatchedRotation = goal.m_qEstimatedRotation;
			}
			else
			{
				// With no latch left the goal follows the animation, and the offsets are cleared
				// so that no old pull remains.
				goal.m_bHasLatch = false;
				goal.m_vecLatchedPosition = goal.m_vecEstimatedPosition;
				goal.m_qLatchedRotation = goal.m_qEstimatedRotation;
				goal.m_vecDeltaPosition.Init();
				goal.m_qDeltaRotation = Quaternion(0, 0, 0, 1);
			}
			// Remembered for the next retry or frame, so that fading is measured from the strength
			// last applied.
			goal.m_flLatchInfluence = goal.m_flLatched;
		}
		const Vector hip = IKMatrixOrigin(boneToWorld[bones[0]]);
		const Vector knee = IKMatrixOrigin(boneToWorld[bones[1]]);
		const Vector foot = IKMatrixOrigin(boneToWorld[bones[2]]);
		const float l1 = (knee - hip).Length();
		const float l2 = (foot - knee).Length();
		// Tests the foot itself moved by the latch offset, since the goal's origin can lie apart
		// from the foot.
		const float flLatchedReach = (foot + goal.m_vecDeltaPosition - hip).Length();
		const bool bOutOfReach = flLatchedReach < std::fabs(l1 - l2) || flLatchedReach > (l1 + l2) / REACH_SLACK;
		// w is the cosine of half the turn, so the test fires beyond about 63 degrees. The
		// absolute value treats a quaternion and its negative alike.
		const bool bOverTurned = 2.0f * std::fabs(goal.m_qDeltaRotation.w) - 1.0f < ROTATION_LIMIT;
		// At or below the floor the latch is accepted as it is, which ends the retries.
		if (goal.m_bHasLatch && goal.m_flLatched > LATCH_CHECK_FLOOR && (bOutOfReach || bOverTurned))
		{
			goal.m_flLatched *= LATCH_DECAY;
			continue;
		}
		Vector d = goal.m_vecEstimatedPosition - hip;
		VectorNormalize(d);
		// Marks the span the limb can reach along the line from hip to goal, with a small margin
		// at both ends. Bones of length 10 and 6 give 4.04 and 15.84, and a lowest point 16 below
		// the hip.
		goal.m_vecClosest = hip + d * (std::fabs(l1 - l2) * CLOSEST_SCALE);
		goal.m_vecFarthest = hip + d * ((l1 + l2) * FARTHEST_SCALE);
		goal.m_vecLowest = hip - Vector(0, 0, l1 + l2);
		return;
	}
}

// Run after the rules are added and before SolveChains. Changes to a goal's estimated pose belong
// between the two calls, because PlaceGoal overwrites that pose and SolveChains reads it.
void CIKState::UpdateGoals(Vector *pos, Quaternion *q, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed)
{
	if (!m_pModel)
		return;
	ResetGoals();
	// The rules are applied before any goal is placed, because placement needs the final offset,
	// weight and latch.
	for (const std::vector<IKRuleState_t> &rules : m_ChainRules)
		for (const IKRuleState_t &rule : rules)
			ApplyRuleToGoal(rule);
	for (CIKGoal &goal : m_Goals)
	{
		if (goal.m_flWeight > 0.0f)
			PlaceGoal(goal, pos, q, boneToWorld, computed);
	}
}

// Works in three passes: self and release rules give each active chain a target, goals are blended
// over it, and the weighted chains are solved and written back to the local pose.
void CIKState::SolveChains(Vector *pos, Quaternion *q, Matrix3x4 *boneToWorld, StudioBoneSet_t &computed)
{
	if (!m_pModel)
		return;
	const int nChains = ChainCount();
	std::vector<IKChainResult_t> &results = m_ChainResults;
	results.resize(nChains);
	for (int c = 0; c < nChains; ++c)
	{
		IKChainResult_t &result = results[c];
		result = IKChainResult_t{Vector(0, 0, 0), Quaternion(0, 0, 0, 1), 0.0f, -1, ChainInMask(c)};
		if (!result.m_bActive)
			continue;
		const int nFoot = m_pModel->IKChain(c).Link(2).m_nBone;
		IKComputeChainMatrices(*m_pModel, c, m_RootTransform, pos, q, boneToWorld, computed);
		// The target starts at the animated foot, so a partial weight blends away from the
		// animation.
		IKSplitMatrix(boneToWorld[nFoot], result.m_qTarget, result.m_vecTarget);
		for (const IKRuleState_t &rule : m_ChainRules[c])
		{
			const float s = rule.m_flRuleWeight * rule.m_flOwnWeight;
			Matrix3x4 rulePose;
			if (rule.m_nType == IK_SELF)
			{
				// A self rule without a usable bone is measured from the root.
				const Matrix3x4 *pBase = &m_RootTransform;
				if (rule.m_nBone >= 0 && rule.m_nBone < Studio_PoseBoneCount(*m_pModel))
				{
					Studio_ComputeBoneChain(*m_pModel, m_RootTransform, pos, q, rule.m_nBone, boneToWorld, computed);
					pBase = &boneToWorld[rule.m_nBone];
				}
				ConcatMatrices3x4(*pBase, IKPoseMatrix(rule.m_qRotation, rule.m_vecPosition), rulePose);
				Quaternion ruleQ;
				Vector rulePos;
				IKSplitMatrix(rulePose, ruleQ, rulePos);
				BlendPose(result.m_vecTarget, result.m_qTarget, rulePos, ruleQ, s);
				// Combines weights so that they approach 1 without passing it: 0.5 over 0.5 gives
				// 0.75.
				result.m_flWeight = s + (1.0f - s) * result.m_flWeight;
			}
			else if (rule.m_nType == IK_RELEASE)
			{
				Quaternion footQ;
				Vector footPos;
				IKSplitMatrix(boneToWorld[nFoot], footQ, footPos);
				// Draws the target back to the animated foot. The chain's weight is left as it is,
				// so the chain is still solved.
				BlendPose(result.m_vecTarget, result.m_qTarget, footPos, footQ, s);
			}
		}
	}
	for (int g = 0; g < GoalCount(); ++g)
	{
		CIKGoal &goal = m_Goals[g];
		if (goal.m_flWeight <= 0.0f || goal.m_nChain < 0 || goal.m_nChain >= nChains || !results[goal.m_nChain].m_bActive)
			continue;
		Matrix3x4 target;
		// Puts the rule's offset back on the goal, turning the goal's pose into a pose for the
		// foot.
		ConcatMatrices3x4(IKPoseMatrix(goal.m_qEstimatedRotation, goal.m_vecEstimatedPosition),
						  IKPoseMatrix(goal.m_qOffsetRotation, goal.m_vecOffsetPosition), target);
		Quaternion targetQ;
		Vector targetPos;
		IKSplitMatrix(target, targetQ, targetPos);
		IKChainResult_t &result = results[goal.m_nChain];
		BlendPose(result.m_vecTarget, result.m_qTarget, targetPos, targetQ, goal.m_flWeight);
		// Replaces the weight left by self rules. If several goals share a chain, the last one
		// sets the weight and is the one recorded.
		result.m_flWeight = goal.m_flWeight;
		result.m_nGoal = g;
		// The latch is taken here and not in PlaceGoal, so that it holds the estimated pose
		// actually used, including changes made after UpdateGoals.
		if (goal.m_bNeedsLatch)
		{
			goal.m_vecLatchedPosition = goal.m_vecEstimatedPosition;
			goal.m_qLatchedRotation = goal.m_qEstimatedRotation;
			goal.m_bHasLatch = true;
		}
	}
	for (int c = 0; c < nChains; ++c)
	{
		const IKChainResult_t &result = results[c];
		// The weight only decides whether to solve; its effect is already blended into the target.
		if (!result.m_bActive || result.m_flWeight <= 0.0f)
			continue;
		const StudioIKChain_t &chain = m_pModel->IKChain(c);
		if (!Studio_SolveIKChain(*m_pModel, c, result.m_vecTarget, boneToWorld))
		{
			// The chain keeps its current pose. Shrinking the goal's latch offsets lessens the
			// pull that a partial latch carries into the next frame.
			if (result.m_nGoal >= 0)
			{
				CIKGoal &goal = m_Goals[result.m_nGoal];
				goal.m_vecDeltaPosition = goal.m_vecDeltaPosition * LATCH_DECAY;
				QuaternionScale(goal.m_qDeltaRotation, LATCH_DECAY, goal.m_qDeltaRotation);
			}
			continue;
		}
		const int nFoot = chain.Link(2).m_nBone;
		// Takes the rotation from the target but the position from the solver, which may have
		// stopped short of a target out of reach.
		boneToWorld[nFoot] = IKPoseMatrix(result.m_qTarget, IKMatrixOrigin(boneToWorld[nFoot]));
		// The three bones have new world matrices, so their local poses are derived again from
		// those and their parents' matrices.
		for (int i = STUDIO_IK_CHAIN_LINKS - 1; i >= 0; --i)
			IKStoreLocalPose(*m_pModel, chain.Link(i).m_nBone, boneToWorld, m_RootTransform, pos, q);
	}
}
