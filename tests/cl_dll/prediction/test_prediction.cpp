// The prediction object's frame: which commands it runs again from which
// saved state, how many slots it keeps, the origin errors it reports, and the
// predicted entities a packet stops when prediction is off.
#include "predictionfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"
#include "cl_dll/clientframework/qdclient.h"
#include "engine/services/cvarservice.h"
#include "game_shared/usercmd/usercmd.h"
#include "support/testsupport.h"

#include <algorithm>
#include <numeric>

namespace
{
using predictiontest::PredictionTest;

constexpr int START_FRAME = 50;

TEST_F(PredictionTest, ANewUpdateRunsEveryUnacknowledgedCommandInItsSlot)
{
	MakeCommands(14);
	prediction->Update(START_FRAME, true, 10, 14);
	EXPECT_EQ(s_Ran, std::vector<int>({11, 12, 13, 14}));
	EXPECT_EQ(prediction->GetPredictedCommandCount(), 4);
	EXPECT_EQ(m_pPlayer->m_nTickBase, NETWORKED_TICK_BASE + 4);
	EXPECT_EQ(m_pPlayer->m_nLastPredictedTick, m_pPlayer->m_nTickBase);
	for (int slot = 0; slot < 4; ++slot)
		EXPECT_EQ(SlotTickBase(slot), NETWORKED_TICK_BASE + slot + 1) << slot;
	EXPECT_FALSE(Predicted(10));
	EXPECT_TRUE(Predicted(11) && Predicted(14));
	EXPECT_FALSE(prediction->InPrediction());
}

// The end of the post-data-update stage keeps what the packet brought as the
// networked state that the next packet's restore starts from.
TEST_F(PredictionTest, ThePostDataUpdateEndStageKeepsThePacketsValuesAsTheNetworkedState)
{
	CQDClient client;
	m_pPlayer->m_nTickBase = 345;
	client.FrameStageNotify(FRAME_NET_UPDATE_POSTDATAUPDATE_END);
	m_pPlayer->m_nTickBase = 1;
	prediction->PreEntityPacketReceived(0, START_FRAME);
	EXPECT_EQ(m_pPlayer->m_nTickBase, 345);
}

// The server holds a new game's first 3 seconds still unless "developer" is on;
// prediction runs the commands the server runs in the hold without their movement.
TEST_F(PredictionTest, CommandsTheServerRunsInANewGamesHoldArePredictedHeld)
{
	CCvarService console;
	IQEngineCvar *pSavedConsole = g_pCVar;
	g_pCVar = &console;
	MakeCommands(14);
	const struct
	{
		const char *m_pszDeveloper;
		MapLoadType_t m_nLoadType;
		std::vector<float> m_ForwardMoves;
	} cases[] = {
		{"0", MapLoad_NewGame, {0.0f, 0.0f, 400.0f, 400.0f}},
		{"1", MapLoad_NewGame, {400.0f, 400.0f, 400.0f, 400.0f}},
		{"0", MapLoad_LoadGame, {400.0f, 400.0f, 400.0f, 400.0f}},
	};
	int frame = START_FRAME;
	for (const auto &c : cases)
	{
		console.ExecuteCommand(std::string("developer ") + c.m_pszDeveloper);
		m_Globals.m_nLoadType = c.m_nLoadType;
		for (int command = 11; command <= 14; ++command)
			m_Input.GetUserCmd(command)->m_flForwardMove = 400.0f;
		// The packet of tick 197 acknowledges command 10: the server runs 11 to 14 at ticks 198 to 201.
		prediction->PreEntityPacketReceived(0, 197);
		s_ForwardMoves.clear();
		prediction->Update(++frame, true, 10, 14);
		EXPECT_EQ(s_ForwardMoves, c.m_ForwardMoves) << c.m_pszDeveloper << " " << c.m_nLoadType;
	}
	console.ExecuteCommand("developer 0");
	m_Globals.m_nLoadType = MapLoad_NewGame;
	g_pCVar = pSavedConsole;
}

// A predicted entity is shown at the local player's final predicted time, a
// tick back and on by the render time's place in the tick; others at the time given.
TEST_F(PredictionTest, PredictedEntitiesInterpolateToThePlayersPredictedTime)
{
	// A render-start pass with the default settings switches interpolation on.
	C_BaseEntity::InterpolateServerEntities();
	m_pPlayer->m_nLastPredictedTick = 300;
	m_Globals.m_flInterpolationAmount = 0.5f;
	for (const bool bPredicted : {true, false})
	{
		C_BaseEntity *pEntity = Networked<C_BaseEntity>(bPredicted ? 5 : 6);
		pEntity->SetModelIndex(baseentitytest::kStudioModel);
		pEntity->SetPredicted(bPredicted);
		float flTime = 99.0f;
		Vector oldOrigin;
		QAngle oldAngles;
		ASSERT_TRUE(pEntity->PrepareInterpolation(flTime, oldOrigin, oldAngles));
		EXPECT_FLOAT_EQ(flTime, bPredicted ? 300 * 0.015f - 0.015f + 0.5f * 0.015f : 99.0f) << bPredicted;
	}
}

// An entity the local player owns and simulates joins the player's list on
// its update and is simulated after each of the player's commands; one owned
// by another entity does not join.
TEST_F(PredictionTest, PlayerSimulatedEntitiesJoinThePlayersListAndAreSimulatedWithIt)
{
	C_BaseEntity *pOwned = Networked<C_BaseEntity>(5);
	C_BaseEntity *pOther = Networked<C_BaseEntity>(6);
	for (C_BaseEntity *pEntity : {pOwned, pOther})
	{
		pEntity->m_bIsPlayerSimulated = true;
		pEntity->m_hOwnerEntity = pEntity == pOwned ? static_cast<C_BaseEntity *>(m_pPlayer) : pOwned;
		pEntity->PreDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
		pEntity->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	}
	ASSERT_EQ(m_pPlayer->GetSimulatedByPlayer().Count(), 1);
	EXPECT_EQ(m_pPlayer->GetSimulatedByPlayer()[0].Get(), pOwned);
	EXPECT_EQ(pOwned->GetSimulatingPlayer(), m_pPlayer);
	EXPECT_EQ(pOther->GetSimulatingPlayer(), nullptr);

	pOwned->m_nSimulationTick = -1;
	pOther->m_nSimulationTick = -1;
	m_pPlayer->PostThink();
	EXPECT_EQ(pOwned->m_nSimulationTick, m_Globals.m_nTickCount);
	EXPECT_EQ(pOther->m_nSimulationTick, -1);
}

TEST_F(PredictionTest, WithoutAnUpdateOnlyTheNewCommandRunsOnThePredictedState)
{
	Set("cl_pred_optimize", "1");
	MakeCommands(14);
	prediction->Update(START_FRAME, true, 10, 14);
	// The networked state changes, but no update says so: it is not restored.
	const int predictedTickBase = m_pPlayer->m_nTickBase;
	Receive(300);
	m_pPlayer->m_nTickBase = predictedTickBase;
	MakeCommands(15);
	s_Ran.clear();
	prediction->Update(START_FRAME, true, 10, 15);
	EXPECT_EQ(s_Ran, std::vector<int>({15}));
	EXPECT_EQ(m_pPlayer->m_nTickBase, NETWORKED_TICK_BASE + 5);
	EXPECT_EQ(prediction->GetPredictedCommandCount(), 5);
}

TEST_F(PredictionTest, FewerCommandsThanPredictedRestoreTheSlotBeforeTheFirstToRun)
{
	MakeCommands(14);
	prediction->Update(START_FRAME, true, 10, 14);
	s_Ran.clear();
	// outgoing - incoming - 1 = 2 of 4 predicted: slot 1 (after command 12) comes back.
	prediction->Update(START_FRAME, true, 11, 14);
	EXPECT_EQ(s_Ran, std::vector<int>({14}));
	EXPECT_EQ(m_pPlayer->m_nTickBase, NETWORKED_TICK_BASE + 3);
	EXPECT_EQ(prediction->GetPredictedCommandCount(), 3);
}

TEST_F(PredictionTest, AnAcknowledgementWithoutErrorsKeepsThePredictedSlots)
{
	MakeCommands(15);
	prediction->Update(START_FRAME, true, 10, 15);
	// The server's packet after command 12 says what was predicted for it.
	prediction->PreEntityPacketReceived(2, START_FRAME + 1);
	m_pPlayer->RestoreData("test", 1, 0);
	prediction->PostNetworkDataReceived(2);
	ASSERT_FALSE(prediction->LastAckHadErrors());
	ASSERT_EQ(prediction->GetAckedCommandCount(), 2);
	MakeCommands(16);
	s_Ran.clear();
	prediction->Update(START_FRAME + 1, true, 12, 16);
	// Slot 4 restored, shifted by two: commands 13 to 15 stay in slots 0 to 2.
	EXPECT_EQ(s_Ran, std::vector<int>({16}));
	EXPECT_EQ(m_pPlayer->m_nTickBase, NETWORKED_TICK_BASE + 6);
	EXPECT_EQ(prediction->GetPredictedCommandCount(), 4);
	for (int slot = 0; slot < 4; ++slot)
		EXPECT_EQ(SlotTickBase(slot), NETWORKED_TICK_BASE + 3 + slot) << slot;
}

TEST_F(PredictionTest, AnAcknowledgementWithErrorsRunsEveryCommandAgain)
{
	MakeCommands(15);
	prediction->Update(START_FRAME, true, 10, 15);
	// The server ran command 12 to another tick base than predicted.
	Receive(NETWORKED_TICK_BASE + 7);
	prediction->PostNetworkDataReceived(2);
	ASSERT_TRUE(prediction->LastAckHadErrors());
	MakeCommands(16);
	s_Ran.clear();
	prediction->Update(START_FRAME + 1, true, 12, 16);
	EXPECT_EQ(s_Ran, std::vector<int>({13, 14, 15, 16}));
	EXPECT_EQ(m_pPlayer->m_nTickBase, NETWORKED_TICK_BASE + 7 + 4);
}

TEST_F(PredictionTest, AFrameWithoutANewCommandKeepsTheKeptSlotsCounted)
{
	MakeCommands(15);
	prediction->Update(START_FRAME, true, 10, 15);
	m_pPlayer->RestoreData("test", 1, 0);
	prediction->PostNetworkDataReceived(2);
	prediction->Update(START_FRAME + 1, true, 12, 15);
	EXPECT_EQ(prediction->GetPredictedCommandCount(), 3);
	s_Ran.clear();
	MakeCommands(16);
	prediction->Update(START_FRAME + 1, true, 12, 16);
	EXPECT_EQ(s_Ran, std::vector<int>({16}));
	EXPECT_EQ(m_pPlayer->m_nTickBase, NETWORKED_TICK_BASE + 6);
}

TEST_F(PredictionTest, OneFrameRunsAtMostEightyNineCommands)
{
	MakeCommands(100);
	prediction->Update(START_FRAME, true, 10, 100);
	std::vector<int> expected(89);
	std::iota(expected.begin(), expected.end(), 11);
	EXPECT_EQ(s_Ran, expected);
	EXPECT_EQ(prediction->GetPredictedCommandCount(), 89);
	EXPECT_FALSE(Predicted(100));
}

TEST_F(PredictionTest, NothingRunsWithoutPredictionAnInvalidFrameOrACommand)
{
	MakeCommands(14);
	prediction->Update(START_FRAME, false, 10, 14);
	Set("cl_predict", "0");
	m_Engine.m_angView = QAngle(10.0f, 20.0f, 0.0f);
	prediction->Update(START_FRAME + 1, true, 10, 14);
	EXPECT_EQ(m_pPlayer->GetLocalViewAngles(), QAngle(10.0f, 20.0f, 0.0f));
	Set("cl_predict", "1");
	prediction->Update(START_FRAME + 2, true, 20, 30);
	EXPECT_TRUE(s_Ran.empty());
	EXPECT_EQ(m_pPlayer->m_nTickBase, NETWORKED_TICK_BASE);
}

TEST_F(PredictionTest, APacketWithPredictionOffStopsPredictingEveryEntity)
{
	C_BaseEntity *pOther = Networked<C_BaseEntity>(4);
	pOther->SetPredictionEligible(true);
	pOther->InitPredictable();
	ASSERT_EQ(GetPredictables().GetEntryCount(), 2);
	Set("cl_predict", "0");
	testsupport::CSpewCapture capture;
	prediction->PreEntityPacketReceived(14, 3);
	EXPECT_EQ(GetPredictables().GetEntryCount(), 0);
	EXPECT_FALSE(m_pPlayer->GetPredictable());
	EXPECT_FALSE(pOther->GetPredictable());
	EXPECT_EQ(capture.Text(), "Shutdown 2 predictable entities and 0 client-created entities\n");
}

TEST_F(PredictionTest, OriginErrorsAreReportedBetweenHalfAUnitAndATeleport)
{
	Set("cl_showerror", "1");
	MakeCommands(12);
	prediction->Update(START_FRAME, true, 10, 12);
	const fielddesc_t *pField =
		CPredictedFieldCopier::FindPredictedField("m_vecNetworkOrigin", m_pPlayer->GetPredictionDescMap());
	ASSERT_NE(pField, nullptr);
	struct Case
	{
		float error;
		bool reported;
	};
	for (const Case &c : {Case{0.5f, false}, Case{0.6f, true}, Case{70.0f, false}})
	{
		m_Engine.m_Lines.clear();
		m_pPlayer->m_flPredErrorTime = -100.0f;
		const Vector predicted(c.error, 0.0f, 0.0f);
		std::memcpy(m_pPlayer->GetCommandState(1) + pField->m_nPackedOffset, &predicted, sizeof(predicted));
		m_pPlayer->m_vecNetworkOrigin = Vector(0.0f, 0.0f, 0.0f);
		prediction->PostNetworkDataReceived(2);
		const bool bPrinted = std::any_of(m_Engine.m_Lines.begin(), m_Engine.m_Lines.end(), [](const std::pair<int, std::string> &line)
										  { return line.second.find("pred error") != std::string::npos; });
		EXPECT_EQ(bPrinted, c.reported) << c.error;
		EXPECT_EQ(m_pPlayer->m_flPredErrorTime != -100.0f, c.reported) << c.error;
	}
}

TEST_F(PredictionTest, AnErrorLineShowsTheDifferenceOnTheNextLineOfTwenty)
{
	Set("cl_showerror", "1");
	MakeCommands(12);
	prediction->Update(START_FRAME, true, 10, 12);
	const fielddesc_t *pField =
		CPredictedFieldCopier::FindPredictedField("m_vecNetworkOrigin", m_pPlayer->GetPredictionDescMap());
	ASSERT_NE(pField, nullptr);
	const Vector predicted(0.6f, 0.0f, -0.8f);
	std::vector<int> positions;
	for (int i = 0; i < 21; ++i)
	{
		std::memcpy(m_pPlayer->GetCommandState(1) + pField->m_nPackedOffset, &predicted, sizeof(predicted));
		m_pPlayer->m_vecNetworkOrigin = Vector(0.0f, 0.0f, 0.0f);
		m_Engine.m_Lines.clear();
		prediction->PostNetworkDataReceived(2);
		ASSERT_EQ(m_Engine.m_Lines.size(), 1u);
		positions.push_back(m_Engine.m_Lines[0].first);
	}
	EXPECT_EQ(m_Engine.m_Lines[0].second, "pred error  1.000 units ( 0.600  0.000 -0.800)");
	// Twenty lines in turn take the positions 20 to 39, then the cycle starts again.
	std::vector<int> cycle(positions.begin(), positions.begin() + 20);
	std::sort(cycle.begin(), cycle.end());
	std::vector<int> expected(20);
	std::iota(expected.begin(), expected.end(), 20);
	EXPECT_EQ(cycle, expected);
	EXPECT_EQ(positions[20], positions[0]);
}

TEST_F(PredictionTest, TheViewOriginAndAnglesAreTheLocalPlayers)
{
	prediction->SetViewOrigin(Vector(1.0f, 2.0f, 3.0f));
	Vector origin;
	prediction->GetViewOrigin(origin);
	EXPECT_EQ(origin, Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(m_pPlayer->m_vecNetworkOrigin, Vector(1.0f, 2.0f, 3.0f));
	prediction->SetViewAngles(QAngle(0.0f, 90.0f, 0.0f));
	QAngle angles;
	prediction->GetViewAngles(angles);
	EXPECT_EQ(angles, QAngle(0.0f, 90.0f, 0.0f));
	prediction->SetLocalViewAngles(QAngle(5.0f, 6.0f, 0.0f));
	prediction->GetLocalViewAngles(angles);
	EXPECT_EQ(angles, QAngle(5.0f, 6.0f, 0.0f));
	m_pPlayer->m_nWaterLevel = 2;
	EXPECT_EQ(prediction->GetWaterLevel(), 2);
}
} // namespace
