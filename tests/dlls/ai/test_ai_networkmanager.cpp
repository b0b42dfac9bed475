// The level's node network manager: an empty network before the entities, a
// manager when the map placed none, and the graph ready at its first think.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_networkmanager.h"

#include <gtest/gtest.h>

namespace
{
class AINetworkManagerTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_pSavedNet = g_pBigNet;
		m_bSavedReady = g_bGraphReady;
		g_pBigNet = nullptr;
		g_bGraphReady = false;
	}
	void TearDown() override
	{
		AI_NetworkLevelShutdown();
		g_pBigNet = m_pSavedNet;
		g_bGraphReady = m_bSavedReady;
		EntityTest::TearDown();
	}

	CAI_Network *m_pSavedNet = nullptr;
	bool m_bSavedReady = false;
};
} // namespace

TEST_F(AINetworkManagerTest, ALevelWithoutAManagerGetsOneThatMakesItsEmptyGraphReady)
{
	AI_NetworkLevelInitPreEntity();
	ASSERT_NE(g_pBigNet, nullptr);
	EXPECT_EQ(g_pBigNet->NumNodes(), 0);
	AI_NetworkLevelInitPostEntity();
	CAI_NetworkManager *pManager = CAI_NetworkManager::Get();
	ASSERT_NE(pManager, nullptr);
	EXPECT_FALSE(g_bGraphReady) << "ready only at the manager's first think";
	pManager->DelayedInit();
	EXPECT_TRUE(g_bGraphReady);

	AI_NetworkLevelInitPostEntity();
	int managers = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "ai_network"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "ai_network"))
		++managers;
	EXPECT_EQ(managers, 1) << "a level that has a manager gets no second";

	AI_NetworkLevelShutdown();
	EXPECT_EQ(g_pBigNet, nullptr);
	EXPECT_FALSE(g_bGraphReady);
}

// A loaded game brings the manager back after the level's shutdown forgot the
// graph: restored after its first think, it makes the graph ready at once;
// restored before it, that think still does.
TEST_F(AINetworkManagerTest, ARestoredManagerReadiesTheLoadedLevelsGraph)
{
	m_Globals.m_nTickCount = 10;
	m_Globals.m_flCurTime = 10 * m_Globals.m_flIntervalPerTick;
	AI_NetworkLevelInitPreEntity();
	AI_NetworkLevelInitPostEntity();
	CAI_NetworkManager *pManager = CAI_NetworkManager::Get();
	ASSERT_NE(pManager, nullptr);

	pManager->OnRestore();
	EXPECT_FALSE(g_bGraphReady) << "restored before its first think";
	pManager->PhysicsRunThink();
	EXPECT_TRUE(g_bGraphReady);

	g_bGraphReady = false;
	pManager->OnRestore();
	EXPECT_TRUE(g_bGraphReady) << "restored after its first think";
}
