// The player animation state: feet yaw lagging behind the eyes, the body yaw
// and pitch, the movement blend, the main sequence and aim layer, the playback
// rate, the missing-sequence warning, and the game's choices of activity.
#include "../entities/entitytestfixture.h"
#include "commandplayerfixture.h"

#include "dlls/entities/animation/baseanimatingoverlay.h"
#include "dlls/entities/base/entityflags.h"
#include "game_shared/animstate/vantiraplayeranimstate.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// An animated entity whose model has the sequences and pose parameters the test gives it.
class CAnimModelEntity : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CAnimModelEntity, CBaseAnimatingOverlay);
	struct Sequence
	{
		std::string m_Name;
		int m_nActivity;
	};
	struct Pose
	{
		std::string m_Name;
		float m_flMin;
		float m_flMax;
	};
	int GetNumSequences() override { return static_cast<int>(m_Sequences.size()); }
	// The index of the first sequence with that name, ignoring case, or -1. The missing-sequence
	// test relies on -1 for its warning.
	int FindSequence(const char *pszLabel) override
	{
		for (size_t i = 0; i < m_Sequences.size(); ++i)
		{
			if (Q_stricmp(m_Sequences[i].m_Name.c_str(), pszLabel) == 0)
				return static_cast<int>(i);
		}
		return -1;
	}
	int FindPoseParameter(const char *pszName) override
	{
		for (size_t i = 0; i < m_Poses.size(); ++i)
		{
			if (Q_stricmp(m_Poses[i].m_Name.c_str(), pszName) == 0)
				return static_cast<int>(i);
		}
		return -1;
	}
	// An index outside the list has no activity, so asking about sequence 0 of an emptied model
	// does not read past the vector.
	int SequenceActivity(int sequence) override
	{
		return sequence >= 0 && sequence < static_cast<int>(m_Sequences.size()) ? m_Sequences[sequence].m_nActivity
																					: ACT_INVALID;
	}
	// The first sequence of the activity wins: ACT_IDLE gives 0 although sequence 1 has it too,
	// which lets a test tell a kept sequence from a newly selected one.
	int SelectSequenceForActivity(Activity activity) override
	{
		for (size_t i = 0; i < m_Sequences.size(); ++i)
		{
			if (m_Sequences[i].m_nActivity == activity)
				return static_cast<int>(i);
		}
		return -1;
	}
	// On false the outputs are left as they were, so a caller must test the result before using
	// the range.
	bool GetPoseParameterRange(int index, float &minValue, float &maxValue, bool &bLoops) override
	{
		if (index < 0 || index >= static_cast<int>(m_Poses.size()))
			return false;
		minValue = m_Poses[index].m_flMin;
		maxValue = m_Poses[index].m_flMax;
		bLoops = false;
		return true;
	}
	bool IsSequenceLooping(int) override { return true; }
	// The pose parameter's value in its own units; NaN when the model lacks it.
	float PoseValue(const char *pszName)
	{
		const int index = FindPoseParameter(pszName);
		// NaN compares unequal to everything, so a misspelt or missing pose fails a check instead
		// of passing as a plausible number.
		if (index < 0)
			return std::nanf("");
		// The encoded value is a fraction of the range. For body_pitch from -90 to 90, a fraction
		// of 0.5 is 0 degrees, and a parameter nobody has written, still at 0, reads as -90.
		return m_Poses[index].m_flMin + GetPoseParameterEncoded(index) * (m_Poses[index].m_flMax - m_Poses[index].m_flMin);
	}
	std::vector<Sequence> m_Sequences;
	std::vector<Pose> m_Poses;
};
ENTITY_FACTORY(test_anim_model, CAnimModelEntity);

// A state whose choices the test sets.
class CTestAnimState : public CBasePlayerAnimState
{
public:
	int CalcMainActivity() override { return m_nActivity; }
	// Cycle and weight are written even when the sequence is -1, the choice of no aim animation.
	int CalcAimLayerSequence(float &cycle, float &weight, bool) override
	{
		cycle = m_flAimCycle;
		weight = m_flAimWeight;
		return m_nAimSequence;
	}
	float GetCurrentMaxGroundSpeed() override { return m_flGroundSpeed; }
	int m_nActivity = ACT_IDLE;
	int m_nAimSequence = -1;
	float m_flAimCycle = 0.25f;
	float m_flAimWeight = 0.5f;
	float m_flGroundSpeed = 200.0f;
};

class PlayerAnimStateTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_Globals.m_flCurTime = 1.0f;
		m_Globals.m_flFrameTime = 0.015f;
		m_pModel = static_cast<CAnimModelEntity *>(Create("test_anim_model"));
		// The order matters: tests refer to these by index, idle 0, idle_alt 1, run 2 and aim 3.
		m_pModel->m_Sequences = {{"idle", ACT_IDLE}, {"idle_alt", ACT_IDLE}, {"run", ACT_RUN}, {"aim", ACT_INVALID}};
		m_pModel->m_Poses = {{"body_yaw", -90.0f, 90.0f}, {"body_pitch", -90.0f, 90.0f}, {"move_x", -10.0f, 10.0f},
							 {"move_y", -10.0f, 10.0f}, {"move_yaw", -180.0f, 180.0f}};
	}
	void TearDown() override
	{
		// Null when a test made its own state instead of calling State; otherwise it is released
		// before the base fixture is torn down.
		if (m_pState)
			m_pState->Release();
		EntityTest::TearDown();
	}

	// To be called once in a test: a second call would overwrite m_pState, and TearDown would
	// release the later state alone. Update must wait until Init has given the state its model.
	CTestAnimState *State(LegAnimType_t legs = LEG_ANIM_XY_BLEND, bool bAim = true)
	{
		m_pState = new CTestAnimState;
		AnimStateConfig config;
		config.m_flMaxBodyYaw = 90.0f;
		config.m_nLegAnimKind = legs;
		config.m_bAimLayers = bAim;
		m_pState->Init(m_pModel, config);
		return m_pState;
	}
	// One update a tick later with the eye yaw.
	void Tick(float eyeYaw, float eyePitch = 0.0f)
	{
		// The clock moves before the update, so the state sees one frame of 0.015 s pass; at 720
		// degrees a second that is a turn of 10.8 degrees.
		m_Globals.m_flCurTime += m_Globals.m_flFrameTime;
		m_pState->Update(eyeYaw, eyePitch);
	}

	CAnimModelEntity *m_pModel = nullptr;
	CTestAnimState *m_pState = nullptr;
};
} // namespace

TEST_F(PlayerAnimStateTest, TheFirstUpdateSetsTheFeetToTheEyesWithNoBodyTwist)
{
	State();
	EXPECT_EQ(m_pModel->GetNumAnimOverlays(), 5);
	m_pState->Update(30.0f, -20.0f);
	EXPECT_EQ(m_pState->GetFeetYaw(), 30.0f);
	// The clock stands at 1, yet the turn time stays 0: placing the feet for the first time does
	// not count as a turn.
	EXPECT_EQ(m_pState->GetLastFeetTurnTime(), 0.0f);
	EXPECT_FLOAT_EQ(m_pModel->PoseValue("body_yaw"), 0.0f);
	EXPECT_FLOAT_EQ(m_pModel->PoseValue("body_pitch"), -20.0f);
	// The eye pitch of -20 goes into the body_pitch pose and not into the render angles, which
	// would tilt the whole model.
	EXPECT_EQ(m_pState->GetRenderAngles(), QAngle(0, 30, 0));
}

TEST_F(PlayerAnimStateTest, StandingFeetWaitFaceFrontTimeAtSixtyDegreesThenTurnSlowingNearTheEnd)
{
	CScopedConVar rate("mp_feetyawrate", "720");
	CScopedConVar wait("mp_facefronttime", "3");
	State();
	m_pState->Update(0.0f, 0.0f);
	struct Check
	{
		float m_flTime;
		float m_flFeet;
	};
	// Last turn at 0: the twist of 60 is kept until 3 s have passed; then 10.8
	// degrees a tick while more than 45 remain, less below.
	const Check checks[] = {{2.0f, 0.0f}, {2.99f, 0.0f}, {3.0f + 0.015f, 10.8f}, {3.0f + 0.03f, 21.6f}};
	for (const Check &check : checks)
	{
		// The clock is set directly to cover the wait in a few updates; the last two checks are
		// one frame apart, so each adds one step of 10.8.
		m_Globals.m_flCurTime = check.m_flTime;
		m_pState->Update(60.0f, 0.0f);
		EXPECT_NEAR(m_pState->GetFeetYaw(), check.m_flFeet, 1e-3f) << "at " << check.m_flTime;
	}
	const float before = m_pState->GetFeetYaw();
	Tick(60.0f);
	const float slowStep = m_pState->GetFeetYaw() - before;
	EXPECT_LT(slowStep, 10.8f);
	// The feet are at 21.6, leaving 38.4 of the 60 degrees. Below 45 the step shrinks with the
	// gap: 38.4 / 45 × 10.8 is about 9.2.
	EXPECT_NEAR(slowStep, (60.0f - before) / 45.0f * 10.8f, 1e-3f);
	// A step proportional to the gap leaves about 76 percent of it each tick, so the feet need
	// many ticks to settle on the eyes.
	for (int i = 0; i < 400; ++i)
		Tick(60.0f);
	EXPECT_FLOAT_EQ(m_pState->GetFeetYaw(), 60.0f);
}

TEST_F(PlayerAnimStateTest, ATwistBeyondTheMaximumBodyYawMovesTheGoalAndConvergeSnapsToTheMaximumGap)
{
	State();
	m_pState->Update(0.0f, 0.0f);
	Tick(150.0f);
	// The twist of 150 exceeds the configured 90, and the goal lands at 90: neither on the eyes
	// nor at 60, the nearest yaw within the limit.
	EXPECT_FLOAT_EQ(m_pState->GetFeetYawGoal(), 90.0f);

	float current = 0.0f;
	// The arguments are goal, turn rate, largest gap, frame time and the yaw to change. A gap of
	// 150 is cut to 90 at once, giving 150 - 90 = 60, with no ordinary step added.
	CBasePlayerAnimState::ConvergeYaw(150.0f, 720.0f, 90.0f, 0.015f, current);
	EXPECT_FLOAT_EQ(current, 60.0f);
	current = 170.0f;
	CBasePlayerAnimState::ConvergeYaw(-170.0f, 720.0f, 90.0f, 0.015f, current);
	// The gap is 20 degrees, not 340, so the step is 20 / 45 × 10.8 = 4.8 upwards from 170.
	EXPECT_FLOAT_EQ(current, 174.8f) << "the short way across 180, slowed within 45 degrees";
}

TEST_F(PlayerAnimStateTest, FaceMotionLegsKeepTheFeetForwardWhenMovingBackwards)
{
	State(LEG_ANIM_FACE_MOTION);
	m_pState->Update(0.0f, 0.0f);
	// Straight back with the eyes at 0: turning the feet into the motion would put the goal at
	// 180, but it stays at 0.
	m_pModel->SetAbsVelocity(Vector(-100.0f, 0.0f, 0.0f));
	Tick(0.0f);
	EXPECT_FLOAT_EQ(m_pState->GetFeetYawGoal(), 0.0f);
	m_pModel->SetAbsVelocity(Vector(0.0f, 100.0f, 0.0f));
	Tick(0.0f);
	EXPECT_FLOAT_EQ(m_pState->GetFeetYawGoal(), 90.0f);
	// A speed of 100 over the test state's ground speed of 200.
	EXPECT_FLOAT_EQ(m_pModel->GetPlaybackRate(), 0.5f);
}

TEST_F(PlayerAnimStateTest, TheXYBlendFollowsTheMoveDirectionRelativeToTheEyes)
{
	State();
	m_pState->m_flGroundSpeed = 100.0f;
	m_pModel->SetAbsVelocity(Vector(0.0f, 50.0f, 0.0f));
	m_pState->Update(0.0f, 0.0f);
	EXPECT_NEAR(m_pModel->PoseValue("move_x"), 0.0f, 1e-4f);
	// Motion along +y is to the left of eyes looking along +x, hence the minus sign; the size is
	// the speed over the ground speed, 50 / 100.
	EXPECT_NEAR(m_pModel->PoseValue("move_y"), -0.5f, 1e-4f);
	EXPECT_EQ(m_pModel->GetLocalAngles(), QAngle(0, 0, 0));
}

TEST_F(PlayerAnimStateTest, AMainSequenceOfTheSelectedActivityIsNeverRestarted)
{
	State();
	// Sequence 1 is also an idle, though a lookup by activity would give 0. Keeping it and its
	// cycle shows that the activity is compared, not the index.
	m_pModel->SetSequence(1);
	m_pModel->SetCycle(0.4f);
	m_pState->Update(0.0f, 0.0f);
	EXPECT_EQ(m_pModel->GetSequence(), 1);
	EXPECT_EQ(m_pModel->GetCycle(), 0.4f);

	// A different activity does select anew: run is sequence 2, and its cycle starts at 0.
	m_pState->m_nActivity = ACT_RUN;
	Tick(0.0f);
	EXPECT_EQ(m_pModel->GetSequence(), 2);
	EXPECT_EQ(m_pModel->GetCycle(), 0.0f);
	EXPECT_EQ(m_pState->GetMainActivity(), ACT_RUN);
}

TEST_F(PlayerAnimStateTest, TheAimLayerTakesTheChosenSequenceCycleAndWeight)
{
	State();
	m_pState->m_nAimSequence = 3;
	m_pState->Update(0.0f, 0.0f);
	const CAnimationLayer *pLayer = m_pModel->GetLayerClamped(1);
	EXPECT_EQ(pLayer->m_nSequence, 3);
	EXPECT_EQ(pLayer->m_flCycle, 0.25f);
	EXPECT_EQ(pLayer->m_flWeight, 0.5f);
	EXPECT_EQ(pLayer->m_nOrder, 0);
	EXPECT_TRUE(pLayer->IsActive());
	// Layer 2 was given nothing to play and has order 15, unlike the active aim layer at 0.
	EXPECT_EQ(m_pModel->GetLayerClamped(2)->m_nOrder, 15);

	m_pState->m_nAimSequence = -1;
	Tick(0.0f);
	// Without a chosen sequence the layer goes back to sequence 0 instead of holding the earlier 3
	// or storing -1.
	EXPECT_EQ(m_pModel->GetLayerClamped(1)->m_nSequence, 0);
}

TEST_F(PlayerAnimStateTest, WithNoGroundSpeedThePlaybackRateIsTheMinimumWhileMovingAndOneStanding)
{
	State();
	m_pState->m_flGroundSpeed = 0.0f;
	m_pState->Update(0.0f, 0.0f);
	// Started as true so that the call has to clear it for a standing model.
	bool bMoving = true;
	EXPECT_EQ(m_pState->CalcMovementRate(bMoving), 1.0f);
	EXPECT_FALSE(bMoving);
	m_pModel->SetAbsVelocity(Vector(50.0f, 0.0f, 0.0f));
	// With a ground speed of zero there is nothing to divide by, so the rate falls to the minimum
	// of 0.01.
	EXPECT_EQ(m_pState->CalcMovementRate(bMoving), 0.01f);
	EXPECT_TRUE(bMoving);
}

TEST_F(PlayerAnimStateTest, ADeadPlayerKeepsTheStateResetAndItsPosesUntouched)
{
	State();
	m_pModel->m_lifeState = 2;
	m_pState->Update(45.0f, 10.0f);
	// The pose was not written: its encoded value is still 0, which PoseValue reads as the minimum
	// of -90 rather than the pitch of 10.
	EXPECT_FLOAT_EQ(m_pModel->PoseValue("body_pitch"), -90.0f);
	m_pModel->m_lifeState = 0;
	Tick(45.0f);
	// A normal turn could cover at most a small step in one tick; reaching 45 at once means this
	// update was treated as the first.
	EXPECT_EQ(m_pState->GetFeetYaw(), 45.0f) << "initialised again";
}

TEST_F(PlayerAnimStateTest, AMissingSequenceGivesZeroAndOneWarningPerNameWhateverItsCase)
{
	static int s_nRun = 0;
	char name[64];
	// The number makes the name new on each run within one process, as a name that was already
	// warned about gives no second message.
	snprintf(name, sizeof(name), "never_there_%d", ++s_nRun);
	State();
	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_pState->CalcSequenceIndex("%s", name), 0);
	std::string upper = name;
	for (char &c : upper)
		c = static_cast<char>(toupper(c));
	// The same name in capitals still gives 0 but adds no text, so the captured output below holds
	// a single warning.
	EXPECT_EQ(m_pState->CalcSequenceIndex("%s", upper.c_str()), 0);
	EXPECT_EQ(spew.Text(), std::string("CalcSequenceIndex: can't find '") + name + "'.\n");
	// The name is built from the format and its arguments: "r" and "un" give "run", sequence 2.
	EXPECT_EQ(m_pState->CalcSequenceIndex("r%s", "un"), 2);
}

TEST_F(PlayerAnimStateTest, AModelWithoutSequencesLooksUpQuietly)
{
	State();
	m_pModel->m_Sequences.clear();
	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_pState->CalcSequenceIndex("%s", "run_upper_unanimated"), 0);
	EXPECT_EQ(spew.Text(), "");
}

TEST_F(PlayerAnimStateTest, TheGamesStateChoosesIdleAtHalfAUnitAndWalkAtOneHundredThirty)
{
	// This state is not kept in m_pState, so TearDown does not see it and the test releases it
	// itself.
	IVantiraPlayerAnimState *pState = CreateVantiraPlayerAnimState(m_pModel, LEG_ANIM_XY_BLEND, true);
	auto *pVantira = dynamic_cast<CVantiraPlayerAnimState *>(pState);
	ASSERT_NE(pVantira, nullptr);
	EXPECT_EQ(m_pModel->GetNumAnimOverlays(), 6);
	struct Case
	{
		float m_flSpeed;
		int m_nFlags;
		int m_nActivity;
	};
	// Both limits still belong to the slower activity: 0.5 is idle and 0.6 walks, 130 walks and
	// 131 runs. With the flag 0x2 the crouching pair is chosen instead.
	const Case cases[] = {{0.5f, 0, ACT_IDLE},	  {0.6f, 0, ACT_WALK},		  {130.0f, 0, ACT_WALK},
						  {131.0f, 0, ACT_RUN},	  {0.5f, 0x2, ACT_CROUCHIDLE}, {50.0f, 0x2, ACT_RUN_CROUCH}};
	for (const Case &c : cases)
	{
		m_pModel->SetAbsVelocity(Vector(c.m_flSpeed, 0.0f, 0.0f));
		// AddFlag only sets bits, so without clearing, a flag from one case would carry over into
		// the next.
		m_pModel->ClearFlags();
		m_pModel->AddFlag(c.m_nFlags);
		EXPECT_EQ(pVantira->CalcMainActivity(), c.m_nActivity) << c.m_flSpeed;
	}
	pState->HandleAnimEvent(VANTIRA_ANIMEVENT_JUMP);
	EXPECT_TRUE(pVantira->IsJumping());
	// The speed of 50 and the flag 0x2 remain from the last case, so the jump takes precedence
	// over the crouching run.
	EXPECT_EQ(pVantira->CalcMainActivity(), ACT_HOP);
	pState->HandleAnimEvent(VANTIRA_ANIMEVENT_SPELL);
	// The event is accepted, but none of the model's four sequences can fill the layer, so it
	// stays inactive.
	EXPECT_FALSE(pVantira->IsSpellLayerActive()) << "the model has no spell gesture";
	pState->Release();
}
