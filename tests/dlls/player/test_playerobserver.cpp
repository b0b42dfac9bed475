// Observer modes and targets, the player's spectator commands, team changes and
// the "QGUIMenu" panel message.
#include "observerplayerfixture.h"

#include "commandplayerfixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "game_shared/usermessages.h"
#include "interfaces/icollideable.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/testsupport.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// One row of the spec_mode table: the mode the observer is put in, the command line it sends and
// the mode it must then be in.
struct SpecModeCase
{
	int startMode;
	const char *pszLine;
	int expectedMode;
};

// Joins the observer fixture with the parameter interface, so that one test body can use both
// AddPlayers and Command and the row given by GetParam.
class SpecModeTest : public ObserverPlayerTest, public ::testing::WithParamInterface<SpecModeCase>
{
};
} // namespace

// Runs once for each row of the table below. The second player serves as the target, so the modes
// that follow someone have somebody to watch.
TEST_P(SpecModeTest, SetsTheRequestedOrNextMode)
{
	const SpecModeCase &param = GetParam();
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CBasePlayer *pObserver = players[0];
	pObserver->StartObserverMode(param.startMode);
	pObserver->SetObserverTarget(players[1]);
	// If the start mode had not been taken, the result would say nothing about the step from it,
	// so the row ends here.
	ASSERT_EQ(pObserver->GetObserverMode(), param.startMode);

	EXPECT_TRUE(Command(pObserver, param.pszLine));
	EXPECT_EQ(pObserver->GetObserverMode(), param.expectedMode);
}

// The first three rows name a mode: 4 is taken as SPECTATE_FOLLOW, while 7 and 0 both end in
// SPECTATE_FIRST_PERSON. The others give no number and walk the cycle first person, follow, free
// and back to first person; a fixed spot lies outside that cycle and enters it at first person.
INSTANTIATE_TEST_SUITE_P(Modes, SpecModeTest,
						 ::testing::Values(SpecModeCase{SPECTATE_FREE, "spec_mode 7", SPECTATE_FIRST_PERSON},
										   SpecModeCase{SPECTATE_FREE, "spec_mode 0", SPECTATE_FIRST_PERSON},
										   SpecModeCase{SPECTATE_FREE, "spec_mode 4", SPECTATE_FOLLOW},
										   SpecModeCase{SPECTATE_FREE, "spec_mode", SPECTATE_FIRST_PERSON},
										   SpecModeCase{SPECTATE_FIRST_PERSON, "spec_mode", SPECTATE_FOLLOW},
										   SpecModeCase{SPECTATE_FOLLOW, "spec_mode", SPECTATE_FREE},
										   SpecModeCase{SPECTATE_FIXED_SPOT, "spec_mode", SPECTATE_FIRST_PERSON}));

// The search walks the players in a circle from the current target, passing over the observer
// itself. With the observer at 0 and the target at 1, forwards finds 2 at once, and backwards
// passes 0 and wraps round to 2 as well.
TEST_F(ObserverPlayerTest, TheNextTargetIsAnotherPlayerNeverTheOneTheSearchStartsFrom)
{
	std::vector<CBasePlayer *> players = AddPlayers(3);
	CBasePlayer *pObserver = players[0];
	pObserver->StartObserverMode(SPECTATE_FOLLOW);
	ASSERT_TRUE(pObserver->SetObserverTarget(players[1]));
	EXPECT_EQ(pObserver->FindNextObserverTarget(false), players[2]);
	EXPECT_EQ(pObserver->FindNextObserverTarget(true), players[2]) << "backwards past the observer";
	players[2]->m_lifeState = LIFESTATE_DEAD;
	// A dead player can still be watched for a short while, so the death is put far into the past
	// to rule this one out. Only the current target is then left, and the search gives null
	// instead of returning it.
	players[2]->m_flDeathTime = -100.0f;
	EXPECT_EQ(pObserver->FindNextObserverTarget(false), nullptr) << "the current target is not found again";
}

// SetPunchAngle on a watched player also writes the punch to those observing it in first person.
// Two watchers of the same player, differing only in their mode, show who gets it.
TEST_F(ObserverPlayerTest, WatchersInAPlayersEyesShareItsPunch)
{
	std::vector<CBasePlayer *> players = AddPlayers(3);
	CBasePlayer *pWatched = players[0];
	CBasePlayer *pInEye = players[1];
	CBasePlayer *pChasing = players[2];
	for (CBasePlayer *pWatcher : {pInEye, pChasing})
	{
		// The mode is the only difference between the two watchers; both get the same target.
		pWatcher->StartObserverMode(pWatcher == pInEye ? SPECTATE_FIRST_PERSON : SPECTATE_FOLLOW);
		ASSERT_TRUE(pWatcher->SetObserverTarget(pWatched));
	}
	pWatched->SetPunchAngle(Vector(-2, 1, 0));
	EXPECT_EQ(pInEye->m_Local.m_vecPunchAngle, Vector(-2, 1, 0));
	EXPECT_EQ(pChasing->m_Local.m_vecPunchAngle, Vector(0, 0, 0)) << "only in the eyes";
	// From here the watched player still takes a new punch itself but no longer passes it on, so
	// the first-person watcher keeps the earlier (-2, 1, 0).
	pWatched->m_lifeState = LIFESTATE_DYING;
	pWatched->SetPunchAngle(Vector(5, 5, 5));
	EXPECT_EQ(pWatched->m_Local.m_vecPunchAngle, Vector(5, 5, 5));
	EXPECT_EQ(pInEye->m_Local.m_vecPunchAngle, Vector(-2, 1, 0)) << "a dying player shares nothing";
}

// With no observing under way, the command is still handled, but the mode goes to
// m_iObserverLastMode and the current mode stays SPECTATE_OFF.
TEST_F(ObserverPlayerTest, SpecModeOfAPlayerNotObservingOnlyRemembersTheMode)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	EXPECT_TRUE(Command(pPlayer, "spec_mode 7"));
	EXPECT_EQ(pPlayer->GetObserverMode(), SPECTATE_OFF);
	EXPECT_EQ(pPlayer->m_iObserverLastMode, SPECTATE_FIRST_PERSON);
}

// Validity depends on the life state and, for a dead player, on the time since m_flDeathTime: 2
// seconds after death it is still a target, after 4 it is not. A player awaiting respawn is
// refused even at 0 seconds, and a living one is accepted however old its death time is.
TEST_F(ObserverPlayerTest, ADeadTargetStaysValidForThreeSeconds)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	struct Case
	{
		int lifeState;
		float secondsSinceDeath;
		bool valid;
	};
	for (const Case &c : {Case{LIFESTATE_DEAD, 2.0f, true}, Case{LIFESTATE_DEAD, 4.0f, false}, Case{LIFESTATE_DYING, 2.0f, true},
						  Case{LIFESTATE_AWAITING_RESPAWN, 0.0f, false}, Case{LIFESTATE_LIVING, 100.0f, true}})
	{
		players[1]->m_lifeState = c.lifeState;
		// The death time is set back from the current clock, so the age is the one in the row
		// whatever time the fixture runs at.
		players[1]->m_flDeathTime = m_Globals.m_flCurTime - c.secondsSinceDeath;
		EXPECT_EQ(players[0]->IsValidObserverTarget(players[1]), c.valid)
			<< "life state " << c.lifeState << ", dead " << c.secondsSinceDeath << " s";
	}
	// The player is made living again first, so that the hidden effect alone can be the reason for
	// the refusal. Null and an entity that is not a player are refused too.
	players[1]->m_lifeState = LIFESTATE_LIVING;
	players[1]->AddEffects(EF_HIDDEN);
	EXPECT_FALSE(players[0]->IsValidObserverTarget(players[1]));
	EXPECT_FALSE(players[0]->IsValidObserverTarget(nullptr));
	EXPECT_FALSE(players[0]->IsValidObserverTarget(Create("info_player_start")));
}

// Walks mp_forcecamera through 2 and 1 for a player on team 2, then for a spectator. Each value is
// held by an object in a block of its own, so the two do not overlap.
TEST_F(ObserverPlayerTest, ForceCameraRestrictsModesAndTargets)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	players[0]->ChangeTeam(2);
	{
		CScopedConVar forceCamera("mp_forcecamera", "2");
		// With the value 2 these modes all turn into the fixed spot. The call still returns true,
		// so a caller has to read the mode back to learn what it got.
		for (int mode : {SPECTATE_DEATH_VIEW, SPECTATE_FIRST_PERSON, SPECTATE_FOLLOW, SPECTATE_FREE})
		{
			EXPECT_TRUE(players[0]->SetObserverMode(mode, true));
			EXPECT_EQ(players[0]->GetObserverMode(), SPECTATE_FIXED_SPOT) << "asked " << mode;
		}
		EXPECT_FALSE(players[0]->IsValidObserverTarget(players[1]));
	}
	{
		CScopedConVar forceCamera("mp_forcecamera", "1");
		// With the value 1 the target's team decides: the same player is valid on team 2, the
		// observer's own, and invalid once it is on team 0.
		players[1]->ChangeTeam(2);
		EXPECT_TRUE(players[0]->IsValidObserverTarget(players[1]));
		players[1]->ChangeTeam(0);
		EXPECT_FALSE(players[0]->IsValidObserverTarget(players[1]));
		players[1]->ChangeTeam(2);
		// The second argument decides here: without it the request for free roaming becomes first
		// person, with it the restriction is passed over and the mode is taken as asked.
		players[0]->SetObserverMode(SPECTATE_FREE, false);
		EXPECT_EQ(players[0]->GetObserverMode(), SPECTATE_FIRST_PERSON);
		players[0]->SetObserverMode(SPECTATE_FREE, true);
		EXPECT_EQ(players[0]->GetObserverMode(), SPECTATE_FREE);
		// A spectator chooses freely and may watch anyone.
		players[0]->ChangeTeam(1);
		players[1]->ChangeTeam(0);
		EXPECT_TRUE(players[0]->IsValidObserverTarget(players[1]));
		players[0]->SetObserverMode(SPECTATE_FOLLOW, false);
		EXPECT_EQ(players[0]->GetObserverMode(), SPECTATE_FOLLOW);
	}
	// Numbers that are no mode, above the range or below it, are refused with false instead of
	// being turned into another mode.
	EXPECT_FALSE(players[0]->SetObserverMode(6, false));
	EXPECT_FALSE(players[0]->SetObserverMode(-1, false));
}

// Player 2 awaits respawn and has to be skipped. From 1, next goes to 3; from 3 it wraps past the
// observer at 0 to 1; from there prev wraps the other way, back to 3.
TEST_F(ObserverPlayerTest, SpecNextAndPrevStepThroughValidTargets)
{
	std::vector<CBasePlayer *> players = AddPlayers(4);
	players[0]->StartObserverMode(SPECTATE_FOLLOW);
	players[2]->m_lifeState = LIFESTATE_AWAITING_RESPAWN;
	players[0]->SetObserverTarget(players[1]);

	Command(players[0], "spec_next");
	EXPECT_EQ(players[0]->GetObserverTarget(), players[3]);
	Command(players[0], "spec_next");
	EXPECT_EQ(players[0]->GetObserverTarget(), players[1]);
	Command(players[0], "spec_prev");
	EXPECT_EQ(players[0]->GetObserverTarget(), players[3]);

	// Without any valid target the target stays.
	players[1]->m_lifeState = LIFESTATE_AWAITING_RESPAWN;
	// Player 3 is the current target and is no longer valid either, yet spec_next leaves it in
	// place because it found nothing to replace it with.
	players[3]->m_lifeState = LIFESTATE_AWAITING_RESPAWN;
	Command(players[0], "spec_next");
	EXPECT_EQ(players[0]->GetObserverTarget(), players[3]);
}

// A number is taken as a player index counted from 1, so 3 means players[2]. Other text is
// compared with the player names, and a name nobody has leaves the target alone.
TEST_F(ObserverPlayerTest, SpecPlayerTakesAnIndexOrAName)
{
	std::vector<CBasePlayer *> players = AddPlayers(3);
	players[0]->StartObserverMode(SPECTATE_FOLLOW);
	Command(players[0], "spec_player 3");
	EXPECT_EQ(players[0]->GetObserverTarget(), players[2]);
	Command(players[0], "spec_player player2");
	EXPECT_EQ(players[0]->GetObserverTarget(), players[1]);
	Command(players[0], "spec_player nobody");
	EXPECT_EQ(players[0]->GetObserverTarget(), players[1]);
}

// The five numbers are the position followed by pitch and yaw; roll becomes 0. The angle is marked
// FIXANGLE_ABSOLUTE along with the move.
TEST_F(ObserverPlayerTest, SpecGotoMovesAFreeObserverAndRefusesNonNumbers)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->StartObserverMode(SPECTATE_FREE);
	EXPECT_TRUE(Command(pPlayer, "spec_goto 100 200 300 10 90"));
	EXPECT_EQ(pPlayer->GetAbsOrigin(), Vector(100.0f, 200.0f, 300.0f));
	EXPECT_EQ(pPlayer->pl.v_angle, QAngle(10.0f, 90.0f, 0.0f));
	EXPECT_EQ(pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);

	// Each line breaks one rule: numbers must be finite, be read to their end and fit a float
	// (1e39 is beyond its largest value, about 3.4e38), and there must be exactly five. A bad line
	// still counts as handled, but moves nothing, not even by the coordinates that were good.
	for (const char *pszLine : {"spec_goto nan 0 0 0 0", "spec_goto 1 inf 0 0 0", "spec_goto 1 2 3 4 x",
								"spec_goto 1e39 0 0 0 0", "spec_goto 1 2 3 4", "spec_goto 1 2 3 4 5 6"})
	{
		EXPECT_TRUE(Command(pPlayer, pszLine));
		EXPECT_EQ(pPlayer->GetAbsOrigin(), Vector(100.0f, 200.0f, 300.0f)) << pszLine;
	}

	// This time the line is well formed, so only the mode can be why the position stays: the
	// command works for a roaming observer, not in the death view.
	pPlayer->SetObserverMode(SPECTATE_DEATH_VIEW, false);
	Command(pPlayer, "spec_goto 1 2 3 4 5");
	EXPECT_EQ(pPlayer->GetAbsOrigin(), Vector(100.0f, 200.0f, 300.0f));
}

// Follows one living player through the whole change to a spectator, a repeated command and the
// end of observing.
TEST_F(ObserverPlayerTest, SpectateKillsAndMakesARoamingSpectator)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->ChangeTeam(2);
	// The view offset and the position start away from zero, so the checks below can tell what is
	// cleared from what is kept: the offset goes to zero, the position stays.
	pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	pPlayer->SetAbsOrigin(Vector(10.0f, 0.0f, 0.0f));
	const int frags = pPlayer->m_iFrags;

	EXPECT_TRUE(Command(pPlayer, "spectate"));
	EXPECT_EQ(pPlayer->GetTeamNumber(), 1);
	EXPECT_EQ(pPlayer->GetObserverMode(), SPECTATE_FREE);
	EXPECT_EQ(pPlayer->m_lifeState, LIFESTATE_DEAD);
	EXPECT_EQ(pPlayer->m_iHealth, 1);
	EXPECT_EQ(pPlayer->m_takedamage, DAMAGEMODE_IMMUNE);
	EXPECT_TRUE(pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_SPECTATING);
	EXPECT_TRUE(pPlayer->m_Collision.GetSolidFlags() & SOLIDFLAG_NOT_SOLID);
	EXPECT_EQ(pPlayer->GetMoveType(), MOVETYPE_SPECTATE);
	EXPECT_EQ(pPlayer->m_Local.m_iHideHUD, 8);
	EXPECT_EQ(pPlayer->GetAbsOrigin().x, 10.0f);
	EXPECT_EQ(pPlayer->m_vecViewOffset, Vector(0.0f, 0.0f, 0.0f));
	// The score the client record carries must agree with the player's own after the kill, and the
	// score must not have fallen.
	EXPECT_EQ(pPlayer->m_iFrags, pPlayer->pl.fragcount);
	EXPECT_GE(pPlayer->m_iFrags, frags);

	// A spectator asking again is left as it is.
	pPlayer->SetObserverMode(SPECTATE_FIXED_SPOT, false);
	// Had the command run in full again, the mode would be back at SPECTATE_FREE; the fixed spot
	// is still there because the player already was a spectator.
	EXPECT_TRUE(Command(pPlayer, "spectate"));
	EXPECT_EQ(pPlayer->GetObserverMode(), SPECTATE_FIXED_SPOT);

	// Stopping keeps the mode it leaves as the last one, so that it can be taken up again, and
	// clears the spectating flag.
	pPlayer->StopObserverMode();
	EXPECT_EQ(pPlayer->GetObserverMode(), SPECTATE_OFF);
	EXPECT_EQ(pPlayer->m_iObserverLastMode, SPECTATE_FIXED_SPOT);
	EXPECT_FALSE(pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_SPECTATING);
}

// Ties the class name to the test vehicle, so that the test below can create one by that name.
ENTITY_FACTORY(test_observer_vehicle, CDrivableTestVehicle);

// Leaving the seat must not depend on the kill succeeding. Each row uses a player of its own,
// since the command leaves the first one a spectator.
TEST_F(ObserverPlayerTest, SpectateGetsASeatedPlayerOutOfTheVehicleFirst)
{
	const struct
	{
		const char *m_pszWhat;
		float m_flNextSuicide;
	} cases[] = {
		{"the suicide is allowed", 0.0f},
		{"the suicide is refused", 100.0f},
	};
	const std::vector<CBasePlayer *> players = AddPlayers(2);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		const auto &c = cases[i];
		SCOPED_TRACE(c.m_pszWhat);
		CBasePlayer *pPlayer = players[i];
		pPlayer->ChangeTeam(2);
		// A time of 100 lies ahead of the clock and makes the player's suicide refused; 0 lets it
		// through.
		pPlayer->m_fNextSuicideTime = c.m_flNextSuicide;
		auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_observer_vehicle"));
		ASSERT_TRUE(pPlayer->GetInVehicle(pVehicle->GetServerVehicle(), VEHICLE_ROLE_DRIVER));

		EXPECT_TRUE(Command(pPlayer, "spectate"));
		EXPECT_EQ(pPlayer->GetObserverMode(), SPECTATE_FREE);
		EXPECT_FALSE(pPlayer->IsInAVehicle());
		// The link has two ends, the player's move parent and the vehicle's driver seat, and both
		// must be let go.
		EXPECT_EQ(pPlayer->GetMoveParent(), nullptr);
		EXPECT_EQ(pVehicle->GetServerVehicle()->GetPassenger(VEHICLE_ROLE_DRIVER), nullptr);
	}
}

// This player is already past its death, so the command has nobody to kill and the score of 3
// stays exactly as it is.
TEST_F(ObserverPlayerTest, SpectateAfterDeathGivesNoFrag)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->ChangeTeam(2);
	pPlayer->m_lifeState = LIFESTATE_AWAITING_RESPAWN;
	pPlayer->m_iFrags = 3;

	EXPECT_TRUE(Command(pPlayer, "spectate"));
	EXPECT_EQ(pPlayer->GetObserverMode(), SPECTATE_FREE);
	EXPECT_EQ(pPlayer->m_iFrags, 3);
}

// False tells the caller that the command was not recognised. vehicleRole needs exactly one
// argument, and with it counts as handled even though this player sits in no vehicle.
TEST_F(ObserverPlayerTest, UnknownAndMalformedCommandsAreNotHandled)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	EXPECT_FALSE(Command(pPlayer, "jointeam 2"));
	EXPECT_FALSE(Command(pPlayer, "vehicleRole"));
	EXPECT_FALSE(Command(pPlayer, "vehicleRole 1 2"));
	EXPECT_TRUE(Command(pPlayer, "vehicleRole 1"));
	EXPECT_FALSE(pPlayer->ClientCommand(nullptr));
}

// Each change has to take the player off the old team's list as well as put it on the new one, so
// the counts of both are read.
TEST_F(ObserverPlayerTest, ChangeTeamMovesThePlayerBetweenTeamsAndRefusesUnknownOnes)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->ChangeTeam(2);
	EXPECT_EQ(pPlayer->GetTeamNumber(), 2);
	EXPECT_EQ(GetGlobalTeam(2)->GetNumPlayers(), 1);

	pPlayer->ChangeTeam(1);
	EXPECT_EQ(GetGlobalTeam(2)->GetNumPlayers(), 0);
	EXPECT_EQ(GetGlobalTeam(1)->GetNumPlayers(), 1);

	// The whole text is compared, so the capture starts right before the refused call. The player
	// stays on team 1, where it was.
	testsupport::CSpewCapture capture;
	pPlayer->ChangeTeam(7);
	EXPECT_EQ(capture.Text(), "CBasePlayer::ChangeTeam( 7 ) - invalid team index.\n");
	EXPECT_EQ(pPlayer->GetTeamNumber(), 1);

	// Team 0 takes no members.
	pPlayer->ChangeTeam(0);
	EXPECT_EQ(pPlayer->GetTeamNumber(), 0);
	EXPECT_EQ(GetGlobalTeam(1)->GetNumPlayers(), 0);
	EXPECT_EQ(GetGlobalTeam(0)->GetNumPlayers(), 0);
}

// Runs once with no key data and a false show flag, and once with two keys and a true one, then
// compares the message byte by byte.
TEST_F(ObserverPlayerTest, ViewPortPanelMessageCarriesThePanelAndItsKeys)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	for (int keys : {0, 2})
	{
		KeyValues *pData = new KeyValues("data");
		// With two keys, key0 gets a value and key1 an empty one, which must still take up its
		// terminator in the message.
		for (int i = 0; i < keys; ++i)
			pData->SetString(("key" + std::to_string(i)).c_str(), i % 2 ? "" : "v");
		// Empties the queue first, so that the one message found afterwards is the panel's.
		TakeMessages();
		pPlayer->ShowViewPortPanel("info", keys != 0, keys ? pData : nullptr);
		// The panel call does not take over the key data; the caller frees it, also in the round
		// where null was passed instead.
		pData->Destroy();

		std::deque<ServerMessage_t> messages = TakeMessages();
		ASSERT_EQ(messages.size(), 1u);
		const ServerMessage_t &message = messages.front();
		EXPECT_EQ(message.m_nTarget, UserMessages().LookupUserMessage("QGUIMenu"));
		EXPECT_TRUE(message.m_bReliable);
		EXPECT_EQ(message.m_Recipients, std::vector<int>{1});
		// The panel name with its terminator, one byte for the show flag and one for the number of
		// keys come first, 7 bytes in all. Two keys add 13 more, name and value in turn, each
		// ended by a zero, making 20.
		std::vector<uint8_t> expected = {'i', 'n', 'f', 'o', 0, static_cast<uint8_t>(keys != 0),
										 static_cast<uint8_t>(keys)};
		if (keys)
			expected.insert(expected.end(), {'k', 'e', 'y', '0', 0, 'v', 0, 'k', 'e', 'y', '1', 0, 0});
		EXPECT_EQ(message.m_Data, expected) << keys;
	}
}

// The number of keys travels in one byte, which holds at most 255. The two rounds sit at the limit
// and beyond it.
TEST_F(ObserverPlayerTest, ViewPortPanelMessageCountsAtMost255KeysAndWarnsAboutTheRest)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	for (int keys : {255, 300})
	{
		KeyValues *pData = new KeyValues("data");
		for (int i = 0; i < keys; ++i)
			pData->SetString(("k" + std::to_string(i)).c_str(), "");
		testsupport::CSpewCapture capture;
		pPlayer->ShowViewPortPanel("big", true, pData);
		pData->Destroy();
		// One check covers both rounds: the warning must be there with 300 keys and must be absent
		// with 255.
		EXPECT_EQ(capture.Text().find("panel \"big\" has 300 keys; only the first 255 are sent") != std::string::npos,
				  keys == 300)
			<< capture.Text();
		// So many keys overflow the host's message, which it drops with a warning of its own.
		EXPECT_NE(capture.Text().find("was dropped"), std::string::npos);
	}
}

// CheckObserverSettings brings the observer up to date with its target. The test changes the
// target's fields directly, so it calls that method after each change before looking at the
// observer.
TEST_F(ObserverPlayerTest, InEyeObserverCopiesItsTargetsView)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	players[1]->m_Local.m_iFOV = 40;
	players[1]->AddFlag(PLAYER_FL_DUCKING);
	players[1]->SetViewOffset(Vector(0.0f, 0.0f, 28.0f));
	players[0]->StartObserverMode(SPECTATE_FIRST_PERSON);
	players[0]->SetObserverTarget(players[1]);
	// The field of view, the ducking flag and the view offset are copied here from the target to
	// the observer.
	players[0]->CheckObserverSettings();
	EXPECT_EQ(players[0]->m_Local.m_iFOV, 40);
	EXPECT_TRUE(players[0]->GetFlags() & PLAYER_FL_DUCKING);
	EXPECT_EQ(players[0]->m_vecViewOffset, Vector(0.0f, 0.0f, 28.0f));

	// The target gone, an in-eye observer without another target falls back to roaming, forced.
	players[1]->m_lifeState = LIFESTATE_AWAITING_RESPAWN;
	players[0]->CheckObserverSettings();
	EXPECT_EQ(players[0]->GetObserverMode(), SPECTATE_FREE);
	EXPECT_TRUE(players[0]->m_bForcedObserverMode);
	// ... and returns to the remembered mode once a target is there again.
	players[1]->m_lifeState = LIFESTATE_LIVING;
	players[0]->CheckObserverSettings();
	EXPECT_EQ(players[0]->GetObserverMode(), SPECTATE_FIRST_PERSON);
	EXPECT_FALSE(players[0]->m_bForcedObserverMode);
	EXPECT_EQ(players[0]->GetObserverTarget(), players[1]);
}

// Setting a target while roaming also moves the observer. The target looks along +x from a height
// of 64, so 64 units behind its eyes is x = -64 with z still 64.
TEST_F(ObserverPlayerTest, RoamingObserverIsPlacedBehindItsNewTarget)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	players[1]->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
	players[1]->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	players[1]->pl.v_angle = QAngle(0.0f, 0.0f, 0.0f);
	players[1]->SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
	players[0]->StartObserverMode(SPECTATE_FREE);
	ASSERT_TRUE(players[0]->SetObserverTarget(players[1]));
	const Vector origin = players[0]->GetAbsOrigin();
	EXPECT_NEAR(origin.x, -64.0f, 0.1f);
	EXPECT_NEAR(origin.z, 64.0f, 0.1f);
}
