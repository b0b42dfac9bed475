// The client's move helper: touches kept once per entity, sounds to the local
// player only and never on a command's re-run, the world's handle, and the
// services the client answers without acting.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/movehelper/movehelperclient.h"
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"
#include "game_shared/predictionsystem.h"

namespace
{
using namespace clientsimtest;

// Answers as the prediction does while it runs a command again: prediction is going on, but this
// is not the command's first run.
class CInPrediction final : public IPredictionStatus
{
public:
	bool InPrediction() override { return true; }
	bool IsFirstTimePredicted() override { return false; }
	int GetIncomingPacketNumber() override { return 0; }
	bool GetRunningCommand(int &, int &) override { return false; }
};

// The helper, the event suppression and the prediction status are shared by the whole process, so
// the fixture puts them back around each test.
class MoveHelperClientTest : public ClientSimTest
{
protected:
	// Other suites may leave touches on the library's one helper.
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MoveHelperClient().ClearTouches();
	}
	// The prediction status may point at this fixture's own member, so it is cleared before the
	// fixture is destroyed. The suppression is lifted too, or later tests would hear no sounds.
	void TearDown() override
	{
		MoveHelperClient().ClearTouches();
		IPredictionSystem::SuppressEvents(false);
		SetPredictionStatus(nullptr);
		ClientSimTest::TearDown();
	}
	// Builds the least a touch needs: the entity hit and the fraction of the move, with the rest
	// of the trace zeroed. The cast is there because the trace declares its entity pointer with
	// another type; the address stays the same.
	static traceresult_t HitOf(C_BaseEntity *pEntity, float fraction)
	{
		traceresult_t trace{};
		trace.m_flFraction = fraction;
		trace.m_pEntity = reinterpret_cast<decltype(trace.m_pEntity)>(pEntity);
		return trace;
	}

	CInPrediction m_InPrediction;
};

TEST_F(MoveHelperClientTest, IsTheLibrarysMoveHelper)
{
	EXPECT_EQ(g_pActiveMoveHelper, &MoveHelperClient());
}

// Each touch has its own velocity and fraction, so the stored entry shows which call it came from.
// The second touch of the same entity is refused and must not overwrite the first: velocity (1, 0,
// 0) and fraction 0.25 remain.
TEST_F(MoveHelperClientTest, KeepsTheFirstTouchOfEachEntity)
{
	C_TouchCounter *pA = Box(5, Vector(0, 0, 0));
	C_TouchCounter *pB = Box(6, Vector(0, 0, 0));
	CMoveHelperClient &helper = MoveHelperClient();
	EXPECT_TRUE(helper.AddTouch(HitOf(pA, 0.25f), Vector(1, 0, 0)));
	EXPECT_FALSE(helper.AddTouch(HitOf(pA, 0.5f), Vector(2, 0, 0)));
	EXPECT_TRUE(helper.AddTouch(HitOf(pB, 0.75f), Vector(3, 0, 0)));
	ASSERT_EQ(helper.Touches().size(), 2u);
	EXPECT_EQ(helper.Touches()[0].m_vecVelocity, Vector(1, 0, 0));
	EXPECT_FLOAT_EQ(helper.Touches()[0].m_Trace.m_flFraction, 0.25f);

	// Nothing is dispatched on the client.
	helper.DispatchTouches();
	EXPECT_TRUE(pA->m_StartTouches.empty());
	// Dispatching leaves the list as it was; it is ClearTouches that empties it.
	EXPECT_EQ(helper.Touches().size(), 2u);
	helper.ClearTouches();
	EXPECT_TRUE(helper.Touches().empty());
}

TEST_F(MoveHelperClientTest, SoundScriptsPlayToTheLocalPlayer)
{
	MakeLocalPlayer();
	CMoveHelperClient &helper = MoveHelperClient();
	// A null name and a name without a script entry are both passed over quietly, so the list is
	// still empty when the real entry is played.
	helper.PlaySoundScript(Vector(1, 2, 3), nullptr);
	helper.PlaySoundScript(Vector(1, 2, 3), "Missing.Entry");
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());

	helper.PlaySoundScript(Vector(1, 2, 3), "Player.Swim");
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	const StartedSound &sound = m_EngineSound.m_Sounds[0];
	// The caller gives only a position and a name; the sample, channel, volume and pitch are
	// looked up from the script entry.
	EXPECT_EQ(sound.m_Sample, "Player.Swim.wav");
	EXPECT_EQ(sound.m_nEntity, -1);
	EXPECT_EQ(sound.m_nChannel, 4);
	EXPECT_FLOAT_EQ(sound.m_flVolume, 0.5f);
	EXPECT_EQ(sound.m_nPitch, 95);
	EXPECT_TRUE(sound.m_bHasOrigin);
	EXPECT_EQ(sound.m_vecOrigin, Vector(1, 2, 3));
}

TEST_F(MoveHelperClientTest, SamplesPlayAsGivenWithoutTheirFlags)
{
	MakeLocalPlayer();
	CMoveHelperClient &helper = MoveHelperClient();
	// A null sample starts nothing, even with a local player present.
	helper.PlaySoundSample(Vector(0, 0, 0), 4, nullptr, 1.0f, 75, 0, 100);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());

	// Channel, volume, level and pitch all differ from one another and from the call above, so two
	// swapped arguments would show. The flags go in as 0x4 and must reach the engine as 0.
	helper.PlaySoundSample(Vector(0, 0, 8), 6, "player/pl_fallpain.wav", 0.7f, 80, 0x4, 110);
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	const StartedSound &sound = m_EngineSound.m_Sounds[0];
	EXPECT_EQ(sound.m_Sample, "player/pl_fallpain.wav");
	EXPECT_EQ(sound.m_nChannel, 6);
	EXPECT_FLOAT_EQ(sound.m_flVolume, 0.7f);
	EXPECT_EQ(sound.m_nSoundLevel, 80);
	EXPECT_EQ(sound.m_nFlags, 0);
	EXPECT_EQ(sound.m_nPitch, 110);
}

TEST_F(MoveHelperClientTest, ReRunCommandsAreSilentWithoutALocalPlayerToo)
{
	CMoveHelperClient &helper = MoveHelperClient();
	// Without a local player there is nobody to play to, so the call is silent even with events
	// not suppressed.
	helper.PlaySoundScript(Vector(0, 0, 0), "Player.Swim");
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());

	MakeLocalPlayer();
	// A local player now exists, so the silence below can only come from the re-run state set up
	// here.
	SetPredictionStatus(&m_InPrediction);
	IPredictionSystem::SuppressEvents(true);
	helper.PlaySoundScript(Vector(0, 0, 0), "Player.Swim");
	helper.PlaySoundSample(Vector(0, 0, 0), 4, "player/pl_fallpain.wav", 1.0f, 75, 0, 100);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());

	// The prediction status still says "not the first time", yet the sound returns once
	// suppression is lifted. It is the suppression that silences a re-run. The count of 1 also
	// shows that the silenced calls were dropped and not kept for later.
	IPredictionSystem::SuppressEvents(false);
	helper.PlaySoundScript(Vector(0, 0, 0), "Player.Swim");
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 1u);
}

TEST_F(MoveHelperClientTest, WorldHandleIsIndexZerosOrTheInvalidOne)
{
	CMoveHelperClient &helper = MoveHelperClient();
	// Before a world exists, index zero has no entity and so matches the invalid handle. Once the
	// world is made, its own handle matches and the invalid one no longer does, as the last check
	// shows.
	EXPECT_TRUE(helper.IsWorldHandle(CEntityHandleBase()));
	C_BaseEntity *pWorld = MakeWorld();
	C_BaseEntity *pOther = Box(5, Vector(0, 0, 0));
	EXPECT_TRUE(helper.IsWorldHandle(pWorld->GetRefEHandle()));
	EXPECT_FALSE(helper.IsWorldHandle(pOther->GetRefEHandle()));
	EXPECT_FALSE(helper.IsWorldHandle(CEntityHandleBase()));
}

TEST_F(MoveHelperClientTest, ClientAnswersWithoutActing)
{
	CMoveHelperClient &helper = MoveHelperClient();
	C_BaseEntity *pWorld = MakeWorld();
	EXPECT_STREQ(helper.GetEntityName(pWorld->GetRefEHandle()), "");
	// The client agrees to fall damage without applying any, and the animation and event calls
	// after it must leave no sound behind.
	EXPECT_TRUE(helper.ApplyFallDamage());
	helper.SetPlayerAnimation(3);
	helper.PlayEvent(0, 1, 2, 0.0f, Vector(0, 0, 0), QAngle(0, 0, 0), 0, 0, 0, 0, 0, 0);
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());

	helper.PrintNotifyLine(3, "speed %d", 320);
	ASSERT_EQ(m_EngineClient.m_Lines.size(), 1u);
	// The extra parentheses keep the comma between the template arguments from splitting the
	// macro's argument.
	EXPECT_EQ(m_EngineClient.m_Lines[0], (std::pair<int, std::string>(3, "speed 320")));
}
} // namespace
