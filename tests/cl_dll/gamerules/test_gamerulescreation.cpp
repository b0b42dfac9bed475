// The client's rules object follows the server's "GameRulesCreation" string:
// the class registered under that name (without regard to case) replaces the
// rules object, at most one exists, and a name the client does not know, or a
// creation that makes nothing, warns and leaves single-player rules in place.
#include "support/testsupport.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/gamerules/c_multiplayrules.h"
#include "cl_dll/clientframework/gamerules/c_singleplayrules.h"
#include "cl_dll/clientframework/gamerules/gamerulescreation.h"
#include "game_shared/gamerulesregistration.h"
#include "interfaces/iqengineclientstringtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A registration whose creation makes no rules.
GameRulesRegistration s_MakesNothing("CMakesNoRules", [] {});

// The client's copy of a one-string table: the string and its user data.
class CFakeTable final : public IQStringTable
{
public:
	const char *GetTableName() const override { return "GameRulesCreation"; }
	int GetTableId() const override { return 0; }
	int GetNumStrings() const override { return m_bHasString ? 1 : 0; }
	int GetMaxStrings() const override { return 1; }
	int AddString(const char *, int, const void *) override { return INVALID_STRING_INDEX; }
	const char *GetString(int nIndex) const override { return nIndex == 0 && m_bHasString ? "classname" : nullptr; }
	void SetStringUserData(int, int, const void *) override {}
	const void *GetStringUserData(int nIndex, int *pLength) const override
	{
		if (pLength)
			*pLength = nIndex == 0 ? static_cast<int>(m_Data.size()) : 0;
		return nIndex == 0 && !m_Data.empty() ? m_Data.data() : nullptr;
	}
	int FindStringIndex(const char *) const override { return INVALID_STRING_INDEX; }

	// The server's form: the class name with its terminating zero as user data.
	void SetClassName(const char *pszClassName)
	{
		m_bHasString = true;
		m_Data.assign(pszClassName, pszClassName + std::strlen(pszClassName) + 1);
	}

	bool m_bHasString = false;
	std::vector<char> m_Data;
};

class CFakeStringTables final : public IQEngineClientStringTable
{
public:
	IQStringTable *FindTable(const char *pszName) const override
	{
		return m_pTable && std::strcmp(pszName, "GameRulesCreation") == 0 ? m_pTable : nullptr;
	}
	IQStringTable *GetTable(int) const override { return m_pTable; }
	int GetNumTables() const override { return m_pTable ? 1 : 0; }
	bool SetStringChangedCallback(IQStringTable *pTable, void *, StringTableChangedFn fn) override
	{
		++m_nInstalls;
		m_fnChanged = pTable == m_pTable ? fn : nullptr;
		return pTable == m_pTable;
	}

	IQStringTable *m_pTable = nullptr;
	StringTableChangedFn m_fnChanged = nullptr;
	int m_nInstalls = 0;
};

int RulesInGameSystemList()
{
	int count = 0;
	for (int i = 0; i < GameSystems_Count(); ++i)
		count += dynamic_cast<C_GameRules *>(GameSystems_Get(i)) ? 1 : 0;
	return count;
}

class GameRulesCreationTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Rules made from here on join the game-system list at once.
		GameSystems_InitAll();
	}
	void TearDown() override
	{
		delete GameRules();
		// The level's end forgets the hooked table.
		GameSystems_LevelShutdownPostEntity();
	}

	// The change callback as the engine calls it for the table's string.
	void Deliver(CFakeTable &table) { OnGameRulesCreationStringChanged(nullptr, &table, 0, "classname", nullptr); }
};

TEST_F(GameRulesCreationTest, TheClassNameIsFoundWithoutRegardToCase)
{
	CFakeTable table;
	table.SetClassName("cmultiplayrules");
	Deliver(table);

	ASSERT_NE(dynamic_cast<C_MultiplayRules *>(GameRules()), nullptr);
	EXPECT_TRUE(GameRules()->IsMultiplayer());
	EXPECT_EQ(RulesInGameSystemList(), 1);
}

TEST_F(GameRulesCreationTest, TheSameNameTwiceLeavesOneFreshRulesObject)
{
	CFakeTable table;
	table.SetClassName("cmultiplayrules");
	Deliver(table);
	const int systems = GameSystems_Count();
	Deliver(table);

	ASSERT_NE(dynamic_cast<C_MultiplayRules *>(GameRules()), nullptr);
	EXPECT_EQ(GameSystems_Count(), systems);
	EXPECT_EQ(RulesInGameSystemList(), 1);
}

TEST_F(GameRulesCreationTest, AStringWithoutUserDataNamesTheClassByItsText)
{
	OnGameRulesCreationStringChanged(nullptr, nullptr, 0, "CMultiplayRules", nullptr);
	EXPECT_NE(dynamic_cast<C_MultiplayRules *>(GameRules()), nullptr);
}

TEST_F(GameRulesCreationTest, TheServersSingleplayerClassMakesTheClientsWithoutAWarning)
{
	CFakeTable table;
	table.SetClassName("CSingleplayRules");
	testsupport::CSpewCapture capture;
	Deliver(table);

	EXPECT_EQ(capture.TextOf(SPEW_WARNING), "");
	ASSERT_NE(dynamic_cast<C_SingleplayRules *>(GameRules()), nullptr);
	EXPECT_FALSE(GameRules()->IsMultiplayer());
	EXPECT_EQ(RulesInGameSystemList(), 1);
}

struct FallbackCase
{
	const char *m_pszName;
	const char *m_pszWarning;
};

class GameRulesFallbackTest : public GameRulesCreationTest, public ::testing::WithParamInterface<FallbackCase>
{
};

TEST_P(GameRulesFallbackTest, WarnsAndCreatesSingleplayRules)
{
	CFakeTable table;
	table.SetClassName("cmultiplayrules");
	Deliver(table);

	table.SetClassName(GetParam().m_pszName);
	testsupport::CSpewCapture capture;
	Deliver(table);

	EXPECT_EQ(capture.TextOf(SPEW_WARNING), GetParam().m_pszWarning);
	ASSERT_NE(dynamic_cast<C_SingleplayRules *>(GameRules()), nullptr);
	EXPECT_FALSE(GameRules()->IsMultiplayer());
	EXPECT_EQ(RulesInGameSystemList(), 1);
}

INSTANTIATE_TEST_SUITE_P(
	UnknownOrEmpty, GameRulesFallbackTest,
	::testing::Values(
		FallbackCase{"CNoSuchRules",
					 "OnGameRulesCreationStringChanged: missing gamerules class 'CNoSuchRules' on the client\n"},
		FallbackCase{"CMakesNoRules", "OnGameRulesCreationStringChanged: game rules entity (CMakesNoRules) not created\n"}));

TEST_F(GameRulesCreationTest, UserDataWithoutATerminatorIsReadToItsLength)
{
	CFakeTable table;
	table.m_bHasString = true;
	table.m_Data = {'C', 'M', 'u', 'l', 't', 'i', 'p', 'l', 'a', 'y', 'R', 'u', 'l', 'e', 's'};
	Deliver(table);
	EXPECT_NE(dynamic_cast<C_MultiplayRules *>(GameRules()), nullptr);
}

TEST_F(GameRulesCreationTest, TheTableIsHookedOnceItExistsAndItsStringTakenAtOnce)
{
	CFakeStringTables tables;
	IQEngineClientStringTable *pSaved = g_pNetworkStringTables;
	g_pNetworkStringTables = &tables;

	// Not announced yet: nothing is remembered, the next call tries again.
	InstallGameRulesCreationCallback();
	EXPECT_EQ(tables.m_nInstalls, 0);

	CFakeTable table;
	table.SetClassName("CMultiplayRules");
	tables.m_pTable = &table;
	InstallGameRulesCreationCallback();
	EXPECT_EQ(tables.m_nInstalls, 1);
	EXPECT_EQ(tables.m_fnChanged, &OnGameRulesCreationStringChanged);
	const C_GameRules *pRules = GameRules();
	EXPECT_NE(dynamic_cast<const C_MultiplayRules *>(pRules), nullptr);

	// Later announcements leave the hooked table and its rules alone.
	InstallGameRulesCreationCallback();
	EXPECT_EQ(tables.m_nInstalls, 1);
	EXPECT_EQ(GameRules(), pRules);

	// The next level's table is hooked again.
	GameSystems_LevelShutdownPostEntity();
	InstallGameRulesCreationCallback();
	EXPECT_EQ(tables.m_nInstalls, 2);

	g_pNetworkStringTables = pSaved;
}
} // namespace
