// Teams: the teamplay table's recount, the team entity's network table and
// its spawn points.
#include "rulestestfixture.h"

#include "../entities/sendroundtrip.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/gameinterface/gamerules/teamspawnpoint.h"
#include "dlls/gameinterface/gamerules/teamtable.h"
#include "interfaces/checktransmitinfo.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

// The team's network table, which RoundTrip encodes and decodes in the tests below.
extern SendPropTable DT_Team;

namespace
{
// Members of the recount by client index, from a list of team names.
auto MembersOf(const std::vector<std::string> &teams, int frags = 1)
{
	// The names are captured by copy, so the pointers handed out below stay good as long as the
	// lambda lives, whatever becomes of the caller's list.
	return [teams, frags](int index, CTeamTable::Member &member) {
		// Client indexes start at 1, so index 1 is the first name. False means there is no such
		// member.
		if (index < 1 || index > static_cast<int>(teams.size()))
			return false;
		member.m_pszTeamName = teams[static_cast<size_t>(index - 1)].c_str();
		member.m_iFrags = frags;
		return true;
	};
}

// A team whose members see its entities wherever they are.
class CSharingTeam : public CTeam
{
public:
	CLASS_ALIASES(CSharingTeam, CTeam);
	bool ShouldTransmitToPlayer(CBasePlayer *pRecipient, CBaseEntity *) override
	{
		// Only the recipient's team counts; the entity asked about is left out of the decision.
		return pRecipient->GetTeamNumber() == GetTeamNumber();
	}
};
ENTITY_FACTORY(test_sharing_team, CSharingTeam);

// An entity that leaves the choice of its clients to the full check.
class CFullCheckEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CFullCheckEntity, CBaseEntity);
	// Sets no transmit flag at all, neither "always" nor "by visibility", so the answer has to
	// come from ShouldTransmit.
	int UpdateTransmitState() override { return SetTransmitState(0); }
};
ENTITY_FACTORY(test_fullcheck_entity, CFullCheckEntity);

// Adds teams to the global list and checks after each test that they left it again.
class TeamTest : public RulesTest
{
protected:
	void TearDown() override
	{
		// Frees the entities first, since a team takes itself off the global list when it is
		// freed; the count below would fail otherwise.
		gEntList.Clear();
		EXPECT_EQ(GetNumberOfTeams(), 0) << "freed teams leave the global list";
		RulesTest::TearDown();
	}

	// Creates a team and appends it to the global list. The list is searched by position, so teams
	// must be added in the order of their numbers wherever something looks them up by number.
	CTeam *AddTeam(const char *pszName, int number)
	{
		auto *pTeam = static_cast<CTeam *>(Create("team_manager"));
		pTeam->Init(pszName, number);
		AddGlobalTeam(pTeam);
		return pTeam;
	}
};
} // namespace

TEST(TeamTableTest, ListedTeamsComeFirstAndFragsMakeTheScores)
{
	CTeamTable table;
	bool limit = true;
	// "RED" repeats "red" and is dropped, and the long name is cut. The members have 3 frags each:
	// one in red makes 3, two in blue make 6. Two or more teams are listed, so the limit stays on.
	table.Recount("red;blue;RED;a_very_long_team_name", limit, MembersOf({"blue", "Red", "blue"}, 3), 3);
	ASSERT_EQ(table.Count(), 3);
	EXPECT_STREQ(table.At(0).m_szName, "red");
	EXPECT_STREQ(table.At(1).m_szName, "blue");
	EXPECT_STREQ(table.At(2).m_szName, "a_very_long_tea") << "names keep 15 characters";
	EXPECT_EQ(table.At(0).m_iScore, 3);
	EXPECT_EQ(table.At(1).m_iScore, 6);
	EXPECT_TRUE(limit);
	EXPECT_EQ(table.IndexOf("BLUE"), 1);
	// An empty or null name matches no team.
	EXPECT_EQ(table.IndexOf(""), -1);
	EXPECT_EQ(table.IndexOf(nullptr), -1);
}

TEST(TeamTableTest, WithALimitUnlistedTeamsAreNotAdded)
{
	CTeamTable table;
	bool limit = true;
	// The player's team is neither listed nor allowed in by the limit, so it gets no row.
	table.Recount("red;blue", limit, MembersOf({"green"}), 1);
	EXPECT_EQ(table.Count(), 2);
	EXPECT_EQ(table.IndexOf("green"), -1);
}

TEST(TeamTableTest, TeamsPastTheTablesLimitAddNothingToTheKeptTeamsScores)
{
	std::vector<std::string> teams;
	// Two teams more than the table holds, with one player of one frag each. A kept team with more
	// than 1 would have been given the score of one that found no room.
	for (int i = 0; i < MAX_TEAMS + 2; ++i)
		teams.push_back("team" + std::to_string(i));
	CTeamTable table;
	bool limit = false;
	table.Recount("", limit, MembersOf(teams), static_cast<int>(teams.size()));
	ASSERT_EQ(table.Count(), MAX_TEAMS);
	for (int i = 0; i < MAX_TEAMS; ++i)
		EXPECT_EQ(table.At(i).m_iScore, 1) << table.At(i).m_szName;
}

TEST(TeamTableTest, FewerThanTwoListedTeamsLiftTheLimitAndPlayersBringTheirTeams)
{
	CTeamTable table;
	bool limit = true;
	// A list of one team is no choice, so the limit is switched off through the reference and
	// "red" gets no row. Teams then appear in the order their players bring them, green with two
	// frags first.
	table.Recount("red", limit, MembersOf({"green", "green", "blue"}), 3);
	EXPECT_FALSE(limit);
	ASSERT_EQ(table.Count(), 2);
	EXPECT_STREQ(table.At(0).m_szName, "green");
	EXPECT_EQ(table.At(0).m_iScore, 2);
	EXPECT_STREQ(table.At(1).m_szName, "blue");
}

TEST(TeamTableTest, RecountingNeverGrowsPastTheTableNorAddsAnEmptyName)
{
	std::vector<std::string> names;
	for (int i = 0; i < 40; ++i)
		names.push_back("team" + std::to_string(i));
	// Players without a team name must not create a nameless row.
	names.push_back("");
	names.push_back("");
	CTeamTable table;
	bool limit = false;
	// Repeated on the same table: each recount has to start afresh instead of appending to the
	// rows of the one before.
	for (int round = 0; round < 3; ++round)
	{
		table.Recount("", limit, MembersOf(names), static_cast<int>(names.size()));
		EXPECT_EQ(table.Count(), MAX_TEAMS);
		for (int i = 0; i < table.Count(); ++i)
			EXPECT_STRNE(table.At(i).m_szName, "");
	}
	// The first names win the places; the last row is "team31", so the table holds 32.
	EXPECT_STREQ(table.At(MAX_TEAMS - 1).m_szName, "team31");
}

TEST_F(TeamTest, TheTeamTableCarriesNumberScoreNameAndPlayers)
{
	std::vector<CBasePlayer *> players = AddPlayers(3);
	// 32 is the highest number a spawn point accepts, and five unsigned bits would stop at 31.
	CTeam *pTeam = AddTeam("Crimson Fury", 32);
	pTeam->AddScore(100);
	// Added out of client order, so that the last element, players[0], shows that the array
	// follows the order of joining.
	pTeam->AddPlayer(players[2]);
	pTeam->AddPlayer(players[0]);
	auto values = RoundTrip(DT_Team, pTeam);
	EXPECT_EQ(values["m_iTeamNum"].m_nValue, 32) << "every team number a spawn point accepts arrives whole";
	EXPECT_EQ(values["m_iScore"].m_nValue, 100);
	EXPECT_EQ(values["m_szTeamname"].m_String, "Crimson Fury");
	// The round trip keeps one value per path: the array's last element.
	const DecodedSendValue &last = values["\"player_array\""];
	EXPECT_EQ(last.m_iElement, 1);
	EXPECT_EQ(last.m_nValue, players[0]->entindex());
	// The array shrinks with the list: one element is left, at index 0.
	pTeam->RemovePlayer(players[0]);
	values = RoundTrip(DT_Team, pTeam);
	EXPECT_EQ(values["\"player_array\""].m_iElement, 0);
	EXPECT_EQ(values["\"player_array\""].m_nValue, players[2]->entindex());
}

TEST_F(TeamTest, ScoresOutsideEightSignedBitsDoNotArriveWhole)
{
	CTeam *pTeam = AddTeam("red", 1);
	// Eight signed bits hold -128 to 127. The entity keeps 200, but the client can't receive it.
	pTeam->SetScore(200);
	EXPECT_EQ(pTeam->GetScore(), 200);
	auto values = RoundTrip(DT_Team, pTeam);
	EXPECT_NE(values["m_iScore"].m_nValue, 200);
}

TEST_F(TeamTest, APlayerLeavingTheTeamLeavesItsList)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CTeam *pTeam = AddTeam("red", 1);
	pTeam->AddPlayer(players[0]);
	pTeam->AddPlayer(players[1]);
	pTeam->RemovePlayer(players[0]);
	ASSERT_EQ(pTeam->GetNumPlayers(), 1);
	// The list closes up: the second player moves to index 0, and an index past the end gives
	// null.
	EXPECT_EQ(pTeam->GetPlayer(0), players[1]);
	EXPECT_EQ(pTeam->GetPlayer(1), nullptr);
	// The index is the position in the list, not the team's number: this team has number 1 and
	// stands at 0. Positions outside the list give null.
	EXPECT_EQ(GetGlobalTeam(0), pTeam);
	EXPECT_EQ(GetGlobalTeam(1), nullptr);
	EXPECT_EQ(GetGlobalTeam(-1), nullptr);
}

TEST_F(TeamTest, SpawnPointsJoinTheTeamOfTheirNumberOrAreRemoved)
{
	// Takes position 0, so that the red team's number 1 is also its position.
	AddTeam("unassigned", 0);
	CTeam *pRed = AddTeam("red", 1);
	struct Case
	{
		int m_nTeam;
		const char *m_pszClass;
		const char *m_pszWarning;
	};
	// Numbers 1 to 32 are accepted, and 5 passes although no such team exists. The vehicle spawn
	// runs the player spawn's check before its own, so -1 is reported twice.
	const Case cases[] = {
		{1, "info_player_teamspawn", ""},
		{5, "info_player_teamspawn", ""},
		{0, "info_player_teamspawn", "info_player_teamspawn with invalid team number: 0\n"},
		{33, "info_player_teamspawn", "info_player_teamspawn with invalid team number: 33\n"},
		{1, "info_vehicle_groundspawn", ""},
		{-1, "info_vehicle_groundspawn",
		 "info_player_teamspawn with invalid team number: -1\ninfo_vehicle_groundspawn with invalid team number: -1\n"},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pSpawn = Create(c.m_pszClass);
		// The number has to be set before Activate, which checks it and joins the team.
		pSpawn->ChangeTeam(c.m_nTeam);
		testsupport::CSpewCapture capture;
		pSpawn->Activate();
		EXPECT_EQ(capture.Text(), c.m_pszWarning) << c.m_pszClass << " " << c.m_nTeam;
		// A point that was warned about is also marked for deletion; the others stay.
		EXPECT_EQ(pSpawn->IsMarkedForDeletion(), c.m_pszWarning[0] != '\0') << c.m_pszClass << " " << c.m_nTeam;
	}
	// The first and the fifth case joined red.
	EXPECT_EQ(pRed->GetNumSpawnpoints(), 2) << "team 5 is not in the list";
}

TEST_F(TeamTest, ARemovedSpawnPointLeavesItsTeam)
{
	std::vector<CBasePlayer *> players = AddPlayers(1);
	AddTeam("unassigned", 0);
	CTeam *pRed = AddTeam("red", 1);
	CTeam *pBlue = AddTeam("blue", 2);
	// This point stays in place throughout, so the counts below go between 1 and 2.
	auto *pKept = static_cast<CTeamSpawnPoint *>(Create("info_player_teamspawn"));
	pKept->ChangeTeam(1);
	pKept->Activate();
	// A point spawned and killed over and over, at times after its team
	// number changed: the team it registered with drops it each time.
	for (int round = 0; round < 12; ++round)
	{
		CBaseEntity *pPassing = Create(round % 2 ? "info_vehicle_groundspawn" : "info_player_teamspawn");
		pPassing->ChangeTeam(1);
		pPassing->Activate();
		ASSERT_EQ(pRed->GetNumSpawnpoints(), 2) << round;
		// In rounds 0, 3, 6 and 9 the number no longer says which team holds the point. Removal
		// must go by the team it joined, or red would keep a pointer to a freed entity.
		if (round % 3 == 0)
			pPassing->ChangeTeam(2);
		pPassing->AcceptInput("Kill", nullptr, nullptr, variant_t(), 0);
		// Frees what the input removed, before the counts are read.
		gEntList.CleanupDeleteList();
		ASSERT_EQ(pRed->GetNumSpawnpoints(), 1) << round;
		EXPECT_EQ(pBlue->GetNumSpawnpoints(), 0) << round;
		// With the passing point gone, the kept one is the sole choice; a stale entry could be
		// returned here instead.
		EXPECT_EQ(pRed->SpawnPlayer(players[0]), pKept) << round;
	}
}

TEST_F(TeamTest, ALoneSpawnPointIsAlwaysUsedAndFiresItsOutput)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	AddTeam("unassigned", 0);
	CTeam *pRed = AddTeam("red", 1);
	auto *pSpawn = static_cast<CTeamSpawnPoint *>(Create("info_player_teamspawn"));
	pSpawn->SetAbsOrigin(Vector(0, 0, 0));
	pSpawn->ChangeTeam(1);
	pSpawn->Activate();
	// Another player stands on the point, so it is not valid.
	players[1]->SetSolid(SOLIDTYPE_BOX);
	players[1]->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	players[1]->SetAbsOrigin(Vector(0, 0, 0));
	// The point is blocked for others but not for the player standing on it, who is left out of
	// the check.
	ASSERT_FALSE(pSpawn->IsValid(players[0]));
	EXPECT_TRUE(pSpawn->IsValid(players[1]));
	// With a single point there is nothing to walk to, so it is handed out even though it is
	// blocked, time after time.
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ(pRed->SpawnPlayer(players[0]), pSpawn);
	EXPECT_EQ(pRed->GetLastSpawnIndex(), 0);
}

TEST_F(TeamTest, SpawningWalksOnFromTheLastPointToAValidOne)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	AddTeam("unassigned", 0);
	CTeam *pRed = AddTeam("red", 1);
	std::vector<CTeamSpawnPoint *> spawns;
	for (int i = 0; i < 4; ++i)
	{
		auto *pSpawn = static_cast<CTeamSpawnPoint *>(Create("info_player_teamspawn"));
		// 1000 units apart, so that a blocker's box, 32 units wide, covers one point and not its
		// neighbours.
		pSpawn->SetAbsOrigin(Vector(i * 1000.0f, 0, 0));
		pSpawn->ChangeTeam(1);
		pSpawn->Activate();
		spawns.push_back(pSpawn);
	}
	// Only the third point is free.
	for (int blocked : {0, 1, 3})
	{
		CBaseEntity *pBlocker = Create("test_rules_player");
		ASSERT_NE(pBlocker, nullptr);
		pBlocker->SetSolid(SOLIDTYPE_BOX);
		pBlocker->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
		pBlocker->SetAbsOrigin(spawns[static_cast<size_t>(blocked)]->GetAbsOrigin());
	}
	// After the first call the walk sets out from the index the last one left, 2, and has to come
	// round past the three blocked points to the same place.
	for (int i = 0; i < 10; ++i)
	{
		EXPECT_EQ(pRed->SpawnPlayer(players[0]), spawns[2]);
		EXPECT_EQ(pRed->GetLastSpawnIndex(), 2);
	}
}

TEST_F(TeamTest, WithNoValidPointTheWalkGivesUpAfterOneRound)
{
	std::vector<CBasePlayer *> players = AddPlayers(1);
	AddTeam("unassigned", 0);
	CTeam *pRed = AddTeam("red", 1);
	// An empty list gives null before any walk.
	EXPECT_EQ(pRed->SpawnPlayer(players[0]), nullptr) << "no spawn points";
	for (int i = 0; i < 4; ++i)
	{
		CBaseEntity *pSpawn = Create("info_player_teamspawn");
		// All four points share one spot, so a single blocker makes each of them invalid.
		pSpawn->SetAbsOrigin(Vector(0, 0, 0));
		pSpawn->ChangeTeam(1);
		pSpawn->Activate();
	}
	CBaseEntity *pBlocker = Create("test_rules_player");
	pBlocker->SetSolid(SOLIDTYPE_BOX);
	pBlocker->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
	pBlocker->SetAbsOrigin(Vector(0, 0, 0));
	// Every start but 0 comes round to itself and gives up; a start of 0 uses point 0.
	for (int i = 0; i < 20; ++i)
	{
		CBaseEntity *pChosen = pRed->SpawnPlayer(players[0]);
		// Where the walk starts is not fixed by the test, so both outcomes are allowed; points 1
		// to 3 must not come back.
		EXPECT_TRUE(pChosen == nullptr || pChosen == pRed->m_aSpawnpoints[0]);
	}
	// Giving up leaves the points in the list.
	EXPECT_EQ(pRed->GetNumSpawnpoints(), 4);
}

TEST_F(TeamTest, ATeamCanShowItsEntitiesToItsMembersWherever)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	// Number 0 at position 0, with the other team at 1 below, so numbers and positions agree when
	// the entity's team is looked up.
	auto *pTeam = static_cast<CTeam *>(Create("test_sharing_team"));
	pTeam->Init("red", 0);
	AddGlobalTeam(pTeam);
	// A player joins only a team that exists.
	auto *pOtherTeam = static_cast<CTeam *>(Create("team_manager"));
	pOtherTeam->Init("blue", 1);
	AddGlobalTeam(pOtherTeam);
	players[0]->ChangeTeam(0);
	players[1]->ChangeTeam(1);
	CBaseEntity *pEntity = Create("test_fullcheck_entity");
	pEntity->ChangeTeam(0);
	CTransmitSelection info;
	// The edict tells the check which client is asking.
	info.m_pClientEnt = players[0]->edict();
	EXPECT_EQ(pEntity->ShouldTransmit(info), EDICTSTATE_ALWAYS) << "a member of its team";
	info.m_pClientEnt = players[1]->edict();
	// The team does not vouch for this client, so the decision falls back to visibility.
	EXPECT_EQ(pEntity->ShouldTransmit(info), EDICTSTATE_PVSCHECK) << "not a member";
	// With number 5 there is no team to ask, so even the player who saw the entity before is left
	// with the visibility check.
	pEntity->ChangeTeam(5);
	info.m_pClientEnt = players[0]->edict();
	EXPECT_EQ(pEntity->ShouldTransmit(info), EDICTSTATE_PVSCHECK) << "no such team";
}
