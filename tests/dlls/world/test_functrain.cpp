// func_train: placement on its first corner, legs from corner to corner at its
// speed with "InPass" on arrival, corner waits (positive, none, -1), stop and
// jump corners, the "Start", "Stop" and "Toggle" inputs and use, corner
// speeds, blocking, and corners reached without moving.
#include "dlls/world/worldtestfixture.h"
#include "support/expectnear.h"

#include "dlls/world/paths/pathcorner.h"
#include "dlls/world/trains/functrain.h"
#include "support/datadesclayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Time moves by hand here: a test spawns corners, then the train, fires an input and steps the
// clock, reading corner passes from the event queue. The tick counts rest on a tick of 0.015 s, so
// a train at speed 100 covers 1.5 units per tick and a leg of 150 units takes 100 ticks.
class FuncTrainTest : public WorldTest
{
protected:
	// Wires OnPass to a "watcher" target, so each pass shows up in the queue as "watcher.Passed".
	// The -1 at the end lets the output fire without limit, which the loop test needs because its
	// two corners are passed again and again.
	CPathCorner *Corner(const char *pszName, const char *pszOrigin, const char *pszTarget, Keys extra = {})
	{
		return Spawn<CPathCorner>("path_corner",
								  {{"targetname", pszName}, {"origin", pszOrigin}, {"target", pszTarget},
								   {"OnPass", "watcher,Passed,,0,-1"}},
								  extra);
	}
	// A train on the slab model heading for "c1"; named trains wait to be started.
	CFuncTrain *Train(Keys extra = {})
	{
		// The corners must already be spawned, since activation looks up the target by name and
		// warns when it finds none. Once this returns, the train sits on c1.
		CFuncTrain *pTrain = Spawn<CFuncTrain>("func_train", {{"model", "*1"}, {"target", "c1"}}, extra);
		pTrain->Activate();
		return pTrain;
	}
	// C1 (0 0 64) -> c2 (150 0 64) -> c3 (300 0 64), with the keys for c2.
	void Line(Keys c2 = {})
	{
		m_pC1 = Corner("c1", "0 0 64", "c2");
		m_pC2 = Corner("c2", "150 0 64", "c3", c2);
		m_pC3 = Corner("c3", "300 0 64", "");
	}
	// Steps the train's clock for the ticks; the corners passed meanwhile.
	int PassesDuring(CFuncTrain *pTrain, int ticks)
	{
		// Counts whatever is in the queue, so events left over from before the call are added to
		// the first tick. Clearing after each count keeps one pass from being counted again on the
		// next tick.
		int passes = 0;
		for (int i = 0; i < ticks; ++i)
		{
			StepPusher(pTrain);
			passes += static_cast<int>(PendingEvents().size());
			g_InputEventQueue.Clear();
		}
		return passes;
	}

	// Line() overwrites these pointers without removing the entities they named, so a test that
	// calls it in a loop must get rid of the old corners itself.
	CPathCorner *m_pC1 = nullptr;
	CPathCorner *m_pC2 = nullptr;
	CPathCorner *m_pC3 = nullptr;
};
} // namespace

TEST(FuncTrainRegistration, TheDescriptionSavesTheLegAndTakesItsKeys)
{
	// Each row gives the field, its type and the map key that fills it. A null key marks state
	// that is saved but cannot be set from the map, while the block damage is read from "dmg".
	constexpr DataDescFieldCase fields[] = {
		{"m_hCurrentTarget", FIELD_EHANDLE, nullptr}, {"m_activated", FIELD_BOOLEAN, nullptr},
		{"m_hEnemy", FIELD_EHANDLE, nullptr},		   {"m_flNextBlockTime", FIELD_TIME, nullptr},
		{"m_iszLastTarget", FIELD_STRING, nullptr},   {"m_flBlockDamage", FIELD_FLOAT, "dmg"},
	};
	ExpectDataDescFields(CFuncTrain::m_DataMap, "CFuncTrain", &CBasePlatTrain::m_DataMap, fields);
	for (const char *pszInput : {"Toggle", "Start", "Stop"})
		EXPECT_NE(FindInputEntry(&CFuncTrain::m_DataMap, pszInput), nullptr) << pszInput;
}

TEST_F(FuncTrainTest, SpawnDefaultsAndAWarningWithoutATarget)
{
	// The capture has to exist before the first spawn, because the missing target is reported
	// during the spawn itself. A target that is named but not found is reported only on
	// activation, with a different text, so the first warning cannot satisfy the second check.
	testsupport::CSpewCapture capture;
	auto *pLone = Spawn<CFuncTrain>("func_train", {{"model", "*1"}});
	EXPECT_NE(capture.Text().find("FuncTrain with no target\n"), std::string::npos) << capture.Text();
	EXPECT_EQ(pLone->m_flSpeed, 100.0f);
	EXPECT_EQ(pLone->m_flBlockDamage, 2.0f);
	EXPECT_EQ(pLone->m_volume, 0.85f);

	auto *pGhost = Spawn<CFuncTrain>("func_train", {{"model", "*1"}, {"target", "nowhere"}, {"spawnflags", "8"}});
	EXPECT_TRUE(pGhost->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	pGhost->Activate();
	EXPECT_NE(capture.Text().find("Can't find target of train nowhere\n"), std::string::npos) << capture.Text();
}

TEST_F(FuncTrainTest, ANamedTrainWaitsOnItsFirstCornerAndDrivesLegByLeg)
{
	Line({{"wait", "1"}});
	CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
	// The box centre on the corner
	ExpectNear(pTrain->GetLocalOrigin(), Vector(0, 0, 64));
	EXPECT_TRUE(pTrain->HasSpawnFlags(CFuncTrain::kTrainFlagWaitRetrigger));
	// The 100 ticks are as long as a whole leg takes, so a train that ignored its wait flag would
	// have passed c2 by now.
	EXPECT_EQ(PassesDuring(pTrain, 100), 0);

	Fire(pTrain, "Start");
	ExpectNear(pTrain->GetLocalVelocity(), Vector(100, 0, 0));
	EXPECT_NE(pTrain->m_pMovementSound, nullptr);
	// 150 units at 100 a second: the pass on the 100th tick.
	EXPECT_EQ(PassesDuring(pTrain, 99), 0);
	ASSERT_EQ(PassesDuring(pTrain, 1), 1);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(150, 0, 64));
	EXPECT_EQ(pTrain->m_pMovementSound, nullptr) << "silent while it waits";
	// A second's wait, then the next leg.
	EXPECT_EQ(PassesDuring(pTrain, 66), 0);
	ExpectNear(pTrain->GetLocalVelocity(), Vector(0, 0, 0));
	// Off after 67 ticks, there 100 later (the clock's rounding may add one).
	EXPECT_EQ(PassesDuring(pTrain, 1 + 100 + 2), 1);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(300, 0, 64));
	// The end of the chain: it stays.
	EXPECT_EQ(PassesDuring(pTrain, 50), 0);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(300, 0, 64));
}

TEST_F(FuncTrainTest, AnUnnamedTrainSetsOffByItselfAndTakesTheSpeedOfTheCornerItLeaves)
{
	// The speed sits on c1, the corner being left. Seven ticks are 0.105 s, just past the start
	// delay of 0.1 s, and the leg of 150 units at 300 lasts half a second, so the velocity is read
	// in mid-leg.
	m_pC1 = Corner("c1", "0 0 64", "c2", {{"speed", "300"}});
	m_pC2 = Corner("c2", "150 0 64", "");
	CFuncTrain *pTrain = Train();
	EXPECT_FALSE(pTrain->HasSpawnFlags(CFuncTrain::kTrainFlagWaitRetrigger));
	PassesDuring(pTrain, 7);
	// Off a tenth of a second later at c1's speed
	ExpectNear(pTrain->GetLocalVelocity(), Vector(300, 0, 0));
}

TEST_F(FuncTrainTest, ATrainAlongPathTracksTakesTheirSpeedsToo)
{
	auto *pFirst = Spawn<CBaseEntity>("path_track", {{"targetname", "c1"}, {"origin", "0 0 64"}, {"target", "c2"},
													 {"speed", "250"}});
	auto *pSecond = Spawn<CBaseEntity>("path_track", {{"targetname", "c2"}, {"origin", "150 0 64"}});
	ASSERT_TRUE(pFirst && pSecond);
	// Both tracks are spawned before either is activated, so the "c2" that the first one targets
	// already exists at that point.
	pFirst->Activate();
	pSecond->Activate();
	CFuncTrain *pTrain = Train();
	PassesDuring(pTrain, 7);
	ExpectNear(pTrain->GetLocalVelocity(), Vector(250, 0, 0));
}

TEST_F(FuncTrainTest, CornerFlagsAndWaitsStopOrJumpTheTrain)
{
	// Both holding corners keep the train at c2, but only the stop corner sets the wait flag, and
	// that flag decides whether a later Start has any effect.
	struct Case
	{
		const char *pszWhat;
		Keys c2;
		bool bFlagged;
		bool bWaitsForEver;
	};
	const Case cases[] = {
		{"stop corner", {{"spawnflags", "1"}}, true, true},
		{"wait -1", {{"wait", "-1"}}, false, true},
		{"no wait", {}, false, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		// Every round uses the names c1 to c3 again, so the corners of the round before must be
		// gone or a lookup by name could find one of them.
		gEntList.Clear();
		Line(c.c2);
		CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
		Fire(pTrain, "Start");
		// c2 is due on tick 100 and c3 not before tick 200, so 102 ticks leave room for rounding
		// and still hold exactly one pass.
		EXPECT_EQ(PassesDuring(pTrain, 102), 1);
		EXPECT_EQ(pTrain->HasSpawnFlags(CFuncTrain::kTrainFlagWaitRetrigger), c.bFlagged);
		PassesDuring(pTrain, 300);
		ExpectNear(pTrain->GetLocalOrigin(), c.bWaitsForEver ? Vector(150, 0, 64) : Vector(300, 0, 64));
	}
}

TEST_F(FuncTrainTest, ACornerWithWaitMinusOneNeedsTwoTogglesToGoOn)
{
	Line({{"wait", "-1"}});
	CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
	Fire(pTrain, "Start");
	PassesDuring(pTrain, 120);
	Fire(pTrain, "Start");
	PassesDuring(pTrain, 10);
	// Not flagged: Start does nothing
	ExpectNear(pTrain->GetLocalVelocity(), Vector(0, 0, 0));

	// At a corner with wait -1 the train stands still but is not flagged as stopped. The first
	// Toggle therefore takes the stopping branch and sets the flag, and the second finds the flag
	// and starts the next leg.
	Fire(pTrain, "Toggle");
	EXPECT_TRUE(pTrain->HasSpawnFlags(CFuncTrain::kTrainFlagWaitRetrigger));
	Fire(pTrain, "Toggle");
	// On toward c3, not back to c2
	ExpectNear(pTrain->GetLocalVelocity(), Vector(100, 0, 0));
	PassesDuring(pTrain, 101);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(300, 0, 64));
}

TEST_F(FuncTrainTest, AJumpCornerIsReachedAtOnceWithItsPass)
{
	Line({{"spawnflags", "2"}, {"wait", "1"}});
	CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
	Fire(pTrain, "Start");
	// No tick has run since Start: the move and the pass both happen inside the input. The one
	// second wait at c2 then holds the train, so no movement sound is playing.
	ExpectNear(pTrain->GetLocalOrigin(), Vector(150, 0, 64));
	EXPECT_TRUE(pTrain->GetEffects() & EF_NO_INTERPOLATION);
	EXPECT_EQ(pTrain->m_pMovementSound, nullptr);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Passed"});
}

TEST_F(FuncTrainTest, ToggleStopsAMovingTrainAndSendsItOnTowardTheSameCorner)
{
	Line({{"wait", "5"}});
	CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
	Fire(pTrain, "Start");
	PassesDuring(pTrain, 40);
	Fire(pTrain, "Toggle");
	ExpectNear(pTrain->GetLocalVelocity(), Vector(0, 0, 0));
	// While the train is under way m_target already names the corner after the one it is heading
	// for, here c3. Stopping puts c2 back, or the next start would skip it.
	EXPECT_STREQ(STRING(pTrain->m_target), "c2");
	const Vector stopped = pTrain->GetLocalOrigin();
	PassesDuring(pTrain, 100);
	ExpectNear(pTrain->GetLocalOrigin(), stopped);

	Fire(pTrain, "Toggle");
	ExpectNear(pTrain->GetLocalVelocity(), Vector(100, 0, 0));
	// The first 40 ticks covered 60 of the 150 units. The other 90 take 60 ticks, with one more
	// for rounding.
	EXPECT_EQ(PassesDuring(pTrain, 61), 1) << "c2 reached";
	ExpectNear(pTrain->GetLocalOrigin(), Vector(150, 0, 64), 0.01f);

	// Use stops and starts it the same way, on toward c3 after its stop at c2.
	pTrain->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_TRUE(pTrain->HasSpawnFlags(CFuncTrain::kTrainFlagWaitRetrigger));
	pTrain->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	ExpectNear(pTrain->GetLocalVelocity(), Vector(100, 0, 0));
}

TEST_F(FuncTrainTest, UsedWhileItWaitsAtACornerTheTrainStaysThereUntilUsedAgain)
{
	Line({{"wait", "1"}});
	CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
	Fire(pTrain, "Start");
	ASSERT_EQ(PassesDuring(pTrain, 105), 1) << "at c2, waiting";
	ASSERT_EQ(pTrain->GetLocalOrigin().x, 150.0f);
	pTrain->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	// The rest of the one second wait would be over after about 62 ticks. Running 300 shows that
	// the use cancelled the pending departure and did not merely delay it.
	EXPECT_EQ(PassesDuring(pTrain, 300), 0);
	EXPECT_EQ(pTrain->GetLocalOrigin().x, 150.0f) << "stopped where it waited";
	pTrain->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(PassesDuring(pTrain, 300), 1);
	EXPECT_EQ(pTrain->GetLocalOrigin().x, 300.0f) << "and on to c3 once used again";
}

TEST_F(FuncTrainTest, ARestoredTrainPassesEachCornerOnce)
{
	struct Case
	{
		const char *pszWhen;
		int ticksBefore;
		int passesAfter;
	};
	// After 40 ticks c2 and c3 are both still ahead, which makes two passes. After 105 ticks c2
	// has been passed and only c3 is left.
	const Case cases[] = {{"on its way to c2", 40, 2}, {"waiting at c2", 105, 1}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhen);
		Line({{"wait", "1"}});
		CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
		Fire(pTrain, "Start");
		PassesDuring(pTrain, c.ticksBefore);
		pTrain->OnRestore();
		EXPECT_STREQ(STRING(pTrain->m_target), "c3");
		// 400 ticks cover the longer case: about 60 to finish the leg, 67 of waiting and 100 to
		// c3, 227 in all.
		EXPECT_EQ(PassesDuring(pTrain, 400), c.passesAfter);
		EXPECT_EQ(pTrain->GetLocalOrigin().x, 300.0f);
		for (CBaseEntity *pEntity : {static_cast<CBaseEntity *>(pTrain), static_cast<CBaseEntity *>(m_pC1),
									 static_cast<CBaseEntity *>(m_pC2), static_cast<CBaseEntity *>(m_pC3)})
			UTIL_Remove(pEntity);
		// UTIL_Remove only marks the entities. The cleanup deletes them, so the next round can use
		// the same names again.
		gEntList.CleanupDeleteList();
	}
}

TEST_F(FuncTrainTest, ABlockerIsCrushedAtMostTwiceASecond)
{
	Line();
	CFuncTrain *pTrain = Train({{"dmg", "7"}});
	// Blocked() is called directly, so the victim can stand far from the train and need not touch
	// it.
	auto *pVictim = Spawn<CBaseEntity>("func_plat", {{"model", "*1"}, {"origin", "500 500 100"}});
	pVictim->m_takedamage = 2;
	pVictim->SetHealth(100);
	pTrain->Blocked(pVictim);
	pTrain->Blocked(pVictim);
	EXPECT_EQ(pVictim->GetHealth(), 93);
	// 34 ticks are 0.51 s, just past the half second between two hits. The second call above fell
	// in the same tick as the first and took nothing, which is why the health goes 100, 93, 86.
	SetTick(Tick() + 34);
	pTrain->Blocked(pVictim);
	EXPECT_EQ(pVictim->GetHealth(), 86);
}

TEST_F(FuncTrainTest, ALoopOfCornersInOnePlaceNeverRecursesForEver)
{
	Corner("c1", "0 0 64", "c2");
	Corner("c2", "0 0 64", "c1");
	CFuncTrain *pTrain = Train({{"targetname", "shuttle"}});
	Fire(pTrain, "Start");
	// The second corner reached without moving hands the next leg to the next tick.
	EXPECT_EQ(PendingEvents().size(), 2u);
	// The two passes made inside Start are dropped here, or the first tick would count them and
	// the total would be 22. After that each tick passes both corners once, so ten ticks give 20.
	g_InputEventQueue.Clear();
	EXPECT_EQ(PassesDuring(pTrain, 10), 20);
}
