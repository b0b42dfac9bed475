// The ragdoll retirement list: oldest first, unseen ragdolls beyond the limit
// go one per pass, seen ones only when nothing else can go; the limit comes
// from "g_ragdoll_maxcount" unless a "game_ragdoll_manager" sets one.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/entities/io/variant.h"
#include "dlls/physics/ragdolls/ragdollmanager.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/physics/ragdollretirement.h"
#include "ostrum1/convar/convar.h"
#include "support/spawnwithkeys.h"

#include <string>
#include <vector>

extern ConVar g_ragdoll_maxcount;

namespace
{
class CRetirementTestPlayer : public CBasePlayer
{
};
ENTITY_FACTORY(test_retirement_player, CRetirementTestPlayer);

// Stand-ins for ragdolls: the list takes any entity.
constexpr const char *STAND_IN_CLASS = "info_landmark";

class RagdollRetirementTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_Globals.m_flCurTime = 1.0f;
		RagdollRetirement().LevelInitPreEntity();
		ForgetListed();
	}
	void TearDown() override
	{
		// Order matters: the entities go first, then a pass drops their entries, then the level
		// start clears the limit a test set, and last the console variable returns to its default
		// for the next test.
		gEntList.Clear();
		ForgetListed();
		RagdollRetirement().LevelInitPreEntity();
		g_ragdoll_maxcount.Revert();
		EngineServer().SetMaxClients(1);
		EntityTest::TearDown();
	}

	// Entries of entities that are gone leave the list at a pass.
	static void ForgetListed()
	{
		// Entities marked for removal still answer through their handles until this deletes them,
		// so the pass after it can recognise their entries as dead.
		gEntList.CleanupDeleteList();
		RagdollRetirement().Update();
		ASSERT_EQ(RagdollRetirement().CountListed(), 0);
	}

	// The local player at the origin, looking along +x. The clock moves on, so
	// that the visibility checks choose their client anew.
	void AddLocalPlayer()
	{
		// Static, so the time differs at each call, across cases and tests alike: the first call
		// gives 2.0, which already differs from the 1.0 of SetUp.
		static float s_flClock = 1.0f;
		s_flClock += 1.0f;
		m_Globals.m_flCurTime = s_flClock;
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("player1", false);
		CBaseEntity *pPlayer = CreateEntityByName("test_retirement_player", 1);
		ASSERT_NE(pPlayer, nullptr);
		pPlayer->SetAbsOrigin(Vector(0, 0, 0));
	}

	// Ragdolls listed oldest first: 'v' in front of the player, 'h' behind him.
	void ListRagdolls(const std::string &layout)
	{
		for (size_t i = 0; i < layout.size(); ++i)
		{
			CBaseEntity *pRagdoll = Create(STAND_IN_CLASS);
			const float x = layout[i] == 'v' ? 200.0f : -200.0f;
			pRagdoll->SetAbsOrigin(Vector(x, 20.0f * static_cast<float>(i), 0.0f));
			RagdollRetirement().MarkMostRecent(pRagdoll);
			m_Ragdolls.push_back(EHANDLE(pRagdoll));
		}
	}

	// One pass, then the removed entities are deleted; which of the listed
	// ragdolls are left, oldest first, as their positions in the layout.
	std::string PassAndSurvivors()
	{
		RagdollRetirement().Update();
		// Without this the handles of removed ragdolls would still resolve and the pass would seem
		// to have removed nothing.
		gEntList.CleanupDeleteList();
		return Survivors();
	}
	std::string Survivors() const
	{
		std::string left;
		for (size_t i = 0; i < m_Ragdolls.size(); ++i)
		{
			// A position is written as one digit, so a layout may hold ten ragdolls at most.
			if (m_Ragdolls[i].Get())
				left += static_cast<char>('0' + i);
		}
		return left;
	}

	std::vector<EHANDLE> m_Ragdolls;
};
} // namespace

TEST_F(RagdollRetirementTest, EachPassRemovesWhatTheLimitAndTheViewAllow)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nLimit; // -1: the console variable's 8
		const char *m_pszLayout;
		std::vector<std::string> m_Passes; // survivors after each pass
	};
	// Second case, traced: ten are listed and the limit is 8, so two are too many, yet the unseen
	// 3 goes alone in the first pass. Nine are left, all in view, so the second pass takes the
	// oldest, 0. The third finds eight and removes nothing.
	const Case cases[] = {
		{"ten in view over 8: the two oldest go at once", -1, "vvvvvvvvvv", {"23456789", "23456789"}},
		{"the unseen fourth goes first, then the oldest", -1, "vvvhvvvvvv", {"012456789", "12456789", "12456789"}},
		{"limit 0: unseen ones one per pass, then every seen one at once",
		 0,
		 "vhvhv",
		 {"0234", "024", ""}},
		{"within the limit nothing goes", 3, "hhh", {"012"}},
		{"limit 0 with none listed", 0, "", {""}},
		{"a limit below 0 keeps none, and the emptied list stays empty", -256, "vhv", {"02", "", ""}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The former case's player and ragdolls must be gone before a new player takes index 1.
		// The handles are cleared too, since old ones would shift the positions that Survivors
		// reports.
		gEntList.Clear();
		ForgetListed();
		m_Ragdolls.clear();
		AddLocalPlayer();
		RagdollRetirement().SetMaxRagdollCount(c.m_nLimit);
		ListRagdolls(c.m_pszLayout);
		for (size_t pass = 0; pass < c.m_Passes.size(); ++pass)
			EXPECT_EQ(PassAndSurvivors(), c.m_Passes[pass]) << "pass " << pass + 1;
	}
}

// No player is added, so even ragdolls placed at 'v' count as unseen. That shows in the pace: two
// are over the limit of 1, but they go in two passes, where seen ones would both go in the first.
TEST_F(RagdollRetirementTest, WithoutAnyClientEveryRagdollIsUnseenAndTheOldestGoesFirst)
{
	RagdollRetirement().SetMaxRagdollCount(1);
	ListRagdolls("vvv");
	EXPECT_EQ(PassAndSurvivors(), "12");
	EXPECT_EQ(PassAndSurvivors(), "2");
	EXPECT_EQ(PassAndSurvivors(), "2");
}

TEST_F(RagdollRetirementTest, MovingToTheNewestEndMakesARagdollTheLastToGo)
{
	AddLocalPlayer();
	RagdollRetirement().SetMaxRagdollCount(2);
	ListRagdolls("vvvv");
	// The order becomes 1 2 3 0 and then 2 3 0 1. Two are over the limit and all are in view, so
	// one pass removes 2 and 3.
	RagdollRetirement().MarkMostRecent(m_Ragdolls[0].Get());
	RagdollRetirement().MarkMostRecent(m_Ragdolls[1].Get());
	EXPECT_EQ(RagdollRetirement().CountListed(), 4) << "moved, not added twice";
	EXPECT_EQ(PassAndSurvivors(), "01");
}

TEST_F(RagdollRetirementTest, EntriesOfRemovedRagdollsAreForgottenAtTheNextPass)
{
	RagdollRetirement().SetMaxRagdollCount(5);
	ListRagdolls("vvv");
	// A null entity still takes an entry, hence the count of 4 below: three ragdolls and this one.
	// Deleting a ragdoll does not shorten the list either; only the pass does.
	RagdollRetirement().MarkMostRecent(nullptr);
	UTIL_Remove(m_Ragdolls[1].Get());
	gEntList.CleanupDeleteList();
	EXPECT_EQ(RagdollRetirement().CountListed(), 4);
	EXPECT_EQ(PassAndSurvivors(), "02");
	EXPECT_EQ(RagdollRetirement().CountListed(), 2) << "the removed one and the empty entry";
}

TEST_F(RagdollRetirementTest, TheConsoleVariableAppliesUntilAManagerSetsTheLevelsLimit)
{
	g_ragdoll_maxcount.SetValue(2);
	EXPECT_EQ(RagdollRetirement().EffectiveMaxRagdollCount(), 2);

	auto *pManager = static_cast<CRagdollManager *>(
		SpawnWithKeys("game_ragdoll_manager", {{"targetname", "ragdolls"}, {"MaxRagdollCount", "5"}}));
	ASSERT_NE(pManager, nullptr);
	EXPECT_EQ(RagdollRetirement().EffectiveMaxRagdollCount(), 2) << "not before the manager activates";
	pManager->Activate();
	EXPECT_EQ(RagdollRetirement().GetMaxRagdollCount(), 5);

	// The input sets the manager's own field and the list's limit together, so both are compared
	// after each value.
	struct Case
	{
		const char *m_pszWhat;
		variant_t m_Value;
		int m_nExpected;
	};
	variant_t integer;
	integer.SetInt(3);
	variant_t number;
	number.SetString(AllocPooledString("7"));
	variant_t word;
	word.SetString(AllocPooledString("many"));
	const Case cases[] = {
		{"an integer", integer, 3},
		{"text of a number, taken as an integer", number, 7},
		{"text of no number", word, 0},
	};
	for (const Case &c : cases)
	{
		pManager->AcceptInput("SetMaxRagdollCount", nullptr, nullptr, c.m_Value, 0);
		EXPECT_EQ(pManager->m_iMaxRagdollCount, c.m_nExpected) << c.m_pszWhat;
		EXPECT_EQ(RagdollRetirement().GetMaxRagdollCount(), c.m_nExpected) << c.m_pszWhat;
	}

	// A new level drops the manager's limit, whose last value was 0, and the console variable's 2
	// from the top of the test applies again.
	RagdollRetirement().LevelInitPreEntity();
	EXPECT_EQ(RagdollRetirement().GetMaxRagdollCount(), CRagdollLRURetirement::USE_CONSOLE_LIMIT);
	EXPECT_EQ(RagdollRetirement().EffectiveMaxRagdollCount(), 2);
}

TEST_F(RagdollRetirementTest, AManagerWithoutALimitLeavesTheConsoleVariableInCharge)
{
	auto *pManager = static_cast<CRagdollManager *>(SpawnWithKeys("game_ragdoll_manager", {}));
	ASSERT_NE(pManager, nullptr);
	pManager->Activate();
	EXPECT_EQ(RagdollRetirement().GetMaxRagdollCount(), CRagdollLRURetirement::USE_CONSOLE_LIMIT);
	EXPECT_EQ(RagdollRetirement().EffectiveMaxRagdollCount(), 8);
	// Masked, so that other transmit flags may be set beside this one.
	EXPECT_EQ(pManager->UpdateTransmitState() & EDICTSTATE_ALWAYS, EDICTSTATE_ALWAYS) << "every client learns the limit";
}
