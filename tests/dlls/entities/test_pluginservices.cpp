// The plug-in services as a plug-in finds them through the library's factory:
// players by edict for the information and bot managers, bot creation, and the
// plug-in message check.
#include "playertestfixture.h"

#include "interfaces/iplayerinfo.h"
#include "interfaces/iqengineserver.h"

namespace
{
// The cast checks nothing, so T has to be the interface that the version string names.
template <typename T> T *Service(const char *pszVersion)
{
	return static_cast<T *>(GetOwnFactory()(pszVersion, nullptr));
}

class PluginServicesTest : public PlayerTest
{
protected:
	void SetUp() override
	{
		PlayerTest::SetUp();
		m_pInfo = Service<IPlayerInfoManager>(IFACE_NAME_PLAYER_INFO);
		m_pBots = Service<IBotManager>(IFACE_NAME_BOT_CONTROL);
		// A fatal failure during set-up keeps the test body from running, so the tests can use
		// both pointers without checking them.
		ASSERT_NE(m_pInfo, nullptr);
		ASSERT_NE(m_pBots, nullptr);
	}

	IPlayerInfoManager *m_pInfo = nullptr;
	IBotManager *m_pBots = nullptr;
};
} // namespace

TEST_F(PluginServicesTest, BothInfoManagerVersionsAnswerWithOneObject)
{
	EXPECT_EQ(Service<IPlayerInfoManager>(IFACE_NAME_PLAYER_INFO_V1), m_pInfo);
	// Plug-ins get the address of the host's own globals and not a copy, so later changes are
	// visible to them.
	EXPECT_EQ(m_pInfo->GetGlobalVars(), &m_Globals);
}

TEST_F(PluginServicesTest, PlayerInfoOnlyForAnEdictHoldingAPlayer)
{
	AddPlayers(2);
	IPlayerInfo *pInfo = m_pInfo->GetPlayerInfo(m_Players[1]->edict());
	ASSERT_NE(pInfo, nullptr);
	EXPECT_STREQ(pInfo->GetName(), "player2");
	EXPECT_EQ(pInfo->GetUserID(), m_Players[1]->GetUserID());
	EXPECT_STREQ(pInfo->GetNetworkIDString(),
				 EngineServer().GetPlayerNetworkIDString(m_Players[1]->edict()));

	// A null edict stands for edict 0, here a point entity.
	CBaseEntity *pPoint = CreateEntityByName("info_landmark", 0);
	ASSERT_NE(pPoint, nullptr);
	EXPECT_EQ(m_pInfo->GetPlayerInfo(nullptr), nullptr);
	EXPECT_EQ(m_pInfo->GetPlayerInfo(pPoint->edict()), nullptr);
	// This edict is allocated but holds no entity, the remaining way for a lookup to find no
	// player.
	entityslot_t *pEmpty = EngineServer().CreateEdict();
	EXPECT_EQ(m_pInfo->GetPlayerInfo(pEmpty), nullptr);
	EngineServer().RemoveEdict(pEmpty);
}

TEST_F(PluginServicesTest, BotControllerOnlyForBotControlledPlayers)
{
	AddPlayers(2);
	EXPECT_EQ(m_pBots->GetBotController(m_Players[0]->edict()), nullptr);
	EXPECT_EQ(m_pBots->GetBotController(nullptr), nullptr);

	// The flag alone turns an ordinary player into one that the bot manager will hand out.
	m_Players[1]->AddFlag(FL_BOT);
	IBotController *pBot = m_pBots->GetBotController(m_Players[1]->edict());
	ASSERT_NE(pBot, nullptr);
	EXPECT_TRUE(m_Players[1]->IsBotControlled());
	pBot->SetAbsOrigin(Vector(10.0f, 20.0f, 30.0f));
	EXPECT_EQ(m_Players[1]->GetAbsOrigin(), Vector(10.0f, 20.0f, 30.0f));
	// The player has no parent, so the local origin equals the absolute one just set.
	EXPECT_EQ(pBot->GetLocalOrigin(), Vector(10.0f, 20.0f, 30.0f));
}

TEST_F(PluginServicesTest, BotControlsOfAHumanPlayerChangeNothing)
{
	AddPlayers(1);
	// Taken straight from the player, because the bot manager would return null for a human. The
	// controls must therefore refuse by themselves: setters are ignored, and the origin reads as
	// zero although the player stands at (1, 2, 3).
	CPlayerInfo *pControls = m_Players[0]->GetPlayerInfo();
	m_Players[0]->SetAbsOrigin(Vector(1.0f, 2.0f, 3.0f));
	pControls->SetAbsOrigin(Vector(50.0f, 0.0f, 0.0f));
	pControls->SetLocalAngles(QAngle(0.0f, 90.0f, 0.0f));
	EXPECT_EQ(m_Players[0]->GetAbsOrigin(), Vector(1.0f, 2.0f, 3.0f));
	EXPECT_EQ(m_Players[0]->GetLocalAngles(), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(pControls->GetLocalOrigin(), Vector(0.0f, 0.0f, 0.0f));
}

TEST_F(PluginServicesTest, CreateBotFailsWithOneLine)
{
	// A free slot gets no player from this engine; a full server has no slot at all.
	for (bool bFull : {false, true})
	{
		// The free slot is tried first, since the player added for the full server stays for the
		// rest of the test.
		if (bFull)
			AddPlayers(1);
		else
			EngineServer().SetMaxClients(1);
		// A new capture for each round, so the exact comparison also shows that the line is
		// printed only once.
		testsupport::CSpewCapture spew;
		EXPECT_EQ(m_pBots->CreateBot("bot"), nullptr) << bFull;
		EXPECT_EQ(spew.Text(), "Failed to create Bot.\n") << bFull;
	}
}

TEST_F(PluginServicesTest, CreateBotMarksThePlayerInTheNewSlotAsABotOnTeamZero)
{
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	// The engine puts a player into the slot it connects the fake client to.
	CBaseEntity *pPlayer = CreateEntityByName("test_util_player", 1);
	ASSERT_NE(pPlayer, nullptr);
	// The ground flag, team 3 and the suit are leftovers that CreateBot has to clear.
	pPlayer->AddFlag(FL_GROUNDED);
	pPlayer->ChangeTeam(3);
	ToBasePlayer(pPlayer)->EquipSuit();

	entityslot_t *pEdict = m_pBots->CreateBot("bot");
	ASSERT_EQ(pEdict, pPlayer->edict());
	EXPECT_FALSE(ToBasePlayer(pPlayer)->m_Local.m_bWearingSuit) << "a bot starts with nothing, the suit included";
	// The flags are compared as a whole, which also proves that the ground flag is gone.
	EXPECT_EQ(pPlayer->GetFlags(), FL_PLAYER_CLIENT | FL_BOT | FL_AUTOAIM_TARGET) << "a spawned player is an aim target";
	EXPECT_EQ(pPlayer->GetTeamNumber(), 0);
	EXPECT_TRUE(EngineServer().Clients().IsFake(1));
	EXPECT_NE(m_pBots->GetBotController(pEdict), nullptr);
}

TEST_F(PluginServicesTest, PluginMessagesAreAlwaysAllowed)
{
	auto *pCheck = Service<IPluginHelpersCheck>(IFACE_NAME_HELPER_CHECK);
	ASSERT_NE(pCheck, nullptr);
	// Null and zero arguments are enough, as the answer is yes regardless of them.
	EXPECT_TRUE(pCheck->AllowPluginMessage("plugin", nullptr, 0, nullptr));
}
