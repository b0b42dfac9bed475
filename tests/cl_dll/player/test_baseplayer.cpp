// The client player's first form: which player is the local one, the run of
// the queued command once per tick, the view held while frozen, the field of
// view's distance factor, the player-simulated list and the button masks.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/baseentity/c_baseentitydebugboxes.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/interpolation/iinterpolatedvar.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/player/localplayer.h"
#include "cl_dll/clientworld/c_propvehicledriveable.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/color.h"
#include "support/recordingdebugoverlay.h"
#include "support/convarnamed.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace clientsimtest;

// The bit in the player's flags that the freeze tests set and clear.
constexpr int FROZEN = 0x20;

// Commands handed to the runner, oldest first. They sit at file level because the runner is a
// plain function with no access to the fixture.
std::vector<CUserCmd> s_RunCommands;

// Stores a copy, because the pointer leads to the player's queued command, which the tests fill
// again for the next run.
void RecordCommand(C_BasePlayer *, CUserCmd *pCommand)
{
	s_RunCommands.push_back(*pCommand);
}

// Puts a recording function in the place where the player runs its queued command, so tests can
// see which commands ran and with what contents, without any real movement.
class ClientPlayerTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		s_RunCommands.clear();
		C_BasePlayer::SetQueuedCommandRunner(RecordCommand);
	}
	// The runner is shared by all players, so it is removed before the base fixture takes the rest
	// down.
	void TearDown() override
	{
		C_BasePlayer::SetQueuedCommandRunner(nullptr);
		ClientSimTest::TearDown();
	}

	C_BasePlayer *Player(int index) { return Networked<C_BasePlayer>(index); }

	// Fills the player's queue slot as a waiting command. Each movement value, the buttons and the
	// impulse are non-zero, so a test can tell a field that was cleared from one that was never
	// set.
	static void Queue(C_BasePlayer *pPlayer, int commandNumber)
	{
		QueuedCommand_t *pQueued = pPlayer->GetQueuedCommand();
		pQueued->bPending = true;
		pQueued->commandNumber = commandNumber;
		pQueued->cmd.m_iCommandNumber = commandNumber;
		pQueued->cmd.m_flForwardMove = 200.0f;
		pQueued->cmd.m_flSideMove = -50.0f;
		pQueued->cmd.m_flUpMove = 10.0f;
		pQueued->cmd.m_iButtons = 0x2;
		pQueued->cmd.m_cImpulse = 100;
	}
};

// Whether a player is local follows from its index matching the engine's, so IsLocalPlayer is
// already true before any data update. GetLocalPlayer, in contrast, is a stored pointer: the
// creation of another player must not set it, and the local player's release must clear it, or it
// would point at a deleted entity.
TEST_F(ClientPlayerTest, ThePlayerTheNetworkMakesLocalIsTheLocalPlayerUntilItGoes)
{
	C_BasePlayer *pOther = Player(2);
	pOther->PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_FALSE(pOther->IsLocalPlayer());
	EXPECT_EQ(C_BasePlayer::GetLocalPlayer(), nullptr);

	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	EXPECT_TRUE(pLocal->IsLocalPlayer());
	EXPECT_TRUE(pLocal->ShouldPredict());
	EXPECT_FALSE(pOther->ShouldPredict());
	pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(C_BasePlayer::GetLocalPlayer(), pLocal);
	EXPECT_EQ(GetLocalPlayerEntity(), pLocal);
	EXPECT_STREQ(pLocal->GetClientClass()->m_pNetworkName, "CBasePlayer");

	pLocal->Release();
	EXPECT_EQ(C_BasePlayer::GetLocalPlayer(), nullptr);
}

TEST_F(ClientPlayerTest, APlayerTheNetworkCreatesStartsWithTheSpawnDefaults)
{
	C_BasePlayer *pPlayer = Player(2);
	// Two effect bits are set before the creation update, so the test sees which one the defaults
	// keep (0x10) and which they drop (0x20).
	pPlayer->AddEffects(0x10 | 0x20);
	pPlayer->PreDataUpdate(DATA_UPDATE_CREATED);
	// Bullets that hit it on this client bleed red and count as damage.
	EXPECT_EQ(pPlayer->BloodColor(), BLOOD_COLOR_RED);
	EXPECT_EQ(pPlayer->m_takedamage, 2);
	EXPECT_EQ(pPlayer->GetFlags(), 0x80) << "a client's player";
	EXPECT_EQ(pPlayer->GetEffects(), 0x10) << "only casting no shadow is kept";
	EXPECT_EQ(pPlayer->GetMoveType(), MOVETYPE_WALKING);
	EXPECT_EQ(pPlayer->m_iHealth, 100);
}

TEST_F(ClientPlayerTest, TheClassMapMakesAPlayerByItsMapName)
{
	C_BaseEntity *pEntity = GetClassMap().CreateEntity("player");
	ASSERT_NE(pEntity, nullptr);
	EXPECT_TRUE(pEntity->IsPlayer());
	EXPECT_STREQ(pEntity->GetClientClassName(), "C_BasePlayer");
	// The handle must start out invalid, or the first comparison with the current vehicle could
	// find one that was never entered.
	EXPECT_FALSE(static_cast<C_BasePlayer *>(pEntity)->m_hPrevVehicle.IsValid()) << "no vehicle sat in before";
	// The entity came straight from the class map and not through the fixture's Networked, so the
	// test deletes it itself.
	delete pEntity;
}

// A player resource that knows the names of two slots.
class CTwoNamedSlots final : public IGameResources
{
public:
	// The object registers itself for as long as it lives, so a test controls the presence of a
	// player resource by scope alone.
	CTwoNamedSlots() { SetGameResources(this); }
	~CTwoNamedSlots() { SetGameResources(nullptr); }
	// Copying is forbidden because the end of a copy would clear the registration while the first
	// object is still in use.
	CTwoNamedSlots(const CTwoNamedSlots &) = delete;
	CTwoNamedSlots &operator=(const CTwoNamedSlots &) = delete;
	const char *GetTeamName(int) override { return "Unknown"; }
	int GetTeamScore(int) override { return 0; }
	// The interface returns a reference, so the colour has to be a member that outlives the call.
	const Color &GetTeamColor(int) override { return m_NoColor; }
	bool IsPlayerConnected(int index) override { return index == 1 || index == 2; }
	bool IsPlayerAlive(int) override { return false; }
	bool GetPlayerInfoFlag1(int) override { return false; }
	bool IsLocalPlayerIndex(int) override { return false; }
	int GetPlayerScore(int) override { return 0; }
	int GetPlayerPing(int) override { return 0; }
	int GetPlayerDeaths(int) override { return 0; }
	int GetPlayerFrags(int) override { return 0; }
	int GetPlayerTeam(int) override { return 0; }
	int GetPlayerHealth(int) override { return 0; }
	const char *GetPlayerDisplayName(int index) override
	{
		switch (index)
		{
		case 1:
			return "Ada";
		case 2:
			return "Brann";
		default:
			return "unconnected";
		}
	}

private:
	Color m_NoColor;
};

TEST_F(ClientPlayerTest, APlayersDisplayNameIsThePlayerResourcesNameOfItsIndex)
{
	C_BasePlayer *pFirst = Player(1);
	C_BasePlayer *pSecond = Player(2);
	// The first expectation below holds only when no earlier test has left a player resource
	// registered.
	ASSERT_EQ(GetGameResources(), nullptr);
	EXPECT_STREQ(pFirst->GetDisplayName(), "") << "no player resource yet";
	{
		// The names exist until the end of this block. The same player's name is empty again after
		// it, so the name is looked up on each call and not kept by the player.
		CTwoNamedSlots names;
		EXPECT_STREQ(pFirst->GetDisplayName(), "Ada");
		EXPECT_STREQ(pSecond->GetDisplayName(), "Brann");
		EXPECT_STREQ(Player(3)->GetDisplayName(), "unconnected");
	}
	EXPECT_STREQ(pSecond->GetDisplayName(), "") << "the player resource has gone";
}

TEST_F(ClientPlayerTest, AnotherPlayersVelocityIsEstimatedOnlyWhenItsSimulationTimeAdvanced)
{
	C_BasePlayer *pOther = Player(2);
	// The player itself serves as any valid entity here. The update must clear this handle for a
	// player who is not the local one.
	pOther->m_hViewModel[0] = pOther;
	pOther->m_flPrevSimulationTime = 1.0f;
	pOther->m_flSimulationTime = 1.5f;
	pOther->m_vecNetworkOrigin = Vector(50, 0, 0);
	pOther->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	// The origin moved 50 units from zero in 1.5 - 1.0 = 0.5 seconds, which gives 100 units a
	// second.
	EXPECT_EQ(pOther->GetAbsVelocity(), Vector(100, 0, 0));
	EXPECT_FALSE(pOther->m_hViewModel[0].IsValid());
	EXPECT_FALSE(pOther->m_bSimulatedEveryTick);

	// The two simulation times are now equal, while the origin still moves by 30. With no time
	// passed there is no speed to work out and a division by zero to avoid, so the earlier
	// estimate of 100 stays.
	pOther->m_flPrevSimulationTime = 1.5f;
	pOther->m_vecPrevNetworkOrigin = Vector(50, 0, 0);
	pOther->m_vecNetworkOrigin = Vector(80, 0, 0);
	pOther->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pOther->GetAbsVelocity(), Vector(100, 0, 0));

	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
	// The local player is simulated every tick, while the other one above follows what the network
	// sends.
	EXPECT_TRUE(pLocal->m_bSimulatedEveryTick);
}

TEST_F(ClientPlayerTest, TheQueuedCommandRunsOncePerTickForTheLocalPlayerOnly)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	C_BasePlayer *pOther = Player(2);
	Queue(pLocal, 7);
	Queue(pOther, 7);
	pLocal->PhysicsSimulate();
	pOther->PhysicsSimulate();
	// Both players had a command waiting, but one run is recorded: the other player's simulation
	// must not run its command.
	ASSERT_EQ(s_RunCommands.size(), 1u);
	EXPECT_EQ(s_RunCommands[0].m_iCommandNumber, 7);
	EXPECT_EQ(s_RunCommands[0].m_flForwardMove, 200.0f);
	// The flag is cleared when the command runs, so the same command cannot run again on a later
	// tick.
	EXPECT_FALSE(pLocal->GetQueuedCommand()->bPending);

	// A second command queued in the same tick waits for the next one.
	Queue(pLocal, 8);
	pLocal->PhysicsSimulate();
	EXPECT_EQ(s_RunCommands.size(), 1u);
	// The command with number 8 is still waiting from the refused attempt. Moving to the next tick
	// is all it takes to let it run.
	NextTick();
	pLocal->PhysicsSimulate();
	ASSERT_EQ(s_RunCommands.size(), 2u);
	EXPECT_EQ(s_RunCommands[1].m_iCommandNumber, 8);
}

// The command still runs while the player is frozen, since one run is recorded. What changes is
// its content: the three movement values, the buttons and the impulse that Queue filled in arrive
// as zero.
TEST_F(ClientPlayerTest, AFrozenPlayerRunsItsCommandWithoutMovementButtonsOrImpulse)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	pLocal->AddFlag(FROZEN);
	Queue(pLocal, 3);
	pLocal->PhysicsSimulate();
	ASSERT_EQ(s_RunCommands.size(), 1u);
	const CUserCmd &run = s_RunCommands[0];
	EXPECT_EQ(run.m_flForwardMove, 0.0f);
	EXPECT_EQ(run.m_flSideMove, 0.0f);
	EXPECT_EQ(run.m_flUpMove, 0.0f);
	EXPECT_EQ(run.m_iButtons, 0);
	EXPECT_EQ(run.m_cImpulse, 0);
}

TEST_F(ClientPlayerTest, WhileFrozenEveryCommandCarriesTheViewHeldWhenTheFreezeBegan)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	CUserCmd command;
	command.m_angViewAngles = QAngle(10, 20, 0);
	// A command made before the freeze, with a different view, shows that the held view is not
	// simply the last one from before it.
	pLocal->CreateMove(0.015f, &command);
	pLocal->AddFlag(FROZEN);
	command.m_angViewAngles = QAngle(15, 30, 0);
	// The first command made under the freeze sets the held view: (15, 30, 0) passes through
	// unchanged. The next one asks for (40, 90, 0) and is turned back to it.
	pLocal->CreateMove(0.015f, &command);
	EXPECT_EQ(command.m_angViewAngles, QAngle(15, 30, 0));
	command.m_angViewAngles = QAngle(40, 90, 0);
	pLocal->CreateMove(0.015f, &command);
	EXPECT_EQ(command.m_angViewAngles, QAngle(15, 30, 0));

	// With the flag gone the view passes through again, so the held angles must not outlast the
	// freeze.
	pLocal->RemoveFlag(FROZEN);
	command.m_angViewAngles = QAngle(40, 90, 0);
	pLocal->CreateMove(0.015f, &command);
	EXPECT_EQ(command.m_angViewAngles, QAngle(40, 90, 0));
}

TEST_F(ClientPlayerTest, TheFallSpeedIsTakenBeforeTheMoveAndClearedOnTheGround)
{
	C_BasePlayer *pPlayer = Player(2);
	pPlayer->SetAbsVelocity(Vector(0, 0, -250));
	// PreThink stores the downward speed as a positive number: a vertical velocity of -250 becomes
	// 250. It is taken before the move because a landing stops the fall and the speed would be
	// lost.
	pPlayer->PreThink();
	EXPECT_EQ(pPlayer->m_Local.m_flFallVelocity, 250.0f);
	// In the air PostThink leaves the value alone, so the fall speed is still there for a later
	// landing. It is cleared once the grounded flag is set.
	pPlayer->PostThink();
	EXPECT_EQ(pPlayer->m_Local.m_flFallVelocity, 250.0f);
	pPlayer->AddFlag(FL_GROUNDED);
	// An invalid sequence is planted so that the following PostThink has one to replace with
	// sequence 0.
	pPlayer->m_nSequence = -1;
	pPlayer->PostThink();
	EXPECT_EQ(pPlayer->m_Local.m_flFallVelocity, 0.0f);
	EXPECT_EQ(pPlayer->m_nSequence, 0) << "a living player always plays a sequence";
}

TEST_F(ClientPlayerTest, FieldOfViewDistanceFactor)
{
	struct Case
	{
		int fov;
		int defaultFOV;
		float factor;
	};
	// The factor is the current field of view over the default one: 45 / 90 = 0.5. A zero on
	// either side gives 1, which avoids a division by zero for the default and a distance factor
	// of zero for the current one.
	const Case cases[] = {
		{45, 90, 0.5f},
		{90, 90, 1.0f},
		{45, 0, 1.0f},
		{0, 75, 1.0f},
	};
	C_BasePlayer *pPlayer = Player(2);
	for (const Case &c : cases)
	{
		pPlayer->m_Local.m_iFOV = c.fov;
		pPlayer->m_Local.m_iDefaultFOV = c.defaultFOV;
		EXPECT_FLOAT_EQ(pPlayer->GetFOVDistanceFactor(), c.factor) << c.fov << " " << c.defaultFOV;
	}
}

TEST_F(ClientPlayerTest, AnEntityIsListedOnceAmongThoseThePlayerSimulates)
{
	C_BasePlayer *pPlayer = Player(2);
	C_BaseEntity *pEntity = Networked(5);
	// Adding twice, adding null and removing twice must all be harmless, so callers need not check
	// the list first. The counts of 1 and then 0 show that no duplicate was left behind.
	pPlayer->AddToPlayerSimulationList(pEntity);
	pPlayer->AddToPlayerSimulationList(pEntity);
	pPlayer->AddToPlayerSimulationList(nullptr);
	EXPECT_EQ(pPlayer->GetSimulatedByPlayer().Count(), 1);
	pPlayer->RemoveFromPlayerSimulationList(pEntity);
	pPlayer->RemoveFromPlayerSimulationList(pEntity);
	EXPECT_EQ(pPlayer->GetSimulatedByPlayer().Count(), 0);
}

TEST_F(ClientPlayerTest, ButtonMasksFollowTheCommands)
{
	C_BasePlayer *pPlayer = Player(2);
	// The second call compares its buttons with those of the first. From 0x3 to 0x6 the changed
	// bits are 0x5; of these 0x4 is down now and so pressed, and 0x1 is no longer down and so
	// released. Bit 0x2 was held throughout and is in neither mask.
	pPlayer->UpdateButtonState(0x3);
	pPlayer->UpdateButtonState(0x6);
	EXPECT_EQ(pPlayer->m_afButtonLast, 0x3);
	EXPECT_EQ(pPlayer->m_nButtons, 0x6);
	EXPECT_EQ(pPlayer->m_afButtonPressed, 0x4);
	EXPECT_EQ(pPlayer->m_afButtonReleased, 0x1);
}

TEST_F(ClientPlayerTest, APredictionErrorReplacesThePreviousOne)
{
	C_BasePlayer *pPlayer = Player(2);
	pPlayer->RecordPredictionError(Vector(1, 0, 0));
	m_Globals.m_flCurTime = 20.0f;
	// The errors lie on different axes, so adding them up would give (1, 2, 0) and not the (0, 2,
	// 0) expected. The time is replaced together with the error.
	pPlayer->RecordPredictionError(Vector(0, 2, 0));
	EXPECT_EQ(pPlayer->m_vecPredError, Vector(0, 2, 0));
	EXPECT_EQ(pPlayer->m_flPredErrorTime, 20.0f);
}

TEST_F(ClientPlayerTest, EyeVectorsAndObserverTarget)
{
	C_BasePlayer *pPlayer = Player(2);
	// A yaw of 90 degrees turns the forward vector from the x axis to the y axis. The tolerance
	// covers the rounding of sine and cosine.
	pPlayer->StoreViewAngles(QAngle(0, 90, 0));
	Vector forward;
	pPlayer->EyeVectors(&forward);
	EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
	EXPECT_NEAR(forward.y, 1.0f, 1e-6f);

	C_BaseEntity *pTarget = Networked(4);
	pPlayer->m_hObserverTarget = pTarget;
	pPlayer->m_iObserverMode = 4;
	EXPECT_TRUE(pPlayer->IsObserver());
	EXPECT_EQ(pPlayer->GetObserverTarget(), pTarget);
	// The target handle is unchanged, but in mode 5 the player reports no target. Callers must
	// therefore expect null even when the handle is valid.
	pPlayer->m_iObserverMode = 5;
	EXPECT_EQ(pPlayer->GetObserverTarget(), nullptr);
}
TEST_F(ClientPlayerTest, AVehicleRoleIsAskedOfTheServerReliablyOnlyFromAVehicleAndForRolesUpToZero)
{
	C_BasePlayer *pPlayer = Player(m_EngineClient.m_nLocalPlayer);
	pPlayer->RequestVehicleRole(0);
	EXPECT_TRUE(m_EngineClient.m_ServerCommands.empty()) << "not in a vehicle";

	// The request needs a valid vehicle handle and does not look at what kind of entity it leads
	// to, so a plain one is enough here.
	pPlayer->m_hVehicle = Networked(5);
	for (int role : {0, -1, 1, 2})
		pPlayer->RequestVehicleRole(role);
	// Roles 0 and -1 are sent, in the order asked, while 1 and 2 send nothing. The second member
	// of each pair says that the command went out reliably.
	const std::vector<std::pair<std::string, bool>> expected = {{"vehicleRole 0\n", true},
																 {"vehicleRole -1\n", true}};
	EXPECT_EQ(m_EngineClient.m_ServerCommands, expected);
	EXPECT_TRUE(m_EngineClient.m_Commands.empty()) << "not a console line of the client's";
}

TEST_F(ClientPlayerTest, AViewPunchKicksThePredictedPunchVelocityOutsideAVehicleAndAResetClearsIt)
{
	C_BasePlayer *pPlayer = Player(m_EngineClient.m_nLocalPlayer);
	pPlayer->ViewPunch(Vector(1, -0.5f, 0));
	// The kick is multiplied by 20 before it is added to the punch velocity: 1 becomes 20 and -0.5
	// becomes -10. In a vehicle the second kick must leave these numbers as they are.
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngleVel, Vector(20, -10, 0));
	pPlayer->m_hVehicle = Networked(5);
	pPlayer->ViewPunch(Vector(3, 3, 3));
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngleVel, Vector(20, -10, 0));
	// The punch (3, 0, 0) and its velocity (20, -10, 0): a combined magnitude of about 22.6.
	pPlayer->m_Local.m_vecPunchAngle = Vector(3, 0, 0);
	// The reset acts when the combined magnitude is below the tolerance. 20 is under 22.6, so the
	// punch stays; 23 is over it, so the angle and its velocity are both cleared.
	pPlayer->ViewPunchReset(20.0f);
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngle, Vector(3, 0, 0));
	pPlayer->ViewPunchReset(23.0f);
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngle, Vector(0, 0, 0));
	EXPECT_EQ(pPlayer->m_Local.m_vecPunchAngleVel, Vector(0, 0, 0));
}

TEST_F(ClientPlayerTest, JournalPagesCountFromOneAndIgnoreOthers)
{
	C_BasePlayer *pPlayer = Player(2);
	// Pages 1 and 32 are the two ends of the range. Zero, 33, a negative number and a large one
	// must be refused on both writing and reading, since each would index outside the array.
	const struct
	{
		int m_nPage;
		bool m_bKept;
	} cases[] = {{1, true}, {32, true}, {0, false}, {33, false}, {-5, false}, {1000, false}};
	for (const auto &c : cases)
	{
		pPlayer->SetJournalPage(c.m_nPage, true);
		EXPECT_EQ(pPlayer->HasJournalPage(c.m_nPage), c.m_bKept) << c.m_nPage;
	}
	// Page n is stored at index n - 1, so pages 1 and 32 fill the first and last elements. The
	// count of 2 shows that the refused pages set no other element.
	EXPECT_TRUE(pPlayer->m_bPages[0]);
	EXPECT_TRUE(pPlayer->m_bPages[31]);
	EXPECT_EQ(std::count(std::begin(pPlayer->m_bPages), std::end(pPlayer->m_bPages), true), 2);
	pPlayer->SetJournalPage(1, false);
	EXPECT_FALSE(pPlayer->HasJournalPage(1));
}
TEST_F(ClientPlayerTest, TheArrivingLocalPlayerTakesTheServersFieldOfViewAndItsOwnEyeHeight)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	// The default field of view is set as if it had come from the server. The creation update of
	// the local player copies it into the client's own "default_fov" variable.
	pLocal->m_Local.m_iDefaultFOV = 90;
	pLocal->m_vecNetworkOrigin = Vector(0, 0, 64);
	pLocal->SetLocalOrigin(Vector(0, 0, 64));
	pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(ConVarNamed("default_fov").GetInt(), 90);
	// The remembered height starts from the player's own z. Starting from zero would make the eye
	// appear to climb 64 units on arrival.
	EXPECT_FLOAT_EQ(pLocal->m_flOldPlayerZ, 64.0f);
	// Console variables are shared by the whole process, so the changed value is taken back for
	// the tests that follow.
	ConCommandBase::RevertAll();
}

TEST_F(ClientPlayerTest, TheLocalPlayerIsSeenOnlyFromOutsideWithADynamicShadowAndNoFlashlight)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	C_BasePlayer *pOther = Player(2);
	for (C_BasePlayer *pPlayer : {pLocal, pOther})
	{
		// A player without a model would not be drawn in any case, so both get one before
		// ShouldDraw is asked.
		pPlayer->SetModelIndex(baseentitytest::kStudioModel);
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		EXPECT_EQ(pPlayer->ShadowCastType(), SHADOWTYPE_SILHOUETTE_DYNAMIC);
		EXPECT_FALSE(pPlayer->ShouldReceiveProjectedTextures(0));
	}
	EXPECT_TRUE(pOther->ShouldDraw());
	EXPECT_FALSE(pLocal->ShouldDraw()) << "in first person";
	// The local player is hidden because the camera sits in its head. The death view looks at it
	// from outside, so it has to be drawn.
	pLocal->m_iObserverMode = SPECTATE_DEATH_VIEW;
	EXPECT_TRUE(pLocal->ShouldDraw()) << "the death camera looks at it";
}

TEST_F(ClientPlayerTest, APlayerWatchedThroughItsEyesIsNotDrawn)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	C_BasePlayer *pOther = Player(2);
	pOther->SetModelIndex(baseentitytest::kStudioModel);
	for (C_BasePlayer *pPlayer : {pLocal, pOther})
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	pLocal->m_hObserverTarget = pOther;
	// A drawn model draws its debug box as well: the box tells whether it was drawn.
	pOther->m_nDebugOverlayFlags = kDebugOverlayBBox;
	CRecordingDebugOverlay overlay;
	// The overlay is a global pointer and the recording one is a local object, so the old pointer
	// is kept and put back before the test ends.
	IQDebugOverlay *pOldOverlay = g_pDebugOverlay;
	g_pDebugOverlay = &overlay;
	const struct
	{
		int m_nMode;
		bool m_bDrawn;
	} cases[] = {{SPECTATE_OFF, true}, {SPECTATE_FOLLOW, true}, {SPECTATE_FIRST_PERSON, false}};
	for (const auto &c : cases)
	{
		pLocal->m_iObserverMode = c.m_nMode;
		// The boxes of the previous mode are removed first, or a single drawn mode would make all
		// later ones look drawn.
		overlay.m_BoxColours.clear();
		pOther->DrawModel(1);
		EXPECT_EQ(!overlay.m_BoxColours.empty(), c.m_bDrawn) << "observer mode " << c.m_nMode;
	}
	pLocal->m_iObserverMode = SPECTATE_OFF;
	g_pDebugOverlay = pOldOverlay;
}

TEST_F(ClientPlayerTest, ARestoredPlayersAmmunitionIsTheBaseOfTheNextPickUps)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
	pLocal->m_iAmmo[3] = 40;
	// A restore fills the ammunition all at once. Copying it to the previous counts keeps the
	// restored 40 from looking like a pick-up at the next comparison.
	pLocal->OnRestore();
	EXPECT_EQ(pLocal->m_iPrevAmmo[3], 40);
	// The next command takes the buttons the restore let go of.
	if (g_pInput)
		g_pInput->GetButtonBits(true);
}

TEST_F(ClientPlayerTest, APredictedShotGoesAlongTheAnglesKickedByTheViewPunch)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	// Yaw 90 looks along y, and a negative pitch looks up. With the punch of -30 added, the
	// direction is cos 30 = 0.866 along y and sin 30 = 0.5 along z.
	pLocal->SetLocalAngles(QAngle(0, 90, 0));
	pLocal->m_Local.m_vecPunchAngle = Vector(-30, 0, 0);
	const Vector aim = pLocal->GetAimDirection();
	EXPECT_NEAR(aim.x, 0.0f, 1e-5f);
	EXPECT_NEAR(aim.y, 0.8660254f, 1e-5f);
	EXPECT_NEAR(aim.z, 0.5f, 1e-5f) << "kicked 30 degrees up";
}

TEST_F(ClientPlayerTest, WatchingAPlayerThroughItsEyesShowsItsWeaponInHand)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	C_BasePlayer *pWatched = Player(2);
	C_BaseEntity *pOwnWeapon = Networked<C_BaseEntity>(3);
	C_BaseEntity *pWatchedWeapon = Networked<C_BaseEntity>(4);
	pLocal->SetActiveWeapon(pOwnWeapon);
	pWatched->SetActiveWeapon(pWatchedWeapon);
	pLocal->m_hObserverTarget = pWatched;
	// The watched player's weapon is returned only in the first-person mode. In the follow mode
	// the target is the same, but the local player's own weapon is what counts.
	const struct
	{
		int m_nMode;
		C_BaseEntity *m_pExpected;
	} cases[] = {{SPECTATE_FIRST_PERSON, pWatchedWeapon}, {SPECTATE_FOLLOW, pOwnWeapon}, {SPECTATE_OFF, pOwnWeapon}};
	for (const auto &c : cases)
	{
		pLocal->m_iObserverMode = c.m_nMode;
		EXPECT_EQ(pLocal->GetActiveWeapon(), c.m_pExpected) << c.m_nMode;
	}
	pLocal->m_iObserverMode = SPECTATE_FIRST_PERSON;
	EXPECT_EQ(pWatched->GetActiveWeapon(), pWatchedWeapon) << "only the local player looks through others";
	// The handle now leads to a weapon, which has no active weapon of its own to ask for. The
	// player must check the target's kind and fall back to its own weapon.
	pLocal->m_hObserverTarget = pOwnWeapon;
	EXPECT_EQ(pLocal->GetActiveWeapon(), pOwnWeapon) << "a target that is no player";
}

TEST_F(ClientPlayerTest, ASeatedPlayerLooksWhereTheVehicleLetsItAndFiresNoWeaponOfHisOwn)
{
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	auto *pVehicle = Networked<C_PropVehicleDriveable>(5);
	CUserCmd cmd;
	cmd.m_angViewAngles = QAngle(60, 30, 0);
	pLocal->CreateMove(0.015f, &cmd);
	EXPECT_FLOAT_EQ(cmd.m_angViewAngles[0], 60.0f) << "on foot";
	EXPECT_TRUE(pLocal->UsingStandardWeaponsInVehicle()) << "on foot the weapons run";
	pLocal->m_hVehicle = pVehicle;
	EXPECT_FALSE(pLocal->UsingStandardWeaponsInVehicle()) << "the driver's weapons do not run";
	// The command still holds the pitch of 60 that passed unchanged on foot, so the drop to 25
	// comes from the vehicle alone.
	pLocal->CreateMove(0.015f, &cmd);
	EXPECT_FLOAT_EQ(cmd.m_angViewAngles[0], 25.0f) << "no further down than the vehicle's eyes allow";
	// The limited angle has to be written back to the engine as well, or the next command would
	// start again from the unlimited view.
	EXPECT_FLOAT_EQ(m_EngineClient.m_angView[0], 25.0f) << "the engine looks there too";
}

TEST_F(ClientPlayerTest, ThePlayersViewOffsetIsInterpolatedAheadOfTheCharactersMembers)
{
	C_BasePlayer *pPlayer = Player(2);
	VarMapping_t *pMap = pPlayer->GetVarMapping();
	// The player's own map holds one entry and links to the base class's map, so the inherited
	// members are reached through the chain and not copied into this list.
	ASSERT_EQ(pMap->m_Entries.size(), 1u);
	const VarMapEntry_t &entry = pMap->m_Entries[0];
	EXPECT_EQ(entry.m_pData, &pPlayer->GetViewOffset());
	EXPECT_EQ(entry.m_pWatcher, &pPlayer->m_iv_vecViewOffset);
	EXPECT_EQ(entry.m_nType, HISTORY_ON_SIMULATION);
	EXPECT_EQ(pMap->m_pNext, pPlayer->C_BaseFlex::GetVarMapping()) << "then the flexing character's";
}

TEST_F(ClientPlayerTest, AmmunitionThatRoseBecomesOnePickUpEntryPerType)
{
	// The HUD finds the first element of a name: this test's history is the only one.
	gHUD.Shutdown();
	CHudHistoryResource history("CHudHistoryResource");
	gHUD.AddHudElement(&history);
	// Past the frame after its reset, the history takes pick-ups.
	history.Paint();
	C_BasePlayer *pLocal = Player(m_EngineClient.m_nLocalPlayer);
	pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
	pLocal->m_iAmmo[1] = 5;
	pLocal->m_iAmmo[2] = 8;
	// The first call records the counts before the update and the second compares them with the
	// new ones, so the change has to be made between the two.
	pLocal->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	// Type 1 rises from 5 to 17 and gives one entry of 12. Type 2 falls from 8 to 3, which is
	// ammunition used and gives no entry.
	pLocal->m_iAmmo[1] = 17;
	pLocal->m_iAmmo[2] = 3;
	pLocal->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	// The history is a local object, so the HUD must let go of it before it is destroyed. This
	// comes before the assertion, which could leave the test early.
	gHUD.RemoveHudElement(&history);
	ASSERT_EQ(history.GetHistory().Count(), 1);
	EXPECT_EQ(history.GetHistory()[0].m_iKind, HISTORY_PICKUP_AMMO);
	EXPECT_EQ(history.GetHistory()[0].m_iId, 1);
	EXPECT_EQ(history.GetHistory()[0].m_iCount, 12);
}
} // namespace
