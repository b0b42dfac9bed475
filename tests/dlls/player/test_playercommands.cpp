// Running a player's user commands: which queued commands run and in what
// order, the player's clock, the counts a batch may carry, the held-still
// rule, the view pitch, moving ground and the players lag compensation rewinds.
#include "commandplayerfixture.h"

#include "dlls/player/movehelperserver.h"
#include "dlls/player/playermove.h"
#include "game_shared/movement/playermovedata.h"
#include "interfaces/iqphysicsplayercontroller.h"
#include "support/testsupport.h"

#include <climits>
#include <string>
#include <utility>

ENTITY_FACTORY(test_command_player, CCommandTestPlayer);

namespace
{
using Runs = std::vector<std::pair<int, int>>;

// Cuts each recorded run down to its command number and tick count, so that a whole order of runs
// can be compared in one expectation.
Runs RunsOf(const CCommandTestPlayer *pPlayer)
{
	Runs runs;
	for (const CCommandTestPlayer::Run &run : pPlayer->m_Runs)
		runs.emplace_back(run.m_iCommandNumber, run.m_iTickCount);
	return runs;
}

// A shadow controller that notes the seconds of every update it is given.
class CRecordingShadowController final : public IPhysicsPlayerController
{
public:
	// Keeps the time and ignores the target, since the tests ask only how long a batch lasts. The
	// other overrides do nothing and answer zero, null or false.
	void Update(const Vector &, const Vector &, float secondsToArrival, bool, IPhysicsObject *) override
	{
		m_Seconds.push_back(secondsToArrival);
	}
	void SetObject(IPhysicsObject *) override {}
	IPhysicsObject *GetObject() override { return nullptr; }
	int GetShadowPosition(Vector *, QAngle *) override { return 0; }
	void GetShadowVelocity(Vector *) override {}
	void StepUp(float) override {}
	void Jump() override {}
	bool IsInContact() override { return false; }
	void SetPushMassLimit(float) override {}
	void SetPushSpeedLimit(float) override {}
	float GetPushMassLimit() override { return 0.0f; }
	float GetPushSpeedLimit() override { return 0.0f; }

	std::vector<float> m_Seconds;
};

} // namespace

// A batch of five commands with three new ones carries two backups, 96 and 97. With 4 packets
// lost, the backups cover two and the previous command, 90, is run again for the other two with
// tick counts 901 and 902. With 1 lost, just the nearer backup, 97, runs. With 24 lost nothing is
// made up and the new commands run alone.
TEST_F(CommandPlayerTest, LostPacketsAreMadeUpByThePreviousCommandThenTheBackupsRunOldestFirst)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	pPlayer->m_bRecordOnly = true;
	// Runs one command first, so that the player has a previous command, and then forgets that
	// run, so the cases start from an empty record.
	QueueAndSimulate(pPlayer, Commands(1, 90), 1);
	pPlayer->m_Runs.clear();

	struct Case
	{
		int m_nDropped;
		Runs m_Expected;
	};
	const Case cases[] = {
		{4, {{90, 901}, {90, 902}, {96, 960}, {97, 970}, {98, 980}, {99, 990}, {100, 1000}}},
		{1, {{97, 970}, {98, 980}, {99, 990}, {100, 1000}}},
		{0, {{98, 980}, {99, 990}, {100, 1000}}},
		{24, {{98, 980}, {99, 990}, {100, 1000}}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE("dropped " + std::to_string(c.m_nDropped));
		// Each case leaves command 100 as the previous one, so 90 is put back before the next. Its
		// tick count of 900 is what the made-up runs count up from.
		pPlayer->m_PreviousCmd = Commands(1, 90)[0];
		pPlayer->m_PreviousCmd.m_iTickCount = 900;
		QueueAndSimulate(pPlayer, Commands(5, 100), 3, c.m_nDropped);
		EXPECT_EQ(RunsOf(pPlayer), c.m_Expected);
		EXPECT_EQ(pPlayer->PreviousCommand().m_iCommandNumber, 100);
		EXPECT_TRUE(pPlayer->CommandContexts().empty());
		pPlayer->m_Runs.clear();
	}
}

// All three commands are new, so there are no backups and each of the three lost packets repeats
// command 90. From INT_MAX - 1 the counts go to INT_MAX, INT_MIN and INT_MIN + 1. Signed overflow
// is undefined in C++, so the step needs arithmetic that wraps by definition.
TEST_F(CommandPlayerTest, AStandInCommandsTickCountWrapsFromTheLargestToTheSmallest)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	pPlayer->m_bRecordOnly = true;
	pPlayer->m_PreviousCmd = Commands(1, 90)[0];
	pPlayer->m_PreviousCmd.m_iTickCount = INT_MAX - 1;
	QueueAndSimulate(pPlayer, Commands(3, 100), 3, 3);
	EXPECT_EQ(RunsOf(pPlayer), (Runs{{90, INT_MAX}, {90, INT_MIN}, {90, INT_MIN + 1}, {98, 980}, {99, 990}, {100, 1000}}));
}

// Two batches wait for the same simulation, yet the shadow gets one update for each. The first
// covers 2 ticks, 0.03 s. The second covers 3, 0.045 s, because lost packets count as time even
// though it has one new command.
TEST_F(CommandPlayerTest, EachBatchMovesTheShadowOverItsOwnTicks)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	pPlayer->m_bRecordOnly = true;
	CRecordingShadowController controller;
	pPlayer->m_pPhysicsController = &controller;
	const std::vector<CUserCmd> first = Commands(2, 11);
	const std::vector<CUserCmd> second = Commands(3, 14);
	pPlayer->QueueUserCommands(first.data(), 2, 2, 0, false);
	pPlayer->QueueUserCommands(second.data(), 1, 3, 2, false);
	++m_Globals.m_nTickCount;
	pPlayer->PhysicsSimulate();
	// The controller is a local of this test and the player outlives it, so the pointer is taken
	// back before the controller goes.
	pPlayer->m_pPhysicsController = nullptr;
	ASSERT_EQ(controller.m_Seconds.size(), 2u);
	EXPECT_FLOAT_EQ(controller.m_Seconds[0], 2 * 0.015f) << "two new commands";
	EXPECT_FLOAT_EQ(controller.m_Seconds[1], 3 * 0.015f) << "one new command and two lost packets";
}

// The batches hold 2 and 1 commands, so 3 ticks are counted and the tick base becomes 1000 - 3 + 1
// = 998. Aligning again for the second batch alone would give 1000 instead. The base still reads
// 998 afterwards because a player that only records its runs does not advance its clock.
TEST_F(CommandPlayerTest, BatchesOfOneTickRunInArrivalOrderAndOnlyOnce)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	pPlayer->m_bRecordOnly = true;
	const std::vector<CUserCmd> first = Commands(2, 11);
	const std::vector<CUserCmd> second = Commands(1, 12);
	pPlayer->QueueUserCommands(first.data(), 2, 2, 0, false);
	pPlayer->QueueUserCommands(second.data(), 1, 1, 0, false);
	EXPECT_EQ(pPlayer->CountSimulationTicks(), 3);
	pPlayer->PhysicsSimulate();
	EXPECT_EQ(RunsOf(pPlayer), (Runs{{10, 100}, {11, 110}, {12, 120}}));
	EXPECT_EQ(pPlayer->GetTickBase(), 1000 - 3 + 1) << "aligned once for both";

	// Queues a further command without moving the server's tick on. The run count stays at 3, so
	// the player's simulation has to remember the tick it last ran in.
	pPlayer->QueueUserCommands(second.data(), 1, 1, 0, false);
	pPlayer->PhysicsSimulate();
	EXPECT_EQ(pPlayer->m_Runs.size(), 3u) << "a second simulation in the same tick does nothing";
}

// With one client the base is always set, to tick - ticks + 1. With more, it is left alone while
// base + ticks lies from the server's tick, 1000, up to 1008, so that small jitter does not shift
// a player's clock. Outside that range it is set to 1002, which puts the last of three commands at
// tick 1004, in the middle of the allowed lead.
TEST_F(CommandPlayerTest, TheTickBaseIsAlignedSoTheQueuedTicksEndAtTheServersTick)
{
	struct Case
	{
		int m_nMaxClients;
		int m_nTickBase;
		int m_nTicks;
		int m_nExpected;
	};
	const Case cases[] = {
		{1, 0, 3, 998},		// single player: the last command runs at tick 1000
		{1, 5000, 0, 1001},
		{1, 700, -1, 700},	// negative ticks change nothing
		{2, 1000, 3, 1000}, // ends at 1003: within the lead
		{2, 1005, 3, 1005}, // ends at 1008: at the lead's edge
		{2, 1006, 3, 1002}, // ends beyond tick + 8
		{2, 996, 3, 1002},	// ends before the server's tick
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.m_nMaxClients) + " clients, tick base " + std::to_string(c.m_nTickBase));
		m_Globals.m_nMaxClients = c.m_nMaxClients;
		// A new player for each case, so that no clock or queue carries over from the case before.
		CCommandTestPlayer player;
		player.m_nTickBase = c.m_nTickBase;
		player.AlignTickBase(c.m_nTicks);
		EXPECT_EQ(player.GetTickBase(), c.m_nExpected);
	}
	CCommandTestPlayer player;
	// 1.5 s at 0.015 s a tick is tick 100.
	player.SetTickBaseFromTime(1.5f);
	EXPECT_EQ(player.GetTickBase(), 100);
}

// The commands really run here, so each moves the tick base on by one. Four commands start three
// ticks before the server's tick, the last one runs at that tick, and the base ends one past it.
// The commands run on the player's own clock, so the global time has to be restored afterwards or
// the rest of the server would see the wrong time.
TEST_F(CommandPlayerTest, InSinglePlayerTheLastCommandRunsAtTheServersTick)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	QueueAndSimulate(pPlayer, Commands(4, 50), 4);
	EXPECT_EQ(pPlayer->m_Runs.size(), 4u);
	EXPECT_EQ(pPlayer->GetTickBase(), m_Globals.m_nTickCount + 1);
	EXPECT_FLOAT_EQ(m_Globals.m_flCurTime, 15.0f) << "the server's clock is put back";
}

// A batch may hold up to 28 commands, and 29 are refused. The new ones may not outnumber the
// total, and none of the three counts may be negative. An empty batch is valid and still queues a
// context. The array holds 30 commands, so even the refused count of 29 stays inside it.
TEST_F(CommandPlayerTest, BatchCountsOutsideTheLimitsAreRefused)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	pPlayer->m_bRecordOnly = true;
	const std::vector<CUserCmd> commands = Commands(30, 100);
	struct Case
	{
		int m_nNew;
		int m_nTotal;
		int m_nDropped;
		bool m_bTaken;
	};
	const Case cases[] = {
		{28, 28, 0, true},	{0, 0, 0, true},	{29, 29, 0, false}, {3, 2, 0, false},
		{-1, 2, 0, false},	{1, -1, 0, false},	{1, 1, -1, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::to_string(c.m_nNew) + "/" + std::to_string(c.m_nTotal) + "/" + std::to_string(c.m_nDropped));
		testsupport::CSpewCapture output;
		pPlayer->QueueUserCommands(commands.data(), c.m_nNew, c.m_nTotal, c.m_nDropped, false);
		EXPECT_EQ(pPlayer->CommandContexts().size(), c.m_bTaken ? 1u : 0u);
		// The message has to appear exactly when the batch is refused, so both a silent refusal
		// and a false warning fail here.
		EXPECT_EQ(output.Text().find("CBasePlayer::QueueUserCommands: refused") != std::string::npos, !c.m_bTaken)
			<< output.Text();
		// Simulating in a new tick uses up the batch just taken. Without this the next case would
		// count the old context along with its own.
		++m_Globals.m_nTickCount;
		pPlayer->PhysicsSimulate();
	}
}

// A paused batch does not wait for the next simulation: QueueUserCommands runs it itself. The
// command keeps its place in the record but loses its moves and buttons, the view stays at 5, 6 in
// spite of the angles sent, and the three lost packets are not made up.
TEST_F(CommandPlayerTest, APausedBatchRunsAtOnceWithoutButtonsOrMovement)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	pPlayer->pl.v_angle = QAngle(5.0f, 6.0f, 0.0f);
	std::vector<CUserCmd> commands = Commands(1, 7);
	commands[0].m_iButtons = 0x1;
	commands[0].m_flForwardMove = 200.0f;
	commands[0].m_flSideMove = -100.0f;
	commands[0].m_angViewAngles = QAngle(30.0f, 40.0f, 0.0f);
	// Marks the player as already simulated in this tick, which would normally stop a second
	// simulation. The paused batch has to run all the same.
	pPlayer->m_nSimulationTick = m_Globals.m_nTickCount;
	pPlayer->QueueUserCommands(commands.data(), 1, 1, 3, true);
	ASSERT_EQ(pPlayer->m_Runs.size(), 1u) << "only the new command: lost packets are forgotten";
	EXPECT_EQ(pPlayer->m_Runs[0].m_flForwardMove, 0.0f);
	EXPECT_EQ(pPlayer->m_Runs[0].m_flSideMove, 0.0f);
	EXPECT_TRUE(pPlayer->m_bClientPaused);
	EXPECT_EQ(pPlayer->m_nButtons, 0);
	EXPECT_EQ(pPlayer->pl.v_angle, QAngle(5.0f, 6.0f, 0.0f));
	EXPECT_EQ(pPlayer->GetAbsOrigin(), Vector(0.0f, 0.0f, 0.0f));
}

// Being held wipes the movement, buttons and impulse in the command itself, which is why the test
// reads the command back. The hold on a new level ends at exactly 3 s, and a loaded game has none
// even at 1 s. The view and the tick base go on in every case, held or not.
TEST_F(CommandPlayerTest, APlayerIsHeldStillWhenFrozenOrEarlyInANewLevel)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	struct Case
	{
		const char *m_pszWhat;
		bool m_bFrozen;
		float m_flTime;
		MapLoadType_t m_nLoadType;
		bool m_bHeld;
	};
	const Case cases[] = {
		{"frozen", true, 15.0f, MapLoad_NewGame, true},
		{"new level at 2.9 s", false, 2.9f, MapLoad_NewGame, true},
		{"new level at 3 s", false, 3.0f, MapLoad_NewGame, false},
		{"loaded game at 1 s", false, 1.0f, MapLoad_LoadGame, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The player is shared by the cases, so the frozen flag of the first one must be taken off
		// before the others.
		pPlayer->RemoveFlag(PLAYER_FL_FROZEN);
		if (c.m_bFrozen)
			pPlayer->AddFlag(PLAYER_FL_FROZEN);
		m_Globals.m_flCurTime = c.m_flTime;
		m_Globals.m_nLoadType = c.m_nLoadType;
		pPlayer->pl.v_angle = QAngle(1.0f, 2.0f, 0.0f);
		CUserCmd command;
		command.m_flForwardMove = 100.0f;
		command.m_iButtons = 0x20;
		command.m_cImpulse = 101;
		command.m_angViewAngles = QAngle(10.0f, 20.0f, 0.0f);
		const int tickBase = pPlayer->GetTickBase();
		pPlayer->PlayerRunCommand(&command, GetServerMoveHelper());
		EXPECT_EQ(command.m_flForwardMove == 0.0f && command.m_iButtons == 0 && command.m_cImpulse == 0, c.m_bHeld);
		EXPECT_EQ(pPlayer->m_nCmdButtons, 0x20) << "the command's own buttons are noted first";
		EXPECT_EQ(pPlayer->pl.v_angle, QAngle(10.0f, 20.0f, 0.0f)) << "the view still turns";
		EXPECT_EQ(pPlayer->GetTickBase(), tickBase + 1) << "the clock goes on";
	}
}

// The pitch is first brought into the range around zero and then limited. 270 becomes -90 and 350
// becomes -10, while 100 is cut to 90. Limiting first would turn 270 into 90, looking down instead
// of up.
TEST_F(CommandPlayerTest, TheViewPitchEndsWithinNinetyDegrees)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	const std::pair<float, float> cases[] = {{270.0f, -90.0f}, {100.0f, 90.0f}, {-30.0f, -30.0f}, {350.0f, -10.0f}};
	for (const auto &[pitch, expected] : cases)
	{
		CUserCmd command;
		command.m_angViewAngles = QAngle(pitch, 0.0f, 0.0f);
		pPlayer->PlayerRunCommand(&command, GetServerMoveHelper());
		EXPECT_FLOAT_EQ(pPlayer->m_angAfterMove.x, expected) << pitch;
	}
}

// The buttons go from 0x3 to 0x6, so the changed bits are 0x5. Of these 0x4 is down now and counts
// as pressed, and 0x1 was down before and counts as released. 0x2 is held throughout and is in
// neither.
TEST_F(CommandPlayerTest, ButtonsAreSplitIntoPressedAndReleased)
{
	CCommandTestPlayer player;
	player.UpdateButtonState(0x1 | 0x2);
	player.UpdateButtonState(0x2 | 0x4);
	EXPECT_EQ(player.m_afButtonLast, 0x3);
	EXPECT_EQ(player.m_nButtons, 0x6);
	EXPECT_EQ(player.m_afButtonPressed, 0x4);
	EXPECT_EQ(player.m_afButtonReleased, 0x1);
}

TEST_F(CommandPlayerTest, AConveyorAddsBaseVelocityAndAnUnrenewedOneIsAppliedOnce)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	CBaseEntity *pBelt = Box();
	pBelt->AddFlag(FL_CONVEYOR_BELT);
	pPlayer->SetGroundEntity(pBelt);
	PlayerMove()->CheckMovingGround(pPlayer, 0.015);
	EXPECT_FALSE(pPlayer->GetFlags() & FL_HAS_BASE_VELOCITY) << "the flag lasts only through the check";

	// Off the belt nothing renews the base velocity, so the check adds it to the player's own
	// velocity and clears it. The factor of one plus half the frame time gives 100 x 1.0075 =
	// 100.75. If it were not cleared, the next check would add it again.
	pPlayer->SetGroundEntity(nullptr);
	pPlayer->SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	pPlayer->SetBaseVelocity(Vector(100.0f, 0.0f, 0.0f));
	PlayerMove()->CheckMovingGround(pPlayer, 0.015);
	EXPECT_FLOAT_EQ(pPlayer->GetAbsVelocity().x, 100.0f * (1.0f + 0.015f * 0.5f));
	EXPECT_EQ(pPlayer->GetBaseVelocity(), Vector(0.0f, 0.0f, 0.0f));
}

// The player looks along -x, so a positive distance puts the other one behind. The reach is 480
// units for an unlag of 1 and 240 for 0.5, and the distances lie ten units to either side of it.
TEST_F(CommandPlayerTest, LagCompensationRewindsTeamsNearPlayersAndThoseInFront)
{
	CCommandTestPlayer *pPlayer = AddPlayer(1, 2);
	CCommandTestPlayer *pOther = AddPlayer(2, 2);
	pPlayer->ChangeTeam(1);
	pOther->ChangeTeam(2);
	pOther->SetMaxSpeed(320.0f);
	CScopedConVar friendlyFire("mp_friendlyfire", "0");
	CUserCmd command;
	command.m_angViewAngles = QAngle(0.0f, 180.0f, 0.0f);
	struct Case
	{
		const char *m_pszUnlag;
		float m_flDistance;
		bool m_bRewound;
	};
	// Behind the player: only the reach 1.5 x 320 x sv_maxunlag counts.
	const Case cases[] = {{"1", 470.0f, true}, {"1", 490.0f, false}, {"0.5", 230.0f, true}, {"0.5", 250.0f, false}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszUnlag) + " " + std::to_string(c.m_flDistance));
		CScopedConVar unlag("sv_maxunlag", c.m_pszUnlag);
		pOther->SetAbsOrigin(Vector(c.m_flDistance, 0.0f, 0.0f));
		EXPECT_EQ(pPlayer->WantsLagCompensationOn(pOther, &command, nullptr), c.m_bRewound);
	}
	// An unlag of 0 leaves no reach, so the target 1000 units away is accepted for its direction
	// alone. It stays in front for the checks below, so each refusal comes from the acknowledged
	// list or from the team.
	CScopedConVar unlag("sv_maxunlag", "0");
	pOther->SetAbsOrigin(Vector(-1000.0f, 0.0f, 0.0f));
	EXPECT_TRUE(pPlayer->WantsLagCompensationOn(pOther, &command, nullptr)) << "in front";
	const std::vector<bool> acknowledged(3, false);
	EXPECT_FALSE(pPlayer->WantsLagCompensationOn(pOther, &command, &acknowledged)) << "the client does not know it";
	pOther->ChangeTeam(1);
	EXPECT_FALSE(pPlayer->WantsLagCompensationOn(pOther, &command, nullptr)) << "a team mate";
}

TEST_F(CommandPlayerTest, GroundContactsReachOnlyEntitiesThatExist)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	CUserCmd command;
	// Indexes that are zero, negative or far too large, as a client could send them. StartCommand
	// has to check each before it looks up an entity; getting through the list is the test.
	for (int index : {0, -5, 2047, 4096, 1 << 20})
		command.m_GroundContacts.push_back({index, 1.0f, 2.0f});
	PlayerMove()->StartCommand(pPlayer, &command);
	EXPECT_EQ(pPlayer->GetActiveCommand(), &command);
	// The command is a local of the caller, so the player must drop its pointer to it when the
	// command is finished. The shared random seed is back at -1, its value while no command runs.
	PlayerMove()->FinishCommand(pPlayer);
	EXPECT_EQ(pPlayer->GetActiveCommand(), nullptr);
	EXPECT_EQ(CBaseEntity::GetSharedRandomSeed(), -1);
}

TEST_F(CommandPlayerTest, TheMoveHelperNeverReachesAHostPlayerThatWasRemoved)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	IMoveHelperServer *pMoveHelper = GetServerMoveHelper();
	pMoveHelper->SetHostPlayer(pPlayer);
	EXPECT_EQ(static_cast<CMoveHelperServer *>(pMoveHelper)->GetHostPlayer(), pPlayer);
	// UTIL_Remove only marks the player for deletion, and the cleanup then deletes it. The move
	// helper outlives its host, so it has to notice that the player is gone rather than keep a
	// bare pointer.
	UTIL_Remove(pPlayer);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(static_cast<CMoveHelperServer *>(pMoveHelper)->GetHostPlayer(), nullptr);
	// Without a host these calls have to return quietly, and ApplyFallDamage answers true.
	pMoveHelper->DispatchTouches();
	pMoveHelper->SetPlayerAnimation(0);
	EXPECT_TRUE(pMoveHelper->ApplyFallDamage());
}
