// The check client: chosen in turn among the targetable players at most ten
// times a second, and the visibility questions answered against the sets of
// its eye over the host's visibility service.
#include "playertestfixture.h"

#include "dlls/entities/util/checkclient.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"

#include <vector>

extern ConVar sv_strict_notarget;

namespace
{
class CheckClientTest : public PlayerTest
{
protected:
	void SetUp() override
	{
		PlayerTest::SetUp();
		GameSystems_LevelInitPreEntity();
	}
	void TearDown() override
	{
		// The variable is global, so a test that turned it on would otherwise change the answers
		// in later tests.
		sv_strict_notarget.SetValue(0);
		GameSystems_LevelShutdownPreEntity();
		// The entities go between the two shutdown hooks, so the first still finds them and the
		// second runs with none left.
		gEntList.Clear();
		GameSystems_LevelShutdownPostEntity();
		PlayerTest::TearDown();
	}

	// Sets the clock freely, backwards too, without running any thinks.
	void SetTime(float time) { m_Globals.m_flCurTime = time; }
	// Player indices start at 1 and m_Players at 0; an index of 0 is out of range.
	entityslot_t *Slot(int index) { return m_Players[index - 1]->edict(); }
};
} // namespace

TEST_F(CheckClientTest, CurrentCheckClientTurnsToTheNextTargetablePlayerEveryTenthOfASecond)
{
	AddPlayers(3);
	struct Step
	{
		float m_flTime;
		int m_nNoTarget; // player index given "notarget" before the step, 0 for none
		int m_nExpected;
	};
	// The first choice moves on from player 1 to 2. At 1.0625 less than a tenth has passed, so 2
	// stays; 1.125 gives 3, and 1.25 wraps to 1. The times are binary fractions, so their
	// differences are exact.
	const Step steps[] = {
		{1.0f, 0, 2},	 {1.0625f, 0, 2}, {1.125f, 0, 3}, {1.25f, 0, 1},
		{1.375f, 2, 3},	 // player 2 is skipped
		{1.3125f, 0, 1}, // a clock that went back chooses anew
	};
	for (const Step &step : steps)
	{
		// The flag is not taken off again, so player 2 stays untargetable for the steps that
		// follow.
		if (step.m_nNoTarget)
			m_Players[step.m_nNoTarget - 1]->AddFlag(FL_IGNORED_BY_SIGHT);
		SetTime(step.m_flTime);
		EXPECT_EQ(UTIL_GetCurrentCheckClient(), Slot(step.m_nExpected)) << "at " << step.m_flTime;
	}
}

TEST_F(CheckClientTest, NewCheckClientClampsTheLastIndexAndStaysOnAnUntargetableOnlyPlayer)
{
	AddPlayers(3);
	// With three players, 7 becomes 3 and the next slot wraps to 1; -4 becomes 1 and the next is
	// 2.
	EXPECT_EQ(UTIL_GetNewCheckClient(7), 1) << "clamped to the last slot, then wrapped";
	EXPECT_EQ(UTIL_GetNewCheckClient(-4), 2) << "clamped to the first slot";
	m_Players[1]->AddFlag(FL_IGNORED_BY_SIGHT);
	m_Players[2]->AddFlag(FL_IGNORED_BY_SIGHT);
	EXPECT_EQ(UTIL_GetNewCheckClient(1), 1) << "the walk comes back to the last client";
	m_Players[0]->AddFlag(FL_IGNORED_BY_SIGHT);
	// The walk ends at the last client without asking whether it is targetable, so the result may
	// be an untargetable player.
	EXPECT_EQ(UTIL_GetNewCheckClient(1), 1);
}

TEST_F(CheckClientTest, FindClientInPVSAnswersForTheEntitysEyeAndHonoursStrictNotarget)
{
	AddPlayers(1);
	CBaseEntity *pWatcher = Create("test_util_player");
	pWatcher->SetAbsOrigin(Vector(300, 0, 0));
	SetTime(1.0f);

	EXPECT_EQ(UTIL_FindClientInPVS(pWatcher->edict()), Slot(1)) << "the eye is in the check client's set";
	EXPECT_EQ(UTIL_FindClientInPVS(nullptr), Slot(1)) << "no entity: the check client";
	EXPECT_EQ(UTIL_FindClientInVisibilityPVS(pWatcher->edict()), nullptr)
		<< "nothing is outside the eye's set of a level without visibility data";
	EXPECT_EQ(UTIL_FindClientInVisibilityPVS(nullptr), Slot(1));

	m_Players[0]->AddFlag(FL_IGNORED_BY_SIGHT);
	// More than a tenth later, so the client is chosen anew. The lone player is picked again
	// although it is now flagged.
	SetTime(1.2f);
	EXPECT_EQ(UTIL_FindClientInPVS(pWatcher->edict()), Slot(1)) << "notarget alone still answers";
	// The clock has not moved since the last answer, so the variable is read at each question and
	// not when the client is chosen.
	sv_strict_notarget.SetValue(1);
	EXPECT_EQ(UTIL_FindClientInPVS(pWatcher->edict()), nullptr);
	EXPECT_EQ(UTIL_FindClientInVisibilityPVS(nullptr), nullptr);
	// The box test returns the entity, where the other questions return its engine slot.
	EXPECT_EQ(UTIL_FindClientInPVSBox(Vector(-8, -8, -8), Vector(8, 8, 8)), m_Players[0])
		<< "the box test does not look at notarget";

	UTIL_Remove(m_Players[0]);
	gEntList.CleanupDeleteList();
	// Past the interval again, so the next question has to choose anew and meets the empty slot.
	// The expectations compare with null, as m_Players[0] now points at a removed entity.
	SetTime(1.4f);
	EXPECT_EQ(UTIL_GetCurrentCheckClient(), nullptr) << "a slot without a player";
	EXPECT_EQ(UTIL_FindClientInPVS(pWatcher->edict()), nullptr);
	EXPECT_EQ(UTIL_FindClientInPVSBox(Vector(-8, -8, -8), Vector(8, 8, 8)), nullptr);
}

TEST_F(CheckClientTest, ClientVisibilityPVSTakesOnlyTheCheckClientsSetClampedToItsCapacity)
{
	AddPlayers(2);
	SetTime(1.0f);
	ASSERT_EQ(UTIL_GetCurrentCheckClient(), Slot(2));

	struct Case
	{
		const char *m_pszWhat;
		int m_nClient;
		int m_nSize;
		bool m_bSet;
	};
	// The rows run in order on shared state. The second passes because the first left a set
	// behind, and the fourth sets one again so that the fifth can show a negative size dropping
	// it.
	const Case cases[] = {
		{"larger than the set's capacity", 2, 20000, true},
		{"not the check client: unchanged", 1, 0, true},
		{"empty", 2, 0, false},
		{"three bytes, not a whole word", 2, 3, true},
		{"negative size", 2, -5, false},
	};
	// As long as the largest size in the table, so the oversized case exceeds the capacity of the
	// set but not this buffer.
	std::vector<unsigned char> set(20000, 0xFF);
	for (const Case &c : cases)
	{
		UTIL_SetClientVisibilityPVS(Slot(c.m_nClient), set.data(), c.m_nSize);
		EXPECT_EQ(UTIL_IsNotVisiblePVSSet(), c.m_bSet) << c.m_pszWhat;
	}
	UTIL_SetClientVisibilityPVS(Slot(2), nullptr, 10);
	EXPECT_FALSE(UTIL_IsNotVisiblePVSSet()) << "no set: unchanged";

	// Sets the bytes again, so the change of client below has something to drop.
	UTIL_SetClientVisibilityPVS(Slot(2), set.data(), 16);
	ASSERT_TRUE(UTIL_IsNotVisiblePVSSet());
	// 1.1f - 1.0f comes out slightly above 0.1, so the interval counts as over.
	SetTime(1.1f);
	ASSERT_EQ(UTIL_GetCurrentCheckClient(), Slot(1));
	EXPECT_FALSE(UTIL_IsNotVisiblePVSSet()) << "a new check client starts without a set";
}

TEST_F(CheckClientTest, EntitiesInPVSWalksTheEntitiesWithAnEngineSlot)
{
	AddPlayers(1);
	CBaseEntity *pFirst = Create("test_util_player");
	CBaseEntity *pSecond = Create("test_util_player");
	pSecond->SetAbsOrigin(Vector(2000, 0, 0));

	// The walk starts from null, is handed the last entity found each time, and ends when it
	// returns null.
	std::vector<CBaseEntity *> walked;
	for (CBaseEntity *pEntity = UTIL_EntitiesInPVS(m_Players[0], nullptr); pEntity;
		 pEntity = UTIL_EntitiesInPVS(m_Players[0], pEntity))
		walked.push_back(pEntity);
	// Also fixes the order. The entity 2000 units away is included, as distance alone does not put
	// it outside the set.
	EXPECT_EQ(walked, (std::vector<CBaseEntity *>{m_Players[0], pFirst, pSecond}));
	EXPECT_EQ(UTIL_EntitiesInPVS(nullptr, nullptr), nullptr);
}
