// The client's build of the player animation state on a fake derived state:
// the feet that lag behind the eyes, the movement rate's limits, the aim
// layers a fully weighted later layer hides and the debug display.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/animation/activity.h"
#include "game_shared/animstate/playeranimstate.h"
#include "support/convarnamed.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using namespace clientsimtest;

constexpr float ANIMSTATE_TEST_TICK = 0.015f;
constexpr int ANIMSTATE_TEST_LAYER_OFF = 15;

// A derived state whose activity, aim sequence and weight and top speed the test sets.
class CFakeDerivedAnimState : public CBasePlayerAnimState
{
public:
	int CalcMainActivity() override { return m_nActivity; }
	int CalcAimLayerSequence(float &, float &weight, bool) override
	{
		weight = m_flAimWeight;
		return 0;
	}
	float GetCurrentMaxGroundSpeed() override { return m_flGroundSpeed; }
	void SetSampledGroundSpeed(float speed) { m_flMaxGroundSpeed = speed; }

	int m_nActivity = ACT_IDLE;
	float m_flAimWeight = 1.0f;
	float m_flGroundSpeed = 100.0f;
};

class ClientPlayerAnimStateTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_Globals.m_flCurTime = 0.0f;
		m_Globals.m_flFrameTime = ANIMSTATE_TEST_TICK;
		// The local player's velocity is its own, not one estimated from its positions.
		m_pPlayer = Networked<C_BasePlayer>(m_EngineClient.m_nLocalPlayer);
		m_pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	}
	void TearDown() override
	{
		if (m_pState)
			m_pState->Release();
		ClientSimTest::TearDown();
	}

	CFakeDerivedAnimState *State(float maxBodyYaw)
	{
		m_pState = new CFakeDerivedAnimState;
		AnimStateConfig config;
		config.m_flMaxBodyYaw = maxBodyYaw;
		config.m_nLegAnimKind = LEG_ANIM_XY_BLEND;
		config.m_bAimLayers = true;
		m_pState->Init(m_pPlayer, config);
		return m_pState;
	}
	void Frame(float eyeYaw)
	{
		m_pState->Update(eyeYaw, 0.0f);
		m_Globals.m_flCurTime += ANIMSTATE_TEST_TICK;
	}

	C_BasePlayer *m_pPlayer = nullptr;
	CFakeDerivedAnimState *m_pState = nullptr;
};

TEST_F(ClientPlayerAnimStateTest, FeetTwistedFortyDegreesStayUntilTheFaceFrontTimeThenTurnToTheEyes)
{
	CFakeDerivedAnimState *pState = State(45.0f);
	Frame(0.0f);
	ASSERT_FLOAT_EQ(pState->GetFeetYaw(), 0.0f);
	while (m_Globals.m_flCurTime < 2.99f)
	{
		Frame(40.0f);
		ASSERT_FLOAT_EQ(pState->GetFeetYaw(), 0.0f) << "at " << m_Globals.m_flCurTime << " s";
	}
	m_Globals.m_flCurTime = 3.01f;
	Frame(40.0f);
	EXPECT_GT(pState->GetFeetYaw(), 0.0f);
	EXPECT_FLOAT_EQ(pState->GetFeetYawGoal(), 40.0f);
	for (int i = 0; i < 200; ++i)
		Frame(40.0f);
	EXPECT_NEAR(pState->GetFeetYaw(), 40.0f, 0.5f);
}

TEST_F(ClientPlayerAnimStateTest, ATurnOfOneHundredTwentyStepsTheGoalByTheMaximumAndKeepsTheFeetWithinIt)
{
	CFakeDerivedAnimState *pState = State(45.0f);
	Frame(0.0f);
	struct Step
	{
		float goal;
		float feet;
	};
	// The goal moves 45 toward the eyes while they are farther than 45 from
	// it; the feet turn at 720 degrees per second (10.8 a frame) and jump to
	// 45 from the goal when farther.
	const Step steps[] = {{45.0f, 10.8f}, {90.0f, 45.0f}};
	for (const Step &step : steps)
	{
		Frame(120.0f);
		EXPECT_FLOAT_EQ(pState->GetFeetYawGoal(), step.goal);
		EXPECT_NEAR(pState->GetFeetYaw(), step.feet, 0.01f);
	}
	// The eyes are within 45 of the goal now: it stays, and the feet close in,
	// slower over the last 45 degrees, never farther than 45 from it.
	float previousFeet = pState->GetFeetYaw();
	for (int frame = 0; frame < 100; ++frame)
	{
		Frame(120.0f);
		ASSERT_FLOAT_EQ(pState->GetFeetYawGoal(), 90.0f);
		ASSERT_LE(std::fabs(pState->GetFeetYawGoal() - pState->GetFeetYaw()), 45.001f);
		ASSERT_GE(pState->GetFeetYaw(), previousFeet);
		previousFeet = pState->GetFeetYaw();
	}
	EXPECT_NEAR(pState->GetFeetYaw(), 90.0f, 0.5f);
}

TEST_F(ClientPlayerAnimStateTest, TheMovementRateKeepsWithinOneHundredthAndTen)
{
	struct Case
	{
		float sampledTopSpeed;
		float speed;
		bool moving;
		float rate;
	};
	const Case cases[] = {
		{0.0005f, 100.0f, true, 0.01f}, // no top speed
		{10.0f, 200.0f, true, 10.0f},	// twenty times the top speed
		{200.0f, 100.0f, true, 0.5f},
		{200.0f, 0.4f, false, 1.0f}, // standing
	};
	CFakeDerivedAnimState *pState = State(45.0f);
	for (const Case &c : cases)
	{
		pState->SetSampledGroundSpeed(c.sampledTopSpeed);
		m_pPlayer->SetAbsVelocity(Vector(c.speed, 0.0f, 0.0f));
		bool bMoving = !c.moving;
		EXPECT_FLOAT_EQ(pState->CalcMovementRate(bMoving), c.rate) << c.sampledTopSpeed << " " << c.speed;
		EXPECT_EQ(bMoving, c.moving);
	}
}

TEST_F(ClientPlayerAnimStateTest, AMovingAimLayerAtFullWeightHidesTheIdleAimLayersAndJustBelowDoesNot)
{
	struct Case
	{
		float weight;
		bool idleAimShown;
	};
	const Case cases[] = {{1.0f, false}, {0.99f, true}};
	for (const Case &c : cases)
	{
		CFakeDerivedAnimState *pState = State(45.0f);
		pState->m_nActivity = ACT_WALK;
		pState->m_flAimWeight = c.weight;
		// Walking at the top speed: the moving aim layer takes the aim's weight.
		m_Globals.m_flCurTime = 1.0f;
		m_pPlayer->SetAbsVelocity(Vector(100.0f, 0.0f, 0.0f));
		Frame(0.0f);
		ASSERT_GE(m_pPlayer->GetNumAnimOverlays(), 5);
		const C_AnimationLayer *pMovingAim = m_pPlayer->GetAnimOverlay(3);
		EXPECT_EQ(pMovingAim->m_nOrder, 3);
		EXPECT_FLOAT_EQ(pMovingAim->m_flWeight, c.weight);
		EXPECT_EQ(m_pPlayer->GetAnimOverlay(1)->m_nOrder, c.idleAimShown ? 1 : ANIMSTATE_TEST_LAYER_OFF)
			<< "weight " << c.weight;
		m_pState->Release();
		m_pState = nullptr;
	}
}

TEST_F(ClientPlayerAnimStateTest, TheTopSpeedIsSampledEveryTenthOfASecondAndBlendsInBehindTheSamples)
{
	CFakeDerivedAnimState *pState = State(45.0f);
	m_Globals.m_flCurTime = 1.0f;
	Frame(0.0f);
	EXPECT_FLOAT_EQ(pState->GetMaxGroundSpeedCached(), 100.0f);
	pState->m_flGroundSpeed = 200.0f;
	// No new sample within 0.1 s of the last one.
	while (m_Globals.m_flCurTime < 1.099f)
	{
		Frame(0.0f);
		ASSERT_FLOAT_EQ(pState->GetMaxGroundSpeedCached(), 100.0f) << "at " << m_Globals.m_flCurTime << " s";
	}
	// Sampled at 1.105 s, the new speed blends in over the next 0.1 s.
	float previous = 100.0f;
	int blendedFrames = 0;
	while (m_Globals.m_flCurTime < 1.3f)
	{
		Frame(0.0f);
		const float speed = pState->GetMaxGroundSpeedCached();
		ASSERT_GE(speed, previous);
		ASSERT_LE(speed, 200.0f);
		if (speed > 100.0f && speed < 200.0f)
			++blendedFrames;
		previous = speed;
	}
	EXPECT_GE(blendedFrames, 3);
	EXPECT_FLOAT_EQ(pState->GetMaxGroundSpeedCached(), 200.0f);
}

TEST_F(ClientPlayerAnimStateTest, TheYawBlendPlaysTheIdleLayerFullyWhileStanding)
{
	m_pState = new CFakeDerivedAnimState;
	AnimStateConfig config;
	config.m_flMaxBodyYaw = 45.0f;
	config.m_nLegAnimKind = LEG_ANIM_YAW_BLEND;
	m_pState->Init(m_pPlayer, config);
	Frame(0.0f);
	const C_AnimationLayer *pIdle = m_pPlayer->GetAnimOverlay(0);
	EXPECT_EQ(pIdle->m_nOrder, 0);
	EXPECT_FLOAT_EQ(pIdle->m_flWeight, 1.0f);
	EXPECT_FLOAT_EQ(pIdle->m_flPlaybackRate, 1.0f);
}

TEST_F(ClientPlayerAnimStateTest, OnlyMovingActivitiesCountAsMoving)
{
	CFakeDerivedAnimState *pState = State(45.0f);
	for (int activity : {ACT_WALK, ACT_RUN, ACT_RUN_CROUCH, ACT_RUNTOIDLE})
		EXPECT_TRUE(pState->IsMovingActivity(activity)) << activity;
	for (int activity : {ACT_IDLE, ACT_CROUCHIDLE, ACT_HOP, ACT_LAND, ACT_IDLETORUN})
		EXPECT_FALSE(pState->IsMovingActivity(activity)) << activity;
}

TEST_F(ClientPlayerAnimStateTest, ADeadPlayerKeepsTheStateCleared)
{
	CFakeDerivedAnimState *pState = State(45.0f);
	Frame(30.0f);
	m_pPlayer->m_lifeState = 2;
	m_Globals.m_flCurTime = 7.0f;
	Frame(60.0f);
	EXPECT_FLOAT_EQ(pState->GetFeetYaw(), 30.0f);
	m_pPlayer->m_lifeState = 0;
	Frame(60.0f);
	EXPECT_FLOAT_EQ(pState->GetFeetYaw(), 60.0f) << "the first update after a clear snaps the feet";
}
} // namespace

namespace
{
// The file system of every repetition of the test below: the display keeps
// its log open for the run.
testsupport::CTempGameFileSystem &AnimStateLogFileSystem()
{
	static testsupport::CTempGameFileSystem s_FileSystem{"GAME", "MOD"};
	return s_FileSystem;
}

std::string ReadText(const std::filesystem::path &path)
{
	std::ifstream file(path);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(ClientPlayerAnimStateTest, TheDisplayShowsOnTheOverlayAndGoesToTheConsoleAndTheLogAsAsked)
{
	ASSERT_NE(AnimStateLogFileSystem().Get(), nullptr);
	g_pFileSystem = AnimStateLogFileSystem().Get();
	const std::filesystem::path logPath = AnimStateLogFileSystem().GameDir() / "AnimState.log";
	State(45.0f);
	ConVarNamed("cl_showanimstate").SetValue(m_pPlayer->entindex());
	struct Case
	{
		int logMode;
		bool console;
		bool file;
	};
	const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
	for (const Case &c : cases)
	{
		ConVarNamed("cl_showanimstate_log").SetValue(c.logMode);
		m_EngineClient.m_Lines.clear();
		const size_t logBefore = ReadText(logPath).size();
		std::string console;
		{
			testsupport::CSpewCapture spew;
			Frame(20.0f);
			console = spew.Text();
		}
		const std::string logged = ReadText(logPath).substr(logBefore);
		EXPECT_GE(m_EngineClient.m_Lines.size(), 7u) << "mode " << c.logMode;
		EXPECT_EQ(testsupport::CountOf(console, "ent yaw: "), c.console ? 1 : 0) << "mode " << c.logMode;
		EXPECT_EQ(testsupport::CountOf(logged, "ent yaw: "), c.file ? 1 : 0) << "mode " << c.logMode;
		if (c.file)
		{
			EXPECT_EQ(testsupport::CountOf(logged, "----------------- frame "), 1);
		}
	}
	ConVarNamed("cl_showanimstate_log").SetValue(0);
	ConVarNamed("cl_showanimstate").SetValue(-1);
	g_pFileSystem = nullptr;
}
} // namespace
