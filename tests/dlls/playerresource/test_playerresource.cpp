// The player resource: its creation with the level, the values it gathers for
// every slot, its smoothed ping and what it sends.
#include "../entities/sendroundtrip.h"
#include "../player/playerentitytestfixture.h"

#include "dlls/gameinterface/playerresource/playerresource.h"
#include "engine/network/fakelag.h"

namespace
{
class PlayerResourceTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		LoadLevel("floor", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) } }\n");
		// A clock away from zero lets the next think time be told from one that was not set.
		m_Globals.m_flCurTime = 5.0f;
		InitGameRules("CMultiplayRules");
	}
	void TearDown() override
	{
		// The fake lag is shared by all tests, so it is reset before the base fixture is taken
		// down.
		FakeLag().Reset();
		PlayerEntityTest::TearDown();
	}

	// The rules' standard entities, as a level's start makes them.
	CPlayerResource *CreateResource()
	{
		// The resource is handed over through the global pointer, so the rules must be installed
		// before this is called.
		g_pGameRules->CreateStandardEntities();
		return g_pPlayerResource;
	}

	// One think of the resource, a tenth of a second after the last.
	void Think(CPlayerResource *pResource)
	{
		// The think runs at the current time and the clock moves afterwards, so the first think
		// happens at 5.0.
		pResource->ResourceThink();
		m_Globals.m_flCurTime += 0.1f;
	}
};
} // namespace

TEST_F(PlayerResourceTest, TheRulesCreateOneAtTheOriginSentToAllAndNeverSaved)
{
	CPlayerResource *pResource = CreateResource();
	ASSERT_NE(pResource, nullptr);
	EXPECT_STREQ(pResource->GetClassname(), "player_manager");
	EXPECT_EQ(pResource->GetAbsOrigin(), Vector(0.0f, 0.0f, 0.0f));
	EXPECT_STREQ(pResource->GetServerClass()->m_pNetworkName, "CPlayerResource");
	EXPECT_NE(pResource->UpdateTransmitState() & EDICTSTATE_ALWAYS, 0);
	EXPECT_NE(pResource->ObjectCaps() & FCAP_NOT_SAVED, 0);
	EXPECT_NEAR(pResource->GetNextThink(), 5.0f, 0.015f) << "thinks at once";
	// Removing the entity also clears the global pointer, so nothing is left pointing at it.
	UTIL_RemoveImmediate(pResource);
	EXPECT_EQ(g_pPlayerResource, nullptr);
}

TEST_F(PlayerResourceTest, ItGathersEachSlotAndALeaverKeepsItsValues)
{
	std::vector<CBasePlayer *> players = AddPlayers(2);
	CPlayerResource *pResource = CreateResource();
	// Slots count from one: the first player fills element 1 of each array and the second fills
	// element 2.
	players[0]->m_iFrags = 7;
	players[0]->m_iDeaths = 2;
	players[0]->ChangeTeam(20);
	players[1]->m_iHealth = -20;
	players[1]->m_lifeState = LIFESTATE_DEAD;
	Think(pResource);

	EXPECT_EQ(pResource->m_iScore[1], 7);
	EXPECT_EQ(pResource->m_iDeaths[1], 2);
	EXPECT_EQ(pResource->m_iTeam[1], 20);
	EXPECT_EQ(pResource->m_bConnected[1], 1);
	EXPECT_EQ(pResource->m_bAlive[1], 1);
	EXPECT_EQ(pResource->m_iHealth[1], 100);
	EXPECT_EQ(pResource->m_bAlive[2], 0);
	EXPECT_EQ(pResource->m_iHealth[2], 0) << "a health of -20 is sent as 0";

	// Encodes and decodes the table, to show that the values survive sending as well as gathering.
	// The number after the dot is the slot.
	auto values = RoundTrip(*CPlayerResource::GetServerClassStatic()->m_pTable, pResource);
	EXPECT_EQ(values["m_iTeam.001"].m_nValue, 20) << "every team number fits";
	EXPECT_EQ(values["m_iScore.001"].m_nValue, 7);
	EXPECT_EQ(values["m_iHealth.002"].m_nValue, 0);

	// Only the connected flag follows the departure. The other values are no longer gathered, so
	// those of the last connected think stay.
	players[0]->SetConnected(false);
	Think(pResource);
	EXPECT_EQ(pResource->m_bConnected[1], 0);
	EXPECT_EQ(pResource->m_iScore[1], 7);
	EXPECT_EQ(pResource->m_iDeaths[1], 2);
	EXPECT_EQ(pResource->m_iTeam[1], 20);
	EXPECT_EQ(pResource->m_iHealth[1], 100);
}

TEST_F(PlayerResourceTest, PingIsSmoothedEveryTwentiethThink)
{
	std::vector<CBasePlayer *> players = AddPlayers(1);
	CPlayerResource *pResource = CreateResource();
	// 100 ms of ping: the latency less half a command interval, a tick and half a tick.
	EngineServer().Clients().SetConVarValue(1, "cl_cmdrate", "100");
	// In milliseconds, 128 less 5, 15 and 7.5 leaves 100.5, which counts as 100.
	FakeLag().Set(1, 128);
	std::vector<int> pings;
	for (int think = 1; think <= 80; ++think)
	{
		Think(pResource);
		if (think == 19)
		{
			EXPECT_EQ(pResource->m_iPing[1], 0) << "no ping before the 20th think";
		}
		if (think % 20 == 0)
			pings.push_back(pResource->m_iPing[1]);
	}
	// Each step keeps four fifths of the old ping and adds a fifth of the new, cut to a whole
	// number that the next step starts from: 0 gives 20, then 16 + 20 = 36, 28.8 + 20 = 48 and
	// 38.4 + 20 = 58.
	EXPECT_EQ(pings, (std::vector<int>{20, 36, 48, 58}));
	EXPECT_EQ(pResource->m_nUpdateCounter, 80);
}
