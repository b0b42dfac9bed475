// The player entity: creation on a client's edict, spawn-point choice, the
// transmit rule, its network tables, scores and armour, criteria and its save.
#include "playerentitytestfixture.h"

#include "../entities/sendroundtrip.h"

#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/simple/world.h"
#include "interfaces/checktransmitinfo.h"
#include "support/testsupport.h"

#include <climits>

// Each test builds its own small world through the fixture: players, spawn spots or a worldspawn,
// sometimes a set of game rules. It then calls the player's methods directly and compares the
// fields they leave behind. Values that a call is meant to reset are first set to something else,
// so that an unchanged field shows up as a failure. The three tables declared here are read in two
// ways: by index, to fix their order, and through an encode and decode round trip for a chosen
// recipient.
extern SendPropTable DT_BasePlayer;
extern SendPropTable DT_LocalPlayerExclusive;
extern SendPropTable DT_PlayerState;

namespace
{
// Gives the text of a criterion. An absent one becomes "(missing)" rather than null, so a string
// comparison fails with a readable message.
const char *Criterion(const AI_CriteriaSet &criteria, const char *pszName)
{
	const int index = criteria.FindCriterionIndex(pszName);
	return index >= 0 ? criteria.GetValue(index) : "(missing)";
}

// Asks the transmit rule about one recipient. Only the recipient's edict is filled in, so the
// result depends on the two players and not on a prepared visibility set.
int TransmitTo(CBasePlayer *pPlayer, CBasePlayer *pRecipient)
{
	CTransmitSelection info;
	info.m_pClientEnt = pRecipient->edict();
	return pPlayer->ShouldTransmit(info);
}
} // namespace

TEST_F(PlayerEntityTest, PlayersAreMadeOnTheirClientsEdict)
{
	// This test makes its player without AddPlayers, so it sets the client limit itself, in the
	// globals as well as in the engine. Edict 2 is then the slot of the second client.
	m_Globals.m_nMaxClients = 2;
	EngineServer().SetMaxClients(2);
	EngineServer().Clients().Connect("one", false);
	EngineServer().Clients().Connect("two", false);
	entityslot_t *pEdict = EngineServer().CreateEdict(2);
	CBasePlayer *pPlayer = CBasePlayer::CreateForEdict("player", pEdict);
	ASSERT_NE(pPlayer, nullptr);
	EXPECT_EQ(pPlayer->edict(), pEdict);
	EXPECT_EQ(pPlayer->entindex(), 2);
	EXPECT_EQ(pPlayer->RequiredEdictIndex(), 2);
	EXPECT_EQ(pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);
	EXPECT_EQ(pPlayer->m_flLaggedMovementValue, 1.0f);
	EXPECT_EQ(pPlayer->m_flFlashTime, -1.0f);
	// Both failures must come back as null: an unknown class on a valid edict, and a valid class
	// without an edict. Edict 1 is still free here because the player above was made on edict 2.
	EXPECT_EQ(CBasePlayer::CreateForEdict("no_such_class", EngineServer().CreateEdict(1)), nullptr);
	EXPECT_EQ(CBasePlayer::CreateForEdict("player", nullptr), nullptr);
}

TEST_F(PlayerEntityTest, ATeleportThatTurnsThePlayerTurnsHisView)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	// A new player starts with FIXANGLE_ABSOLUTE, as the creation test shows. Without this reset
	// the check after the plain move would fail, and the one after the turn would prove nothing.
	pPlayer->pl.fixmode = CBasePlayer::FIXANGLE_NONE;
	const Vector origin(64, 0, 0);
	// A null argument leaves that part of the player's state alone, so this call moves him and the
	// next one turns him.
	pPlayer->Teleport(&origin, nullptr, nullptr);
	EXPECT_EQ(pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_NONE) << "a move alone leaves the view";
	const QAngle angles(10, 90, 0);
	pPlayer->Teleport(nullptr, &angles, nullptr);
	EXPECT_EQ(pPlayer->pl.v_angle, angles);
	EXPECT_EQ(pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);
	EXPECT_EQ(pPlayer->GetLocalAngles(), angles);
}

TEST_F(PlayerEntityTest, AnOccupiedDeathmatchSpotIsClearedForTheNewcomer)
{
	InitGameRules("CMultiplayRules");
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CBaseEntity *pSpot = Spot("info_player_deathmatch", Vector(100, 0, 0));
	// The first player stands 10 units from the only spot, close enough to count as blocking it.
	players[0]->SetAbsOrigin(Vector(110, 0, 0));

	// With no free spot to turn to, the choice returns the busy one and kills whoever stands
	// there. The selection therefore has a side effect: 300 damage to the occupant.
	EXPECT_EQ(players[1]->SelectSpawnPoint(), pSpot);
	EXPECT_EQ(players[0]->m_lastDamageAmount, 300);
	EXPECT_TRUE(players[0]->pl.deadflag);
	EXPECT_FALSE(players[1]->pl.deadflag) << "the newcomer itself is spared";
}

TEST_F(PlayerEntityTest, AFreeDeathmatchSpotIsTakenWithoutHarm)
{
	InitGameRules("CMultiplayRules");
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CBaseEntity *pBusy = Spot("info_player_deathmatch", Vector(100, 0, 0));
	CBaseEntity *pFree = Spot("info_player_deathmatch", Vector(-500, 0, 0));
	Spot("info_player_deathmatch", Vector(0, 0, 0));
	players[0]->SetAbsOrigin(pBusy->GetAbsOrigin());

	// The selection is repeated because a single call could hit the free spot by luck. With three
	// spots, a rule that let the busy one or the one at the origin through would be likely to show
	// within eight calls.
	for (int attempt = 0; attempt < 8; ++attempt)
		EXPECT_EQ(players[1]->SelectSpawnPoint(), pFree) << "the origin spot and the busy one are passed over";
	// No damage was dealt, so the clearing of a spot is kept for the case where no free one is
	// found.
	EXPECT_EQ(players[0]->m_lastDamageAmount, 0);
}

TEST_F(PlayerEntityTest, StartSpotsByNameThenFlagThenFirst)
{
	InitGameRules("CSingleplayRules");
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	CBaseEntity *pFirst = Spot("info_player_start", Vector(1, 0, 0));
	// Made after pFirst, so its choice below comes from the flag value 1 and not from the order of
	// creation.
	CBaseEntity *pFlagged = Spot("info_player_start", Vector(2, 0, 0), 1);
	// This one is not an info_player_start, which shows that the search by name accepts another
	// class of entity.
	CBaseEntity *pNamed = Spot("info_landmark", Vector(3, 0, 0));
	pNamed->KeyValue("targetname", "arrival");

	// The named spot is ignored while the globals give no start spot. The flagged one wins over
	// the earlier, unflagged one.
	EXPECT_EQ(pPlayer->SelectSpawnPoint(), pFlagged);
	m_Globals.m_pszStartSpot = "arrival";
	EXPECT_EQ(pPlayer->SelectSpawnPoint(), pNamed);
	m_Globals.m_pszStartSpot = "";
	UTIL_Remove(pFlagged);
	// UTIL_Remove only marks the entity. The cleanup takes it out of the list, so the next search
	// can no longer find the flagged spot.
	gEntList.CleanupDeleteList();
	EXPECT_EQ(pPlayer->SelectSpawnPoint(), pFirst);
}

TEST_F(PlayerEntityTest, WithoutAStartSpotThePlayerStandsAtTheWorldOrigin)
{
	CWorld *pWorld = static_cast<CWorld *>(CreateEntityByName("worldspawn"));
	ASSERT_NE(pWorld, nullptr);
	pWorld->Precache();
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	// A position away from the origin, so that the final (0, 0, 1) must come from the spawn.
	pPlayer->SetAbsOrigin(Vector(50, 60, 70));

	testsupport::CSpewCapture capture;
	pPlayer->Spawn();
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "PutClientInServer: no info_player_start on level\n"), 1);
	// Spawning lifts the player 1 unit above the chosen point. The same lift turns a spot at (64,
	// 0, 0) into (64, 0, 1) in the test of the spawn's resets.
	EXPECT_EQ(pPlayer->GetAbsOrigin(), Vector(0, 0, 1));
	EXPECT_EQ(pPlayer->GetAbsVelocity(), Vector(0, 0, 0));
}

TEST_F(PlayerEntityTest, ThePlayerWearsTheHeroinesModelOverItsOwnHull)
{
	CWorld *pWorld = static_cast<CWorld *>(CreateEntityByName("worldspawn"));
	ASSERT_NE(pWorld, nullptr);
	pWorld->Precache();
	// This has to be checked before AddPlayers, which puts a player of that class into the list.
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "player"), nullptr) << "the precache keeps no player";
	ASSERT_NE(g_pModelInfo, nullptr);
	const int modelIndex = g_pModelInfo->GetModelIndex("models/player/vt_tamsel.mdl");
	ASSERT_GT(modelIndex, 0) << "every level precaches the player's model";

	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->Spawn();
	EXPECT_EQ(pPlayer->GetModelIndex(), modelIndex);
	EXPECT_STREQ(STRING(pPlayer->GetModelName()), "models/player/vt_tamsel.mdl");
	// Setting a model can also change the collision bounds. The hull must still be the player's
	// own after the spawn, or movement would depend on the model's shape.
	EXPECT_EQ(pPlayer->CollisionProp()->OBBMins(), pPlayer->GetPlayerMins()) << "the hull, not the model's bounds";
	EXPECT_EQ(pPlayer->CollisionProp()->OBBMaxs(), pPlayer->GetPlayerMaxs());
}

TEST_F(PlayerEntityTest, SpawnResetsTheStateAPlayerStartsWith)
{
	InitGameRules("CSingleplayRules");
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	Spot("info_player_start", Vector(64, 0, 0))->SetAbsAngles(QAngle(0, 90, 0));
	// The two flags part ways at the spawn: FL_BOT must survive it and the god mode flag must not.
	pPlayer->AddFlag(FL_BOT | PLAYER_FL_GODMODE);
	pPlayer->SetArmorValue(30);
	pPlayer->m_bitsDamageType = 0x4;
	pPlayer->m_flLaggedMovementValue = 0.5f;
	pPlayer->SetCycle(0.6f);
	pPlayer->Spawn();

	EXPECT_STREQ(pPlayer->GetClassname(), "player");
	EXPECT_EQ(pPlayer->GetAbsOrigin(), Vector(64, 0, 1));
	EXPECT_EQ(pPlayer->pl.v_angle, QAngle(0, 90, 0));
	// The mask picks four flags and the expected value holds three of them, so one comparison
	// checks both the flags that must be set and the god mode flag that must be gone.
	EXPECT_EQ(pPlayer->GetFlags() & (FL_BOT | FL_PLAYER_CLIENT | FL_AUTOAIM_TARGET | PLAYER_FL_GODMODE),
			  FL_BOT | FL_PLAYER_CLIENT | FL_AUTOAIM_TARGET);
	EXPECT_EQ(pPlayer->ArmorValue(), 0);
	// Compares the two fields with each other, so the test holds whatever the starting health is.
	EXPECT_EQ(pPlayer->m_iMaxHealth, pPlayer->m_iHealth);
	EXPECT_EQ(pPlayer->m_bitsDamageType, 0);
	EXPECT_EQ(pPlayer->m_bitsHUDDamage, -1);
	EXPECT_EQ(pPlayer->m_iTrain, 0xC0);
	EXPECT_EQ(pPlayer->m_nDrownDmgRate, 10);
	EXPECT_TRUE(pPlayer->m_fInitHUD);
	EXPECT_EQ(pPlayer->m_flLaggedMovementValue, 1.0f);
	EXPECT_EQ(pPlayer->m_flgeigerRange, 1000.0f);
	EXPECT_EQ(pPlayer->m_vecViewOffset, g_pGameRules->GetViewVectors()->m_vView);
	EXPECT_EQ(pPlayer->GetCycle(), 0.0f) << "the death animation's cycle does not survive";
}

TEST_F(PlayerEntityTest, ARespawnedPlayerIsOneAimTarget)
{
	InitGameRules("CSingleplayRules");
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	Spot("info_player_start", Vector(64, 0, 0));
	// Counted before the first spawn, as the list may already hold other targets.
	const int before = AimTarget_ListCount();
	pPlayer->Spawn();
	pPlayer->Spawn();
	pPlayer->Spawn();
	// An upper bound, so it also holds if the player was listed before the first spawn. If a spawn
	// added an entry without dropping the old one, three spawns would give before + 3.
	EXPECT_LE(AimTarget_ListCount(), before + 1) << "the flags cleared at spawn report the aim flag's loss";
	EXPECT_TRUE(pPlayer->GetFlags() & FL_AUTOAIM_TARGET);
}

TEST_F(PlayerEntityTest, TransmitAlwaysToItsOwnClientNeverWhenHidden)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CBasePlayer *pPlayer = players[0];
	// The spawn's changes may still be marked; the transmit rule is what counts.
	EXPECT_EQ(pPlayer->UpdateTransmitState() & ~EDICTSTATE_CHANGED, EDICTSTATE_FULL);
	// The recipient's own player is sent without a visibility check, while another client gets him
	// subject to the PVS.
	EXPECT_EQ(TransmitTo(pPlayer, pPlayer), EDICTSTATE_ALWAYS);
	EXPECT_EQ(TransmitTo(pPlayer, players[1]), EDICTSTATE_PVSCHECK);

	// The exception needs both sides: the recipient is a TV relay and the player sent is the
	// camera man.
	players[1]->pl.relaytv = true;
	pPlayer->m_bIsCameraMan = true;
	EXPECT_EQ(TransmitTo(pPlayer, players[1]), EDICTSTATE_ALWAYS) << "the camera man to relay TV";
	pPlayer->m_bIsCameraMan = false;

	pPlayer->AddEffects(EF_HIDDEN);
	// Hiding stops the sending to others, but the player's own client still needs his state, so
	// the rule for the owner comes before the one for hidden entities.
	EXPECT_EQ(TransmitTo(pPlayer, players[1]), EDICTSTATE_DONTSEND);
	EXPECT_EQ(TransmitTo(pPlayer, pPlayer), EDICTSTATE_ALWAYS);
}

TEST_F(PlayerEntityTest, TheTablesHoldTheirPropertiesInOrder)
{
	// These counts are asserted rather than expected because the checks below index the tables
	// directly, up to entry 28 of 29. A shorter table would be read past its end.
	ASSERT_EQ(DT_BasePlayer.m_nProps, 15);
	ASSERT_EQ(DT_LocalPlayerExclusive.m_nProps, 29);
	ASSERT_EQ(DT_PlayerState.m_nProps, 1);
	const char *const basePlayer[] = {"baseclass", "pl", "m_hVehicle", "m_MoveType", "m_iHealth", "m_lifeState",
									  "m_flMaxspeed", "m_fFlags", "localdata", "m_flConcentration", "m_flEffectPct",
									  nullptr, "m_bPages", "m_bHellstorm", "m_flSurvivalTime"};
	for (int i = 0; i < DT_BasePlayer.m_nProps; ++i)
	{
		// A null name leaves that position unchecked while the entries after it keep their index.
		if (!basePlayer[i])
			continue;
		EXPECT_STREQ(DT_BasePlayer.m_pProps[i].m_pName, basePlayer[i]) << i;
	}
	EXPECT_STREQ(DT_LocalPlayerExclusive.m_pProps[0].m_pName, "m_Local");
	EXPECT_STREQ(DT_LocalPlayerExclusive.m_pProps[5].m_pName, "m_iAmmo");
	ASSERT_NE(DT_LocalPlayerExclusive.m_pProps[5].m_pChildTable, nullptr);
	// The ammunition array is sent as a child table with one property for each ammunition type, so
	// its size must follow MAX_AMMO_TYPES.
	EXPECT_EQ(DT_LocalPlayerExclusive.m_pProps[5].m_pChildTable->m_nProps, MAX_AMMO_TYPES);
	EXPECT_STREQ(DT_LocalPlayerExclusive.m_pProps[28].m_pName, "m_flLaggedMovementValue");
	EXPECT_STREQ(DT_BasePlayer.m_pProps[0].m_pChildTable->m_pszName, "DT_BaseCombatCharacter");
	// The player's values chain through the face's table to the entity's.
	const char *const chain[] = {"DT_BaseCombatCharacter", "DT_BaseFlex", "DT_BaseAnimatingOverlay",
								 "DT_BaseAnimating", "DT_BaseEntity"};
	// Walks from table to table through property 0, which must be the "baseclass" link at every
	// step. The asserts in the loop stop the test before a wrong or null child table is followed.
	const SendPropTable *pLink = &DT_BasePlayer;
	for (const char *pszTable : chain)
	{
		ASSERT_STREQ(pLink->m_pProps[0].m_pName, "baseclass") << pszTable;
		pLink = pLink->m_pProps[0].m_pChildTable;
		ASSERT_NE(pLink, nullptr) << pszTable;
		EXPECT_STREQ(pLink->m_pszName, pszTable);
	}
	EXPECT_STREQ(CBasePlayer::GetServerClassStatic()->m_pNetworkName, "CBasePlayer");
}

TEST_F(PlayerEntityTest, LocalDataReachesOnlyTheOwnerAndFlagsOnlyNineBits)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CBasePlayer *pPlayer = players[0];
	pPlayer->m_nTickBase = 4321;
	// Eleven bits are set here, 0x7FF or 2047. Nine bits go over the network, so the client reads
	// 0x1FF, which is 511, and flags above the ninth bit are lost to it.
	pPlayer->m_fFlags = 0x7FF;
	pPlayer->m_bPages[5] = true;
	pPlayer->m_flConcentration = 42.5f;

	// Recipients are counted from 0 and player entities from 1, hence the minus one. The later
	// owner + 1 stands for another client.
	const int owner = pPlayer->entindex() - 1;
	std::map<std::string, DecodedSendValue> mine = RoundTrip(DT_BasePlayer, pPlayer, owner);
	EXPECT_EQ(mine["localdata.m_nTickBase"].m_nValue, 4321);
	EXPECT_EQ(mine["m_fFlags"].m_nValue, 0x1FF);
	EXPECT_EQ(mine["m_flConcentration"].m_vecValue[0], 42.5f);
	EXPECT_EQ(mine.count("localdata.m_Local.m_iFOV"), 1u);

	// Absence is checked with count, because operator[] on a map would insert the missing key and
	// return a default value.
	std::map<std::string, DecodedSendValue> theirs = RoundTrip(DT_BasePlayer, pPlayer, owner + 1);
	EXPECT_EQ(theirs.count("localdata.m_nTickBase"), 0u);
	EXPECT_EQ(theirs.count("localdata.m_Local.m_iFOV"), 0u);
	EXPECT_EQ(theirs.count("m_fFlags"), 1u);
}

TEST_F(PlayerEntityTest, PointsNeverTakeAScoreBelowZeroUnlessAllowed)
{
	// Start, points, permission and expected end. Without permission 5 - 9 stops at 0 instead of
	// -4, and a score already at -4 is not lowered further, yet 3 points still raise it to -1. The
	// last two rows would overflow an int if simply added, so the sum has to be held at the
	// limits.
	struct Case
	{
		int m_nStart;
		int m_nPoints;
		bool m_bAllowNegative;
		int m_nEnd;
	} cases[] = {
		{5, 3, false, 8}, {5, -3, false, 2}, {5, -9, false, 0}, {-4, -2, false, -4},
		{-4, 3, false, -1}, {5, -9, true, -4},
		// Scores hold at the ends of the int range.
		{INT_MAX, 5, false, INT_MAX}, {INT_MIN + 2, -5, true, INT_MIN},
	};
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	for (const Case &c : cases)
	{
		// The score is cleared first because IncrementFragCount adds to it. Adding the start
		// value, negative ones included, then gives exactly that start.
		pPlayer->ResetFragCount();
		pPlayer->IncrementFragCount(c.m_nStart);
		pPlayer->AwardPoints(c.m_nPoints, c.m_bAllowNegative);
		EXPECT_EQ(pPlayer->m_iFrags, c.m_nEnd) << c.m_nStart << " " << c.m_nPoints;
		// The score is held in two places, and both must change together.
		EXPECT_EQ(pPlayer->pl.fragcount, c.m_nEnd);
	}
}

TEST_F(PlayerEntityTest, ArmourCapsAndControlAndEyeAnglesAndGeiger)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->IncrementArmorValue(70, 100);
	// 70 + 70 would be 140, and the maximum of 100 cuts it.
	pPlayer->IncrementArmorValue(70, 100);
	EXPECT_EQ(pPlayer->ArmorValue(), 100);
	pPlayer->IncrementArmorValue(70);
	EXPECT_EQ(pPlayer->ArmorValue(), 170) << "no cap without a positive maximum";

	pPlayer->SetControlEnabled(false);
	EXPECT_TRUE(pPlayer->GetFlags() & PLAYER_FL_FROZEN);
	pPlayer->SetControlEnabled(true);
	EXPECT_FALSE(pPlayer->GetFlags() & PLAYER_FL_FROZEN);

	pPlayer->pl.fixmode = CBasePlayer::FIXANGLE_NONE;
	pPlayer->ForceEyeAngles(QAngle(10, 20, 0));
	EXPECT_EQ(pPlayer->pl.v_angle, QAngle(10, 20, 0));
	EXPECT_EQ(pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);

	pPlayer->m_flgeigerRange = 1000.0f;
	pPlayer->LowerGeigerRange(300.0f);
	// The range only goes down: 1000 becomes 300, and the later 600 is ignored because it is
	// larger.
	pPlayer->LowerGeigerRange(600.0f);
	EXPECT_EQ(pPlayer->m_flgeigerRange, 300.0f);
	EXPECT_FALSE(pPlayer->IsInAVehicle());
}

TEST_F(PlayerEntityTest, CriteriaNameHealthWeaponSpeedAndContexts)
{
	CBasePlayer *pPlayer = AddPlayers(1)[0];
	pPlayer->m_iHealth = 25;
	// A 3-4-5 triangle, so the speed reported below is exactly 5.
	pPlayer->SetAbsVelocity(Vector(3, 4, 0));
	// The context's name gets the prefix "player" in the criteria, so "mood:calm" is looked up as
	// "playermood".
	pPlayer->AddContext("mood:calm");
	AI_CriteriaSet criteria;
	pPlayer->ModifyOrAppendPlayerCriteria(criteria);
	EXPECT_STREQ(Criterion(criteria, "playerhealth"), "25");
	// 25 of a maximum of 100, written with three decimals.
	EXPECT_STREQ(Criterion(criteria, "playerhealthfrac"), "0.250");
	EXPECT_STREQ(Criterion(criteria, "playerweapon"), "none");
	EXPECT_STREQ(Criterion(criteria, "playerspeed"), "5.000");
	EXPECT_STREQ(Criterion(criteria, "playermood"), "calm");
	EXPECT_STREQ(Criterion(criteria, "playeractivity"), "ACT_IDLE");

	// The activity is the one the animation state last chose.
	pPlayer->AddFlag(FL_GROUNDED);
	pPlayer->SetAbsVelocity(Vector(300, 0, 0));
	// Velocity and ground flag alone do not change the reported activity. This update picks the
	// new one from them.
	pPlayer->UpdatePlayerAnimState();
	// A new set for each query, so that nothing found in it can be left over from the call before.
	AI_CriteriaSet running;
	pPlayer->ModifyOrAppendPlayerCriteria(running);
	EXPECT_STREQ(Criterion(running, "playeractivity"), "ACT_RUN");

	// A maximum of 0 would mean a division by zero. The fraction is then reported as 0.000.
	pPlayer->m_iMaxHealth = 0;
	AI_CriteriaSet noMaximum;
	pPlayer->ModifyOrAppendPlayerCriteria(noMaximum);
	EXPECT_STREQ(Criterion(noMaximum, "playerhealthfrac"), "0.000");
}
