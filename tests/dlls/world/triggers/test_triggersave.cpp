// The autosave volumes: "trigger_autosave" saves at the first player touch,
// after starting a new level unit when asked, and is gone; "trigger_togglesave"
// saves once for each "Enable", its own switch apart from the trigger's; in a
// game of many players both remove themselves at spawn.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "dlls/world/triggers/triggersave.h"
#include "engine/services/engineserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The engine that notes what the save volumes ask of it, in order: the server
// commands' text, and "new unit" for each new level unit.
class CSaveRecordingEngineServer : public CEngineServer
{
public:
	void ServerCommand(const char *pszText) override { m_Calls.emplace_back(pszText ? pszText : "(null)"); }
	void StartNewUnit() override { m_Calls.emplace_back("new unit"); }

	std::vector<std::string> m_Calls;
};

// The rules of a game of many players.
class CManyPlayerRules : public CSingleplayRules
{
public:
	bool IsMultiplayer() override { return true; }
};

class TriggerSaveTest : public WorldPlayerTest
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		ASSERT_NE(Player(), nullptr);
		m_pPlayer->AddFlag(FL_PLAYER_CLIENT);
		m_pCrate = Spawn<CBaseEntity>("info_landmark", {{"targetname", "crate"}});
	}
	void TearDown() override
	{
		g_pGameRules = nullptr;
		WorldPlayerTest::TearDown();
	}
	// The touch, with the recording engine in the level's engine's place.
	void Touch(CBaseTrigger *pTrigger, CBaseEntity *pOther)
	{
		IQEngineServer *pLevelEngine = g_pEngineServer;
		g_pEngineServer = &m_Engine;
		pTrigger->Touch(pOther);
		g_pEngineServer = pLevelEngine;
	}
	CTriggerSave *AutoSave(Keys extra = {})
	{
		return Spawn<CTriggerSave>("trigger_autosave", {{"model", "*1"}}, extra);
	}
	CTriggerToggleSave *ToggleSave(Keys extra = {})
	{
		return Spawn<CTriggerToggleSave>("trigger_togglesave", {{"model", "*1"}}, extra);
	}
	std::vector<std::string> TakeCalls()
	{
		std::vector<std::string> calls = std::move(m_Engine.m_Calls);
		m_Engine.m_Calls.clear();
		return calls;
	}

	CSaveRecordingEngineServer m_Engine;
	CBaseEntity *m_pCrate = nullptr;
};
} // namespace

TEST_F(TriggerSaveTest, AnAutosaveVolumeSavesAtTheFirstPlayerTouchOnlyAndIsRemoved)
{
	struct Case
	{
		const char *pszNewLevelUnit;
		std::vector<std::string> calls;
	};
	const Case cases[] = {
		{"0", {"autosave\n"}},
		{"1", {"new unit", "autosave\n"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszNewLevelUnit);
		CTriggerSave *pSave = AutoSave({{"NewLevelUnit", c.pszNewLevelUnit}});
		Touch(pSave, m_pCrate);
		EXPECT_TRUE(TakeCalls().empty()) << "no player";
		EXPECT_FALSE(pSave->IsMarkedForDeletion());

		Touch(pSave, m_pPlayer);
		EXPECT_EQ(TakeCalls(), c.calls);
		EXPECT_TRUE(pSave->IsMarkedForDeletion());
		Touch(pSave, m_pPlayer);
		EXPECT_TRUE(TakeCalls().empty()) << "saved once";
	}
}

// "Enable" lets the volume save at the next player touch, once; "Disable"
// stops it; "Toggle" switches the trigger itself and leaves the save alone.
TEST_F(TriggerSaveTest, AToggleSaveVolumeSavesOncePerEnable)
{
	CTriggerToggleSave *pSave = ToggleSave();
	Touch(pSave, m_pCrate);
	EXPECT_TRUE(TakeCalls().empty()) << "no player";
	Touch(pSave, m_pPlayer);
	Touch(pSave, m_pPlayer);
	EXPECT_EQ(TakeCalls(), std::vector<std::string>{"autosave\n"});
	EXPECT_FALSE(pSave->IsMarkedForDeletion()) << "it stays for the next enable";

	Fire(pSave, "Enable");
	Touch(pSave, m_pPlayer);
	Touch(pSave, m_pPlayer);
	EXPECT_EQ(TakeCalls(), std::vector<std::string>{"autosave\n"});

	Fire(pSave, "Enable");
	Fire(pSave, "Disable");
	Touch(pSave, m_pPlayer);
	EXPECT_TRUE(TakeCalls().empty()) << "disabled";

	Fire(pSave, "Enable");
	const bool bTouchable = pSave->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER);
	Fire(pSave, "Toggle");
	EXPECT_NE(pSave->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER), bTouchable) << "the trigger's own switch";
	EXPECT_FALSE(pSave->m_bSaveDisabled) << "the save stays enabled";
	Touch(pSave, m_pPlayer);
	EXPECT_EQ(TakeCalls(), std::vector<std::string>{"autosave\n"});
}

TEST_F(TriggerSaveTest, AToggleSaveVolumeThatStartsDisabledWaitsForEnable)
{
	CTriggerToggleSave *pSave = ToggleSave({{"StartDisabled", "1"}});
	Touch(pSave, m_pPlayer);
	EXPECT_TRUE(TakeCalls().empty());
	Fire(pSave, "Enable");
	Touch(pSave, m_pPlayer);
	EXPECT_EQ(TakeCalls(), std::vector<std::string>{"autosave\n"});
}

TEST_F(TriggerSaveTest, BothVolumesRemoveThemselvesInAGameOfManyPlayers)
{
	CManyPlayerRules rules;
	for (const bool bMany : {false, true})
	{
		SCOPED_TRACE(bMany ? "many players" : "one player");
		g_pGameRules = bMany ? static_cast<CGameRules *>(&rules) : nullptr;
		CTriggerSave *pAuto = AutoSave();
		CTriggerToggleSave *pToggle = ToggleSave();
		EXPECT_EQ(pAuto->IsMarkedForDeletion(), bMany);
		EXPECT_EQ(pToggle->IsMarkedForDeletion(), bMany);
		UTIL_Remove(pAuto);
		UTIL_Remove(pToggle);
	}
}
