// Inverse kinematics: rule ramps, the two-bone solver's reach, goal latches
// across setups and sequence locks.
#include "studioimagepatch.h"

#include "game_shared/studio/studioik.h"
#include "game_shared/studio/studiopose.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr int BONE_IK_USED = 0x100;

IKRuleState_t RuleRange(float flStart, float flPeak, float flTail, float flEnd)
{
	IKRuleState_t rule{};
	rule.m_flStart = flStart;
	rule.m_flPeak = flPeak;
	rule.m_flTail = flTail;
	rule.m_flEnd = flEnd;
	return rule;
}

TEST(StudioIK, RuleRampsWrapPastTheEndOfTheCycle)
{
	struct Case
	{
		IKRuleState_t m_Rule;
		float m_flCycle;
		float m_flWeight;
		bool m_bLatch;
		float m_flTail;
	};
	const Case cases[] = {
		{RuleRange(0.9f, 0.95f, 1.05f, 1.1f), 0.02f, 1.0f, true, 0.0f},	// counts as 1.02
		{RuleRange(0.9f, 0.95f, 1.05f, 1.1f), 0.925f, 0.5f, false, 0.0f}, // halfway up the ramp
		{RuleRange(0.9f, 0.95f, 1.05f, 1.1f), 0.075f, 0.5f, true, 0.5f},	// halfway down
		{RuleRange(0.9f, 0.95f, 1.05f, 1.1f), 0.5f, 0.0f, false, 0.0f},
		{RuleRange(0.2f, 0.4f, 0.6f, 0.8f), 0.1f, 0.0f, false, 0.0f},
		{RuleRange(0.2f, 0.4f, 0.6f, 0.8f), 0.5f, 1.0f, true, 0.0f},
		{RuleRange(0.2f, 0.4f, 0.6f, 0.8f), 0.8f, 0.0f, false, 0.0f},
	};
	for (const Case &c : cases)
	{
		EXPECT_NEAR(Studio_IKStateRuleBlend(c.m_Rule, c.m_flCycle), c.m_flWeight, 1e-4f) << c.m_flCycle;
		EXPECT_EQ(Studio_IKInLatchWindow(c.m_Rule, c.m_flCycle), c.m_bLatch) << c.m_flCycle;
		EXPECT_NEAR(Studio_IKTailFraction(c.m_Rule, c.m_flCycle), c.m_flTail, 1e-4f) << c.m_flCycle;
	}
	StudioIKRule_t rule{};
	rule.m_flStart = 0.9f;
	rule.m_flPeak = 0.95f;
	rule.m_flTail = 1.05f;
	rule.m_flEnd = 1.1f;
	EXPECT_FLOAT_EQ(Studio_IKRuleBlend(rule, 0.02f), 1.0f);
}

Matrix3x4 At(const Vector &origin)
{
	return Matrix3x4(1, 0, 0, origin.x, 0, 1, 0, origin.y, 0, 0, 1, origin.z);
}

Vector OriginOf(const Matrix3x4 &m)
{
	return Vector(m[0][3], m[1][3], m[2][3]);
}

TEST(StudioIK, ATargetOutOfReachIsClampedJustShortOfTheStraightLeg)
{
	struct Case
	{
		Vector m_Target;
		Vector m_Foot;
	};
	const float flLeg = 2.0f * std::sqrt(2.0f);
	const Case cases[] = {
		{Vector(10, 0, 0), Vector(flLeg * 0.9998f, 0, 0)},
		{Vector(0, 0, -20), Vector(0, 0, -flLeg * 0.9998f)},
		{Vector(1.5f, 0, 0.5f), Vector(1.5f, 0, 0.5f)},
	};
	for (const Case &c : cases)
	{
		Matrix3x4 bones[3] = {At(Vector(0, 0, 0)), At(Vector(1, 0, 1)), At(Vector(2, 0, 0))};
		ASSERT_TRUE(Studio_SolveIKSimple(0, 1, 2, c.m_Target, bones));
		const Vector foot = OriginOf(bones[2]);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(foot[i], c.m_Foot[i], 1e-4f) << i;
		EXPECT_NEAR(OriginOf(bones[1]).Length(), std::sqrt(2.0f), 1e-4f);
		EXPECT_NEAR((foot - OriginOf(bones[1])).Length(), std::sqrt(2.0f), 1e-4f);
	}
	Matrix3x4 straight[3] = {At(Vector(0, 0, 0)), At(Vector(1, 0, 0)), At(Vector(2, 0, 0))};
	EXPECT_FALSE(Studio_SolveIKSimple(0, 1, 2, Vector(1, 0, 0), straight));
}

// root, thigh, knee, foot with a bent leg; chain 0 is thigh, knee, foot.
// Sequence 0 carries a ground rule on slot 0 that is latched from 0.1 to 1.
CStudioImage BuildLeg(int nKneeParent = 1)
{
	CStudioImageBuilder builder("leg");
	builder.AddBone("root", -1, BONE_IK_USED);
	builder.AddBone("thigh", 0, BONE_IK_USED);
	builder.AddBone("knee", nKneeParent, BONE_IK_USED);
	builder.AddBone("foot", 2, BONE_IK_USED);
	builder.AddIKChain("leg", {1, 2, 3});
	const int nStand = builder.AddAnimation("stand", 10);
	builder.AddIKRule(nStand, IK_GROUND, 0, 0);
	builder.AddSequence("stand", {nStand}, 1, 1, STUDIO_LOOPING);
	const int nStep = builder.AddAnimation("step", 2);
	CStudioImageBuilder::BoneAnimInput step;
	step.m_nBone = 3;
	step.m_nFlags = STUDIO_BONEANIM_PACKED_POSITION | STUDIO_BONEANIM_PACKED_ROTATION;
	step.m_RawPosition = {{0xBC00}, {0x0000}, {0xC500}}; // (-1, 0, -5)
	step.m_RawRotation = {0x8000, 0x8000, 0x6D41};		 // a quarter turn about z
	builder.AddBoneAnim(nStep, step);
	builder.AddSequence("step", {nStep});
	CStudioImage image = builder.Build();
	StudioHeader_t &model = image.Header();
	const Vector offsets[4] = {Vector(0, 0, 0), Vector(0, 0, 10), Vector(2, 0, -5), Vector(-2, 0, -5)};
	for (int b = 0; b < 4; ++b)
		Writable(model.Bone(b)).m_vecPosition = offsets[b];
	StudioIKRule_t &rule = Writable(model.OwnAnimationDesc(nStand).IKRule(0));
	rule.m_flStart = 0.0f;
	rule.m_flPeak = 0.1f;
	rule.m_flTail = 0.9f;
	rule.m_flEnd = 1.0f;
	Writable(model.OwnSequenceDesc(0)).m_nIKRules = 1;
	return image;
}

struct LegSetup
{
	Vector m_Pos[MAX_POSED_BONES];
	Quaternion m_Q[MAX_POSED_BONES];
	Matrix3x4 m_BoneToWorld[MAX_POSED_BONES];
};

// One bone setup with the model placed at the origin; returns goal 0's estimate.
Vector SetupLeg(const StudioHeader_t &model, CIKState &ik, int nFrame, const Vector &origin)
{
	LegSetup setup;
	ik.Begin(&model, QAngle(0, 0, 0), origin, 0.0f, nFrame, BONE_IK_USED);
	Studio_ResetPose(model, setup.m_Pos, setup.m_Q);
	Studio_LayerSequence(model, &ik, setup.m_Pos, setup.m_Q, 0, 0.5f, nullptr, BONE_IK_USED, 1.0f, 0.0f);
	StudioBoneSet_t computed;
	ik.UpdateGoals(setup.m_Pos, setup.m_Q, setup.m_BoneToWorld, computed);
	const Vector estimate = ik.Goal(0) ? ik.Goal(0)->m_vecEstimatedPosition : Vector(-1, -1, -1);
	ik.SolveChains(setup.m_Pos, setup.m_Q, setup.m_BoneToWorld, computed);
	return estimate;
}

TEST(StudioIK, AFrameCounterThatJumpsDropsTheLatches)
{
	CStudioImage image = BuildLeg();
	const StudioHeader_t &model = image.Header();
	struct Case
	{
		int m_nNextFrame;
		float m_flFootX; // where the goal's estimate stands after the model moved by 3
	};
	const Case cases[] = {{2, 0.0f}, {3, 3.0f}, {0, 3.0f}};
	for (const Case &c : cases)
	{
		CIKState ik;
		const Vector planted = SetupLeg(model, ik, 1, Vector(0, 0, 0));
		ASSERT_NE(ik.Goal(0), nullptr);
		EXPECT_EQ(planted, Vector(0, 0, 0));
		EXPECT_TRUE(ik.Goal(0)->m_bHasLatch);
		const Vector next = SetupLeg(model, ik, c.m_nNextFrame, Vector(3, 0, 0));
		EXPECT_NEAR(next.x, c.m_flFootX, 1e-4f) << c.m_nNextFrame;
	}
}

void AddSequenceLock(CStudioImage &image, int nSequence, float flPositionWeight)
{
	StudioIKLock_t lock{};
	lock.m_nChain = 0;
	lock.m_flPositionWeight = flPositionWeight;
	lock.m_flLocalRotationWeight = 0.0f;
	const int nPosition = AppendStudioRecords(image, std::vector<StudioIKLock_t>{lock});
	StudioSequence_t &sequence = Writable(image.Header().OwnSequenceDesc(nSequence));
	sequence.m_nIKLocks = 1;
	sequence.m_nIKLockOffset = nPosition - StudioRecordPosition(image, &sequence);
}

TEST(StudioIK, ASequenceLockPutsTheFootBackByItsPositionWeight)
{
	struct Case
	{
		float m_flPositionWeight;
		Vector m_Foot;
	};
	// The foot stands at (0, 0, 0) before the step and at (1, 0, 0) after it.
	const Case cases[] = {{0.0f, Vector(1, 0, 0)}, {1.0f, Vector(0, 0, 0)}, {0.5f, Vector(0.5f, 0, 0)}};
	for (const Case &c : cases)
	{
		CStudioImage image = BuildLeg();
		AddSequenceLock(image, 1, c.m_flPositionWeight);
		const StudioHeader_t &model = image.Header();
		LegSetup setup;
		Studio_ResetPose(model, setup.m_Pos, setup.m_Q);
		Studio_LayerSequence(model, setup.m_Pos, setup.m_Q, 1, 0.0f, nullptr, BONE_IK_USED, 1.0f, 0.0f);
		Studio_BuildBoneMatrices(model, QAngle(0, 0, 0), Vector(0, 0, 0), setup.m_Pos, setup.m_Q, -1, setup.m_BoneToWorld,
								 BONE_IK_USED);
		const Vector foot = OriginOf(setup.m_BoneToWorld[3]);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(foot[i], c.m_Foot[i], 1e-3f) << c.m_flPositionWeight << " " << i;
		// The captured world rotation (none) comes back whatever the weight.
		EXPECT_NEAR(setup.m_BoneToWorld[3][0][0], 1.0f, 1e-3f) << c.m_flPositionWeight;
	}
}

// Leaves the stack below the caller full of one value, as earlier calls leave
// their frames behind.
[[gnu::noinline]] void FillStackBelow(float value)
{
	volatile float area[65536];
	for (int i = 0; i < 65536; ++i)
		area[i] = value;
	// Read one back, so the stores are not dropped as unused.
	(void)area[value > 0.0f ? 0 : 1];
}

TEST(StudioIK, AChainWhoseLinksDoNotDescendFromOneAnotherIsLockedAlikeWhateverTheStackHeld)
{
	// The knee hangs from the root, beside the thigh: the first link is no
	// ancestor of the foot, and the lock must build its matrix all the same.
	CStudioImage image = BuildLeg(0);
	AddSequenceLock(image, 1, 1.0f);
	const StudioHeader_t &model = image.Header();
	const StudioSequence_t &step = model.SequenceDesc(1);
	const float fills[3] = {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN()};
	LegSetup poses[3];
	for (int i = 0; i < 3; ++i)
	{
		LegSetup &setup = poses[i];
		Studio_ResetPose(model, setup.m_Pos, setup.m_Q);
		CIKState ik;
		ik.Begin(&model, QAngle(0, 0, 0), Vector(0, 0, 0), 0.0f, 1, BONE_IK_USED);
		FillStackBelow(fills[i]);
		ik.CaptureSequenceLocks(step, setup.m_Pos, setup.m_Q);
		setup.m_Pos[3] = Vector(-1, 0, -5);
		FillStackBelow(fills[i]);
		ik.RestoreSequenceLocks(step, setup.m_Pos, setup.m_Q);
	}
	for (int i = 1; i < 3; ++i)
	{
		for (int b = 0; b < 4; ++b)
		{
			for (int k = 0; k < 3; ++k)
			{
				EXPECT_TRUE(std::isfinite(poses[0].m_Pos[b][k])) << b << " " << k;
				EXPECT_EQ(poses[i].m_Pos[b][k], poses[0].m_Pos[b][k]) << fills[i] << " " << b << " " << k;
			}
			for (int k = 0; k < 4; ++k)
			{
				EXPECT_TRUE(std::isfinite(poses[0].m_Q[b][k])) << b << " " << k;
				EXPECT_EQ(poses[i].m_Q[b][k], poses[0].m_Q[b][k]) << fills[i] << " " << b << " " << k;
			}
		}
	}
}

TEST(StudioIK, ALockBendsTheKneeTheWayItsChainPointedWhenTheLockWasTaken)
{
	// The knee points along +x when the lock is taken; the thigh is then turned
	// half round, which points the chain's knee direction along -x, and the lock
	// puts the foot back with the knee bent the way it was. Without a knee
	// direction the solve keeps the knee on the side the turn put it.
	const struct
	{
		Vector m_KneeDir;
		float m_flKneeX;
	} cases[] = {{Vector(1, 0, 0), 2.0f}, {Vector(0, 0, 0), -2.0f}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_KneeDir.x);
		CStudioImage image = BuildLeg();
		AddSequenceLock(image, 1, 1.0f);
		const StudioHeader_t &model = image.Header();
		Writable(model.IKChain(0).Link(0)).m_vecKneeDir = c.m_KneeDir;
		const StudioSequence_t &step = model.SequenceDesc(1);
		LegSetup setup;
		Studio_ResetPose(model, setup.m_Pos, setup.m_Q);
		CIKState ik;
		ik.Begin(&model, QAngle(0, 0, 0), Vector(0, 0, 0), 0.0f, 1, BONE_IK_USED);
		ik.CaptureSequenceLocks(step, setup.m_Pos, setup.m_Q);
		setup.m_Q[1] = Quaternion(0, 0, 1, 0);
		ik.RestoreSequenceLocks(step, setup.m_Pos, setup.m_Q);
		Studio_BuildBoneMatrices(model, QAngle(0, 0, 0), Vector(0, 0, 0), setup.m_Pos, setup.m_Q, -1, setup.m_BoneToWorld,
								 BONE_IK_USED);
		const Vector knee = OriginOf(setup.m_BoneToWorld[2]);
		EXPECT_NEAR(OriginOf(setup.m_BoneToWorld[3]).Length(), 0.0f, 1e-3f);
		EXPECT_NEAR(knee.x, c.m_flKneeX, 1e-3f);
		EXPECT_NEAR(knee.z, 5.0f, 1e-3f);
	}
}

TEST(StudioIK, ASequenceCountsNoMoreIKRulesThanItsAnimationsHold)
{
	struct Case
	{
		int m_nSequenceRules;
		std::size_t m_nAdded;
	};
	// The animation holds one rule; a damaged count in the sequence record walks no further.
	const Case cases[] = {{1, 1}, {0, 0}, {std::numeric_limits<int>::max(), 1}};
	for (const Case &c : cases)
	{
		CStudioImage image = BuildLeg();
		Writable(image.Header().OwnSequenceDesc(0)).m_nIKRules = c.m_nSequenceRules;
		CIKState ik;
		ik.Begin(&image.Header(), QAngle(0, 0, 0), Vector(0, 0, 0), 0.0f, 1, BONE_IK_USED);
		ik.AddSequenceRules(0, 0.5f, nullptr, 1.0f);
		ASSERT_EQ(ik.ChainCount(), 1);
		EXPECT_EQ(ik.ChainRules(0).size(), c.m_nAdded) << c.m_nSequenceRules;
	}
}

TEST(StudioIK, ARuleWithoutWeightAtTheCycleIsNotAdded)
{
	// The leg's rule ramps up from the cycle's start: none of it there, some just after.
	for (const auto &[flCycle, nAdded] : {std::pair{0.0f, std::size_t{0}}, std::pair{0.05f, std::size_t{1}}})
	{
		CStudioImage image = BuildLeg();
		CIKState ik;
		ik.Begin(&image.Header(), QAngle(0, 0, 0), Vector(0, 0, 0), 0.0f, 1, BONE_IK_USED);
		ik.AddSequenceRules(0, flCycle, nullptr, 1.0f);
		ASSERT_EQ(ik.ChainCount(), 1);
		EXPECT_EQ(ik.ChainRules(0).size(), nAdded) << flCycle;
	}
}
} // namespace

TEST(StudioIK, AFootTiltsToTheGroundUnderItWhicheverWayTheSlopeFalls)
{
	// Sideways and forward slopes: the goal's up axis leans with the ground's
	// normal (the basis built from the two cross products is not rescaled, so
	// it comes within a degree of it).
	for (const Vector &normal : {Vector(0.0f, std::sin(0.3f), std::cos(0.3f)), Vector(std::sin(0.3f), 0.0f, std::cos(0.3f))})
	{
		CIKGoal goal;
		goal.TiltToNormal(normal);
		Matrix3x4 rotation;
		QuaternionToMatrix3x4(goal.m_qEstimatedRotation, rotation);
		Vector up;
		GetMatrixColumn(rotation, 2, up);
		EXPECT_NEAR(up.x, normal.x, 0.02f);
		EXPECT_NEAR(up.y, normal.y, 0.02f);
		EXPECT_NEAR(up.z, normal.z, 0.02f);
	}
}
