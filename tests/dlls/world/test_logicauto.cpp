// logic_auto: its outputs 0.2 s after activation, chosen by how the level
// started, and what a global state or spawn flag 1 changes.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/logic/logicauto.h"

#include <gtest/gtest.h>

namespace
{
// Checks when a logic_auto fires and which outputs it picks. The Auto helper spawns and activates
// one, then the tests run the ticks forward and read the event queue. The output to "lift" carries
// a delay of one second, so it is still pending when the queue is compared.
class LogicAutoTest : public WorldTest
{
protected:
	CLogicAuto *Auto(Keys extra = {})
	{
		CLogicAuto *pAuto = Spawn<CLogicAuto>("logic_auto",
											  {{"OnMapSpawn", "lift,Open,,1,-1"},
											   {"OnNewGame", "log,NewGame,,0,-1"},
											   {"OnLoadGame", "log,LoadGame,,0,-1"},
											   {"OnMapTransition", "log,Transition,,0,-1"},
											   {"OnBackgroundMap", "log,Background,,0,-1"}},
											  extra);
		pAuto->Activate();
		return pAuto;
	}
};
} // namespace

TEST_F(LogicAutoTest, FiresTheKindOfStartThenMapSpawnAFifthOfASecondAfterActivation)
{
	struct Case
	{
		MapLoadType_t loadType;
		const char *pszEvent;
	};
	const Case cases[] = {{MapLoad_NewGame, "log.NewGame"},
						  {MapLoad_LoadGame, "log.LoadGame"},
						  {MapLoad_Transition, "log.Transition"},
						  {MapLoad_Background, "log.Background"}};
	for (const Case &c : cases)
	{
		m_Globals.m_nLoadType = c.loadType;
		SetTick(1);
		g_InputEventQueue.Clear();
		Auto();
		// A fifth of a second is 13.3 ticks of 0.015 s and counts as 13. From tick 1 the outputs
		// are therefore due at tick 14, and tick 13 must still show nothing.
		RunTo(13);
		EXPECT_TRUE(PendingEvents().empty());
		RunTo(14);
		EXPECT_EQ(PendingEvents(), (std::vector<std::string>{c.pszEvent, "lift.Open"})) << c.pszEvent;
	}
}

TEST_F(LogicAutoTest, AGlobalStateThatIsNotOnKeepsItQuiet)
{
	Auto({{"globalstate", "power_on"}});
	RunTo(40);
	EXPECT_TRUE(PendingEvents().empty());
}

TEST_F(LogicAutoTest, SpawnFlagOneRemovesItAfterFiring)
{
	CLogicAuto *pOnce = Auto({{"spawnflags", "1"}});
	CLogicAuto *pKept = Auto();
	RunTo(14);
	EXPECT_TRUE(pOnce->IsMarkedForDeletion());
	EXPECT_FALSE(pKept->IsMarkedForDeletion());
}
