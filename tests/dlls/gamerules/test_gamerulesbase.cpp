// The rules' registry and creation, the skill level, the end-of-frame check
// and the rules proxy.
#include "rulestestfixture.h"

#include "dlls/entities/globals/globalstate.h"
#include "dlls/gameinterface/gamerules/gamerulesproxy.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/gamerules/rulesbymode.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "engine/services/networkstringtable.h"
#include "game_shared/multidamage.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <cstring>

namespace
{
// Keeps the levels the rules report, in order, so that a test can compare the whole run of changes
// and not just the last one.
class CCountingRules : public CSingleplayRules
{
public:
	void OnSkillLevelChanged(int level) override { m_Changes.push_back(level); }
	std::vector<int> m_Changes;
};

class GameRulesTest : public RulesTest
{
protected:
	void TearDown() override
	{
		// The creation table is a local of the test that set it and is gone by now; the pointer
		// must go too, or the next rules created would write to a dead table.
		SetGameRulesCreationTable(nullptr);
		mp_teamplay.SetValue(0);
		RulesTest::TearDown();
	}
};
} // namespace

TEST_F(GameRulesTest, SkillLevelIsClampedAndEachChangeHeardOnce)
{
	CCountingRules rules;
	// Drops whatever construction reported, so the list holds the calls of this test alone.
	rules.m_Changes.clear();
	rules.SetSkillLevel(2);
	// Levels are held to 1 .. 3: 0 becomes 1 and 7 becomes 3. Asking for 3 again is no change and
	// adds nothing, which leaves 2, 1, 3.
	rules.SetSkillLevel(0);
	EXPECT_EQ(rules.GetSkillLevel(), 1);
	rules.SetSkillLevel(7);
	EXPECT_EQ(rules.GetSkillLevel(), 3);
	EXPECT_TRUE(rules.IsSkillLevel(3));
	rules.SetSkillLevel(3);
	EXPECT_EQ(rules.m_Changes, (std::vector<int>{2, 1, 3}));
}

TEST_F(GameRulesTest, SkillDataRunsOncePerGameUnlessForced)
{
	// The globals outlive a test, so an earlier mark has to go before the constructor's own can be
	// proved.
	GlobalEntity_Clear();
	CCountingRules rules;
	EXPECT_GE(GlobalEntity_GetIndex("skill.cfg"), 0) << "the forced run at construction marks the game";
	int before = GlobalEntity_GetCount();
	rules.RefreshSkillData(false);
	EXPECT_EQ(GlobalEntity_GetCount(), before);
	// Without the mark it is a new game, so the unforced refresh runs and sets the mark again.
	GlobalEntity_Clear();
	rules.RefreshSkillData(false);
	EXPECT_GE(GlobalEntity_GetIndex("skill.cfg"), 0);
	GlobalEntity_Clear();
}

TEST_F(GameRulesTest, RulesAreCreatedByClassNameAndAnnouncedInTheCreationTable)
{
	const int tick = 1;
	CNetworkStringTable table(0, "GameRulesCreation", 1, &tick);
	SetGameRulesCreationTable(&table);
	// The lower-case spelling finds the class too, and the table keeps the name as it was passed,
	// not as the class spells it.
	InitGameRules("cmultiplayrules");
	ASSERT_NE(g_pGameRules, nullptr);
	EXPECT_TRUE(g_pGameRules->IsMultiplayer());
	EXPECT_FALSE(g_pGameRules->TeamplayEnabled());
	int index = table.FindStringIndex("classname");
	ASSERT_NE(index, INVALID_STRING_INDEX);
	int length = 0;
	const void *pData = table.GetStringUserData(index, &length);
	// The length counts the ending zero: 15 characters and 1.
	ASSERT_EQ(length, static_cast<int>(std::strlen("cmultiplayrules")) + 1);
	EXPECT_STREQ(static_cast<const char *>(pData), "cmultiplayrules");

	// A second call replaces the current rules; nothing has to be deleted first.
	InitGameRules("CTeamplayRules");
	EXPECT_TRUE(g_pGameRules->TeamplayEnabled());
	EXPECT_STREQ(g_pGameRules->GetGameDescription(), "Teamplay");
}

TEST_F(GameRulesTest, AnUnknownRulesClassIsFatal)
{
	// Turns the fatal error into an exception, so the test goes on and can read the message.
	testsupport::CFatalErrorTrap trap;
	testsupport::CSpewCapture capture;
	EXPECT_THROW(InitGameRules("CNoSuchRules"), testsupport::FatalError);
	EXPECT_NE(capture.Text().find("InitGameRules: missing gamerules class 'CNoSuchRules' on the server"),
			  std::string::npos)
		<< capture.Text();
	EXPECT_EQ(g_pGameRules, nullptr);
}

TEST_F(GameRulesTest, TheModeChoosesTheRulesClass)
{
	// Before players connect the mode is single-player; with two of them mp_teamplay decides
	// between the multiplayer and the teamplay class.
	EXPECT_STREQ(GameRulesClassForMode(), "CSingleplayRules");
	AddPlayers(2);
	EXPECT_STREQ(GameRulesClassForMode(), "CMultiplayRules");
	mp_teamplay.SetValue(1);
	EXPECT_STREQ(GameRulesClassForMode(), "CTeamplayRules");
	InstallGameRulesByMode();
	EXPECT_TRUE(g_pGameRules->TeamplayEnabled());
}

TEST_F(GameRulesTest, DeletedRulesAreNoLongerCurrent)
{
	InitGameRules("CSingleplayRules");
	ASSERT_NE(g_pGameRules, nullptr);
	// The destructor clears the global pointer. The fixture's TearDown relies on it: its own
	// delete then meets a null pointer and does nothing.
	delete g_pGameRules;
	EXPECT_EQ(g_pGameRules, nullptr);
}

TEST_F(GameRulesTest, EndOfFrameWarnsOfUnappliedMultiDamageAndClearsIt)
{
	CSingleplayRules rules;
	CRulesDamageTarget *pTarget = Target(Vector(0, 0, 0));
	CBaseEntity *pInflictor = Create("test_rules_target");
	{
		// With nothing accumulated the check prints nothing. The block ends this capture before
		// the next one starts.
		testsupport::CSpewCapture capture;
		rules.EndGameFrame();
		EXPECT_EQ(capture.Text(), "");
	}
	AccumulateMultiDamage(CTakeDamageInfo(pInflictor, pInflictor, 12.5f, DMG_BULLET), pTarget);
	testsupport::CSpewCapture capture;
	rules.EndGameFrame();
	EXPECT_EQ(capture.Text(), "Unapplied multidamage left in the system:\nTarget: test_rules_target\n"
							  "Inflictor: test_rules_target\nAttacker: test_rules_target\nDamage: 12.50\n");
	// The leftover is thrown away, not dealt: the accumulator has no target any more and the
	// target took no damage.
	EXPECT_EQ(g_MultiDamage.GetTarget(), nullptr);
	EXPECT_TRUE(pTarget->m_Taken.empty());
}

TEST_F(GameRulesTest, TheProxyIsSentToEveryClientAndForgottenWhenFreed)
{
	EXPECT_EQ(GameRulesProxy(), nullptr);
	// There is no proxy yet, so the notification has nothing to mark and must simply return.
	CGameRulesProxy::NotifyNetworkStateChanged();
	CBaseEntity *pProxy = CreateEntityByName("test_rules_proxy");
	ASSERT_NE(pProxy, nullptr);
	EXPECT_EQ(GameRulesProxy(), pProxy);
	// Compared under the mask, since the state may carry other flags as well.
	EXPECT_EQ(pProxy->UpdateTransmitState() & EDICTSTATE_ALWAYS, EDICTSTATE_ALWAYS);
	EXPECT_EQ(pProxy->ObjectCaps() & FCAP_CROSSES_LEVELS, 0);
	// Frees the entity at once instead of at the next clean-up, so the pointer can be checked
	// right after.
	UTIL_RemoveImmediate(pProxy);
	EXPECT_EQ(GameRulesProxy(), nullptr);
}
