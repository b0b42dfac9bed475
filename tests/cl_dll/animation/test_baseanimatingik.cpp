// IK locks on the client: a ground target swept onto the floor under it, its
// height handed to the next user command as a ground contact; a target over
// nothing cleared.
#include "cl_dll/animation/bonesetupfixture.h"
#include "cl_dll/baseentity/fakeworldtrace.h"
#include "cl_dll/clientframework/input/input.h"
#include "game_shared/studio/studioanimation.h"

#include <gtest/gtest.h>

namespace bonesetuptest
{
namespace
{
// The model is one leg with a ground rule, played by an entity 40 units above a floor at height 0.
// SetUp runs a full bone setup, which creates the IK context and its targets. Each test then
// overwrites target 0 through GroundTarget, calls CalculateIKLocks, and checks the target and the
// contacts queued in m_Input.
class IKLockTest : public BoneSetupTest
{
protected:
	void SetUp() override
	{
		BoneSetupTest::SetUp();
		CStudioImageBuilder builder("models/legs.mdl");
		const int thigh = builder.AddBone("thigh", -1, BONE_NEEDED_FOR_ANY);
		const int knee = builder.AddBone("knee", thigh, BONE_NEEDED_FOR_ANY);
		const int foot = builder.AddBone("foot", knee, BONE_NEEDED_FOR_ANY);
		const int chain = builder.AddIKChain("leg", {thigh, knee, foot});
		const int animation = builder.AddAnimation("still", 1);
		builder.AddIKRule(animation, IK_GROUND, chain, 0);
		builder.AddSequence("idle", {animation}, 1, 1, STUDIO_LOOPING);
		CStudioImage image = builder.Build();
		StudioIKRule_t &rule = const_cast<StudioIKRule_t &>(image.Header().OwnAnimationDesc(animation).IKRule(0));
		// The rule covers the whole cycle, rising until 0.1 and falling from 0.9. The entity's
		// cycle of 0.5 lies between the two, where the rule is fully in force.
		rule.m_flStart = 0.0f;
		rule.m_flPeak = 0.1f;
		rule.m_flTail = 0.9f;
		rule.m_flEnd = 1.0f;
		const_cast<StudioSequence_t &>(image.Header().OwnSequenceDesc(0)).m_nIKRules = 1;
		m_ModelInfo.SetImage(kModelA, std::move(image));
		m_pWorld = new C_BaseEntity;
		m_pWorld->Init(0, 1);
		m_Trace.SetFloor(0.0f, m_pWorld, -1e9f);
		g_pEngineTrace = &m_Trace;
		// The previous input is kept so that TearDown can put it back; the global must not go on
		// pointing at a member of this fixture.
		m_pPreviousInput = g_pInput;
		g_pInput = &m_Input;
		m_pEntity = Animated(1, kModelA);
		m_pEntity->SetAbsOrigin(Vector(0, 0, 40));
		m_pEntity->m_flCycle = 0.5f;
		ASSERT_TRUE(m_pEntity->SetupBones(nullptr, -1, BONE_NEEDED_FOR_ANY, 15.0f));
		ASSERT_NE(m_pEntity->m_pIk, nullptr) << "a model with IK chains gets an IK context";
		// GroundTarget dereferences this target without a check of its own, so the fixture stops
		// here if the setup did not make it.
		ASSERT_NE(m_pEntity->m_pIk->Goal(0), nullptr) << "the sequence's ground rule made the targets";
	}
	void TearDown() override
	{
		g_pInput = m_pPreviousInput;
		g_pEngineTrace = nullptr;
		BoneSetupTest::TearDown();
	}
	// An active ground target at the position, searching the height up and down.
	CIKGoal &GroundTarget(const Vector &position, float height)
	{
		// The target made by the bone setup is reused, and its fields are overwritten so that the
		// result depends on the given position and height.
		CIKGoal &goal = *m_pEntity->m_pIk->Goal(0);
		goal.m_nType = IK_GROUND;
		goal.m_flWeight = 1.0f;
		goal.m_flHeight = height;
		goal.m_flRadius = 2.0f;
		goal.m_flLatched = 0.0f;
		goal.m_vecEstimatedPosition = position;
		goal.m_vecClosest = position;
		return goal;
	}

	baseentitytest::CFakeWorldTrace m_Trace;
	CInput m_Input;
	IInput *m_pPreviousInput = nullptr;
	C_BaseEntity *m_pWorld = nullptr;
	C_BaseAnimating *m_pEntity = nullptr;
};
} // namespace

TEST_F(IKLockTest, AGroundTargetLandsOnTheFloorAndReportsAContact)
{
	// The target is 4 above the floor and searches 10 up and down, from 14 to -6, so the floor at
	// 0 is within reach.
	CIKGoal &goal = GroundTarget(Vector(5, 0, 4), 10.0f);
	m_pEntity->CalculateIKLocks(15.0f);
	EXPECT_TRUE(goal.IsEnabled());
	EXPECT_NEAR(goal.m_vecEstimatedPosition.z, 0.0f, 1.0f);
	EXPECT_EQ(m_Input.QueuedGroundContacts(), 1u);
}

TEST_F(IKLockTest, AGroundTargetOutOfReachOfTheFloorIsCleared)
{
	// From 30 the search covers only 20 to 40 and never meets the floor, so the target is disabled
	// and no contact is queued.
	CIKGoal &goal = GroundTarget(Vector(5, 0, 30), 10.0f);
	m_pEntity->CalculateIKLocks(15.0f);
	EXPECT_FALSE(goal.IsEnabled());
	EXPECT_EQ(m_Input.QueuedGroundContacts(), 0u);
}
} // namespace bonesetuptest
