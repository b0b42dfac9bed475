// func_tracktrain: its registrations, keys and spawn, placement on its first
// node, the drive along the track tick by tick through the real simulation
// step (nodes passed at the tick its speed gives, dead ends, disabled nodes,
// node speeds), its inputs and quarter-step use, turning and banking, the
// control area, blockers and its motion sounds.
#include "dlls/world/worldtestfixture.h"
#include "support/expectnear.h"

#include "dlls/entities/think/thinktick.h"
#include "dlls/world/paths/pathtrack.h"
#include "dlls/world/trains/functraincontrols.h"
#include "dlls/world/trains/functracktrain.h"
#include "engine/services/enginesoundserver.h"
#include "dlls/entities/util/engineservices.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

extern SendPropTable DT_FuncTrackTrain;

namespace
{
// Builds tracks from real path_track nodes and drives trains through the simulation tick. A test
// makes its nodes first, then the train, then calls Place or RunTo, because the train looks up its
// first node by name on the tick after it spawns.
class TrackTrainTest : public WorldTest
{
protected:
	// The developer level and the sound interface are globals that some tests here set. They are
	// put back before the base class takes the world down, so they don't reach the next test.
	void TearDown() override
	{
		SetDeveloperLevel(0);
		g_pEngineSound = nullptr;
		WorldTest::TearDown();
	}

	// Takes the link keys and the extra keys as separate lists, so a helper such as StraightTrack
	// can pass a caller's keys on beside its own. All keys go in before DispatchSpawn, which lets
	// spawn flags and speeds count at spawn. The caller has to activate the node.
	CPathTrack *Node(const char *pszName, const char *pszOrigin, Keys link = {}, Keys extra = {})
	{
		auto *pNode = static_cast<CPathTrack *>(CreateEntityByName("path_track"));
		for (Keys list : {Keys{{"targetname", pszName}, {"origin", pszOrigin}}, link, extra})
		{
			for (const auto &[pszKey, pszValue] : list)
				pNode->KeyValue(pszKey, pszValue);
		}
		DispatchSpawn(pNode);
		return pNode;
	}
	// A straight track along x: a (0 0 0) -> b (150 0 0) -> c (450 0 0).
	void StraightTrack(Keys extraB = {}, Keys extraC = {})
	{
		// c gets no target, so it is the dead end of the track. Activation waits until all three
		// exist, because a and b name nodes that are spawned after them.
		m_pA = Node("a", "0 0 0", {{"target", "b"}});
		m_pB = Node("b", "150 0 0", {{"target", "c"}}, extraB);
		m_pC = Node("c", "450 0 0", extraC);
		for (CPathTrack *pNode : {m_pA, m_pB, m_pC})
			pNode->Activate();
	}
	// A train on the slab model, starting at the node "a".
	CFuncTrackTrain *Train(Keys extra = {}, const char *pszClass = "func_tracktrain")
	{
		return Spawn<CFuncTrackTrain>(pszClass, {{"targetname", "train"}, {"model", "*1"}, {"target", "a"}},
									  extra);
	}
	// Runs ticks until the train has placed itself on its first node.
	void Place(CFuncTrackTrain *pTrain)
	{
		// One tick is enough for the train to find its node. The queue is then emptied so the
		// "InPass" sent to a while placing isn't counted later. m_pA must be set before the call.
		// A failed ASSERT here leaves this helper but not the test that called it.
		RunTo(Tick() + 1);
		ASSERT_EQ(pTrain->m_ppath.Get(), m_pA);
		g_InputEventQueue.Clear();
	}
	// Drives the train from its first node for the ticks at full speed, then stops it.
	void DriveAndStop(CFuncTrackTrain *pTrain, int ticks)
	{
		// Leaves the train standing at some point between nodes with a node set, which the tests
		// of speed inputs and of Use need as their start.
		Place(pTrain);
		Fire(pTrain, "SetSpeed", "1");
		RunTo(Tick() + ticks);
		Fire(pTrain, "Stop");
	}
	// Runs the simulation tick by tick up to the tick, noting the first tick
	// at which each node was sent "InPass".
	void RunRecordingPasses(int lastTick)
	{
		// Going one tick at a time ties each event to the tick it was queued in. The queue is
		// emptied after every tick, so an event counts once; anything else waiting in it is
		// dropped too.
		while (Tick() < lastTick)
		{
			RunTo(Tick() + 1);
			for (const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent(); pEvent;
				 pEvent = pEvent->m_pNext)
			{
				CBaseEntity *pTarget = pEvent->m_pEntTarget.Get();
				if (pTarget && strcmp(STRING(pEvent->m_iTargetInput), "InPass") == 0)
				{
					// emplace keeps the tick already stored for a node, so later passes raise just
					// the count.
					m_PassTicks.emplace(STRING(pTarget->GetEntityName()), Tick());
					++m_PassCounts[STRING(pTarget->GetEntityName())];
				}
			}
			g_InputEventQueue.Clear();
		}
	}

	CPathTrack *m_pA = nullptr;
	CPathTrack *m_pB = nullptr;
	CPathTrack *m_pC = nullptr;
	// The tick of each node's first pass, and how many passes each got.
	std::map<std::string, int> m_PassTicks;
	std::map<std::string, int> m_PassCounts;
};
} // namespace

TEST(TrackTrainRegistration, TheTableSendsTheBaseEntityUnderItsOwnClass)
{
	// The one property is the base class table, so the train adds nothing of its own to what is
	// sent. A field added to the table has to be listed here.
	constexpr SendPropCase props[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0}};
	ExpectSendTableLayout(DT_FuncTrackTrain, "DT_FuncTrackTrain", props);
	EXPECT_STREQ(DT_FuncTrackTrain.m_pProps[0].m_pChildTable->m_pszName, "DT_BaseEntity");
	EXPECT_STREQ(CFuncTrackTrain::GetServerClassStatic()->m_pNetworkName, "CFuncTrackTrain");
	EXPECT_EQ(CFuncTrackTrain::GetServerClassStatic()->m_pTable, &DT_FuncTrackTrain);
}

TEST(TrackTrainRegistration, TheDescriptionSavesTheStateKeysAndFunctions)
{
	// The third column is the level key, with null for state that is saved but has no key. Note
	// that "startspeed" fills m_maxSpeed, the full speed that the speed inputs and Use scale by.
	constexpr DataDescFieldCase fields[] = {
		{"m_ppath", FIELD_EHANDLE, nullptr},
		{"m_length", FIELD_FLOAT, "wheels"},
		{"m_eVelocityType", FIELD_INTEGER, "velocitytype"},
		{"m_height", FIELD_FLOAT, "height"},
		{"m_maxSpeed", FIELD_FLOAT, "startspeed"},
		{"m_dir", FIELD_FLOAT, nullptr},
		{"m_controlMins", FIELD_VECTOR, nullptr},
		{"m_controlMaxs", FIELD_VECTOR, nullptr},
		{"m_bSoundPlaying", FIELD_BOOLEAN, nullptr},
		{"m_flVolume", FIELD_FLOAT, nullptr},
		{"m_flBank", FIELD_FLOAT, "bank"},
		{"m_oldSpeed", FIELD_FLOAT, nullptr},
		{"m_flBlockDamage", FIELD_FLOAT, "dmg"},
		{"m_eOrientationType", FIELD_INTEGER, "orientationtype"},
		{"m_iszSoundMove", FIELD_SOUNDNAME, "MoveSound"},
		{"m_iszSoundMovePing", FIELD_SOUNDNAME, "MovePingSound"},
		{"m_iszSoundStart", FIELD_SOUNDNAME, "StartSound"},
		{"m_iszSoundStop", FIELD_SOUNDNAME, "StopSound"},
		{"m_flMoveSoundMinTime", FIELD_FLOAT, "MoveSoundMinTime"},
		{"m_flMoveSoundMaxTime", FIELD_FLOAT, "MoveSoundMaxTime"},
		{"m_flNextMoveSoundTime", FIELD_TIME, nullptr},
		{"m_nMoveSoundMinPitch", FIELD_INTEGER, "MoveSoundMinPitch"},
		{"m_nMoveSoundMaxPitch", FIELD_INTEGER, "MoveSoundMaxPitch"},
	};
	ExpectDataDescFields(CFuncTrackTrain::m_DataMap, "CFuncTrackTrain", &CBaseEntity::m_DataMap, fields);
	for (const char *pszInput : {"Stop", "Resume", "StartForward", "StartBackward", "Toggle", "Reverse", "SetSpeed",
								 "SetSpeedDir", "SetSpeedReal"})
		EXPECT_NE(FindInputEntry(&CFuncTrackTrain::m_DataMap, pszInput), nullptr) << pszInput;
	// These are the registered names of the functions the train sets as its think or move-done
	// step. The lookup goes by the string, so renaming one in the table fails here.
	for (const char *pszFunction : {"CFuncTrackTrainNext", "CFuncTrackTrainFind", "CFuncTrackTrainNearestPath",
									"CFuncTrackTrainDeadEnd"})
		EXPECT_NE(FindFunctionByName(&CFuncTrackTrain::m_DataMap, pszFunction), nullptr) << pszFunction;
	EXPECT_NE(FindFunctionByName(&CFuncTrainControls::m_DataMap, "CFuncTrainControlsFind"), nullptr);
}

TEST_F(TrackTrainTest, SpawnSetsTheDefaultsTheMoverAndTheControlArea)
{
	CFuncTrackTrain *pTrain = Train();
	// With neither "speed" nor "startspeed" given, full speed falls back to 100.
	EXPECT_EQ(pTrain->m_maxSpeed, 100.0f);
	EXPECT_EQ(pTrain->m_nMoveSoundMinPitch, 60);
	EXPECT_EQ(pTrain->m_nMoveSoundMaxPitch, 200);
	EXPECT_EQ(pTrain->m_flVolume, 1.0f);
	EXPECT_EQ(pTrain->m_dir, 1.0f);
	EXPECT_EQ(pTrain->GetMoveType(), MOVETYPE_PUSH);
	EXPECT_EQ(pTrain->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
	EXPECT_FALSE(pTrain->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	// The slab model is 64 by 64 by 8, so its bounds reach 32, 32 and 4 from the centre. The
	// control area keeps them but for the top, raised by 72 to 4 + 72 = 76 to take in someone
	// standing on the train.
	ExpectNear(pTrain->m_controlMins, Vector(-32, -32, -4));
	ExpectNear(pTrain->m_controlMaxs, Vector(32, 32, 76));
	EXPECT_EQ(pTrain->ObjectCaps() & (FCAP_USE_DIRECTED | FCAP_USE_FROM_GROUND),
			  FCAP_USE_DIRECTED | FCAP_USE_FROM_GROUND);

	// 904 is 0x200 + 0x100 + 0x80 + 0x8. Three of these bits are checked below; 0x100, which ties
	// the pitch to the speed, is covered by MotionSoundsStartFollowTheSpeedAndStop. "volume"
	// counts in tenths, so 5 gives 0.5.
	CFuncTrackTrain *pFlagged = Train({{"spawnflags", "904"}, {"speed", "40"}, {"volume", "5"},
									   {"MoveSoundMinPitch", "80"}, {"MoveSoundMaxPitch", "120"}});
	EXPECT_EQ(pFlagged->m_maxSpeed, 40.0f) << "full speed from the start speed";
	EXPECT_EQ(pFlagged->m_nMoveSoundMinPitch, 80);
	EXPECT_EQ(pFlagged->m_nMoveSoundMaxPitch, 120);
	EXPECT_NEAR(pFlagged->m_flVolume, 0.5f, 1e-6f);
	EXPECT_EQ(pFlagged->CollisionProp()->GetSolid(), SOLIDTYPE_BRUSH) << "0x80";
	EXPECT_TRUE(pFlagged->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID)) << "8";
	EXPECT_TRUE(pFlagged->GetFlags() & FL_PLAYER_UNBLOCKABLE) << "0x200";
}

TEST_F(TrackTrainTest, BadNumbersFromTheLevelAreReportedAndReplaced)
{
	testsupport::CSpewCapture capture;
	// "1e999" is too large for a float and counts as not finite, like the others. Both speeds
	// become 0, after which full speed takes its default of 100. The capture has to exist before
	// the train, since the warnings come while its keys are read and it spawns.
	CFuncTrackTrain *pTrain = Train({{"speed", "nan"}, {"startspeed", "inf"}, {"wheels", "-inf"},
									 {"volume", "99"}, {"bank", "1e999"}});
	EXPECT_EQ(pTrain->m_maxSpeed, 100.0f);
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	EXPECT_EQ(pTrain->m_length, 0.0f);
	EXPECT_EQ(pTrain->m_flBank, 0.0f);
	EXPECT_EQ(pTrain->m_flVolume, 1.0f) << "clamped to 10 tenths";
	const std::string text = capture.Text();
	// Exactly one warning per key: a number may not be reported again at a later stage of the
	// spawn.
	for (const char *pszKey : {"\"speed\"", "\"startspeed\"", "\"wheels\"", "\"bank\""})
		EXPECT_EQ(testsupport::CountOf(text, std::string(pszKey) + " is not a finite number, using 0"), 1)
			<< pszKey << "\n" << text;
	EXPECT_NE(text.find("\"volume\" 99 is outside 0 to 10"), std::string::npos) << text;
}

TEST_F(TrackTrainTest, ATrainWithoutATargetSaysSo)
{
	testsupport::CSpewCapture capture;
	// Spawned without the Train helper, which would give it the target "a".
	Spawn<CFuncTrackTrain>("func_tracktrain", {{"model", "*1"}});
	EXPECT_NE(capture.Text().find("FuncTrain with no target"), std::string::npos);
}

TEST_F(TrackTrainTest, FindPlacesTheTrainOnItsFirstNodeFacingAlongTheTrack)
{
	m_pA = Node("a", "0 0 0", {{"target", "b"}});
	m_pB = Node("b", "0 100 100", {});
	m_pA->Activate();
	m_pB->Activate();
	CFuncTrackTrain *pTrain = Train({{"height", "8"}, {"wheels", "50"}});
	RunTo(Tick() + 1);
	EXPECT_EQ(pTrain->m_ppath.Get(), m_pA);
	// "height" lifts the train above the node, hence z = 8. The step to b is (0, 100, 100): a yaw
	// of 90 and a climb of 45 degrees, which is a pitch of -45, held as 315 because positive pitch
	// looks down.
	ExpectNear(pTrain->GetLocalOrigin(), Vector(0, 0, 8));
	EXPECT_NEAR(pTrain->GetLocalAngles().y, 90.0f, 1e-3f);
	EXPECT_NEAR(pTrain->GetLocalAngles().x, 315.0f, 1e-3f) << "climbing at 45 degrees";
	const EventQueuePrioritizedEvent_t *pPass = g_InputEventQueue.GetFirstEvent();
	ASSERT_NE(pPass, nullptr);
	EXPECT_EQ(pPass->m_pEntTarget.Get(), m_pA);
	EXPECT_STREQ(STRING(pPass->m_iTargetInput), "InPass");
	EXPECT_EQ(pPass->m_pCaller.Get(), pTrain);
	// Placing sends one "InPass" to the first node, with the train as caller, and queues nothing
	// else.
	EXPECT_EQ(pPass->m_pNext, nullptr);
	EXPECT_LE(pTrain->GetNextThinkTick(), 0) << "no speed, no drive";

	// Spawn flag 1 keeps the pitch at 0 on the same climbing track, and 16 keeps the angles from
	// the level altogether.
	CFuncTrackTrain *pFlat = Train({{"spawnflags", "1"}, {"wheels", "50"}});
	CFuncTrackTrain *pFixed = Train({{"spawnflags", "16"}, {"angles", "0 30 0"}});
	RunTo(Tick() + 1);
	EXPECT_EQ(pFlat->GetLocalAngles().x, 0.0f);
	EXPECT_EQ(pFixed->GetLocalAngles(), QAngle(0, 30, 0));
}

TEST_F(TrackTrainTest, ATrainMustStartOnAPathTrack)
{
	// The name matches the train's target but the class doesn't, so the lookup succeeds and the
	// train must still refuse the entity. It keeps its place and has no node, despite its speed of
	// 100.
	CBaseEntity *pNotANode = Create("info_landmark", "a");
	DispatchSpawn(pNotANode);
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	testsupport::CSpewCapture capture;
	RunTo(Tick() + 1);
	EXPECT_EQ(pTrain->m_ppath.Get(), nullptr);
	EXPECT_NE(capture.Text().find("func_track_train must be on a path of path_track\n"), std::string::npos);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(0, 0, 0));

	// Here the name itself finds nothing, and the train is likewise left without a node.
	CFuncTrackTrain *pLost = Spawn<CFuncTrackTrain>("func_tracktrain", {{"model", "*1"}, {"target", "nothing"}});
	RunTo(Tick() + 1);
	EXPECT_EQ(pLost->m_ppath.Get(), nullptr);
}

TEST_F(TrackTrainTest, ATrainPassesEachNodeAtTheTickItsSpeedGivesAndStopsAtTheEnd)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	// This one tick places the train and records a's pass, the tick from which the rest of the
	// timing is worked out.
	RunRecordingPasses(Tick() + 1);
	ASSERT_EQ(m_PassTicks.count("a"), 1u);
	const int placedTick = m_PassTicks["a"];
	// The drive starts a tenth of a second after placing; each tick it moves
	// 1.5 units and passes a node once the point 10 units ahead reaches it.
	const int driveTick = TimeToTicks(TicksToTime(placedTick) + 0.1f);
	// 140 / 1.5 = 93.3, rounded up: b is passed 94 ticks after the drive starts, while the train
	// itself is at 141.
	const int passB = driveTick + static_cast<int>(std::ceil((150.0f - 10.0f) / 1.5f));
	// At the end it covers the last stretch at its speed, then calls the dead end.
	const int lastStep = driveTick + static_cast<int>(std::ceil((450.0f - 10.0f) / 1.5f));
	// 440 / 1.5 rounds up to 294 ticks, which put the train at 441. The 9 units left take 6 ticks
	// at 1.5 each, and less one this gives 299 ticks after the drive starts.
	const int deadEnd = lastStep + static_cast<int>(std::lround((450.0f - 1.5f * (lastStep - driveTick)) / 1.5f)) - 1;
	RunRecordingPasses(deadEnd + 5);

	EXPECT_EQ(m_PassTicks["b"], passB);
	// The dead end may come one tick later than worked out, as the time of the last stretch is
	// turned into ticks. The end position allows no such slack.
	EXPECT_GE(m_PassTicks["c"], deadEnd);
	EXPECT_LE(m_PassTicks["c"], deadEnd + 1);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(450, 0, 0), 0.01f);
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	// The dead end clears m_flSpeed but leaves the speed it arrived with in m_oldSpeed.
	EXPECT_EQ(pTrain->m_oldSpeed, 100.0f);
	ExpectNear(pTrain->GetLocalVelocity(), Vector(0, 0, 0));
}

TEST_F(TrackTrainTest, StopAndResumeAndAToggleThatForgetsTheSpeed)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	Place(pTrain);
	// The drive starts a tenth of a second after placing, so 20 ticks, 0.3 s, are enough to see it
	// at full velocity.
	RunTo(Tick() + 20);
	EXPECT_NEAR(pTrain->GetLocalVelocity().x, 100.0f, 1e-3f);

	Fire(pTrain, "Stop");
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	// Stop stores the speed before clearing it, which is what Resume restores below. Toggle
	// doesn't keep it, so a Resume after a Toggle finds 0 and the train stays put.
	EXPECT_EQ(pTrain->m_oldSpeed, 100.0f);
	ExpectNear(pTrain->GetLocalVelocity(), Vector(0, 0, 0));
	const Vector stopped = pTrain->GetLocalOrigin();
	RunTo(Tick() + 10);
	ExpectNear(pTrain->GetLocalOrigin(), stopped);

	Fire(pTrain, "Resume");
	EXPECT_EQ(pTrain->m_flSpeed, 100.0f);
	EXPECT_NEAR(pTrain->GetLocalVelocity().x, 100.0f, 1e-3f);
	RunTo(Tick() + 10);
	EXPECT_GT(pTrain->GetLocalOrigin().x, stopped.x + 10.0f);

	Fire(pTrain, "Toggle");
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	EXPECT_EQ(pTrain->m_oldSpeed, 0.0f) << "a change to 0 records 0";
	SetDeveloperLevel(2);
	testsupport::CSpewCapture capture;
	Fire(pTrain, "Resume");
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	EXPECT_NE(capture.Text().find("TRAIN(train): Speed is 0\n"), std::string::npos) << capture.Text();

	// Nothing is left in m_oldSpeed at this point, so the 100 comes from the full speed.
	Fire(pTrain, "Toggle");
	EXPECT_EQ(pTrain->m_flSpeed, 100.0f);
}

TEST_F(TrackTrainTest, StartBackwardAndReverseTurnTheTrainKeepingTheNodeBehindIt)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	Place(pTrain);
	// b is passed about 100 ticks in, so after 120 the train runs between b and c with b as its
	// node.
	RunTo(Tick() + 120);
	ASSERT_EQ(pTrain->m_ppath.Get(), m_pB);

	Fire(pTrain, "StartBackward");
	EXPECT_FALSE(pTrain->IsGoingForward());
	// m_ppath is the node behind the train in its direction of travel. When the train turns
	// between b and c that node must change from b to c, or it would steer from the wrong end of
	// the stretch. Reverse swaps it back.
	EXPECT_EQ(pTrain->m_ppath.Get(), m_pC) << "the node behind a train going back";
	EXPECT_EQ(pTrain->m_flSpeed, -100.0f);
	EXPECT_NEAR(pTrain->GetLocalVelocity().x, -100.0f, 1e-3f);
	const float x = pTrain->GetLocalOrigin().x;
	RunTo(Tick() + 10);
	EXPECT_LT(pTrain->GetLocalOrigin().x, x);

	Fire(pTrain, "Reverse");
	EXPECT_TRUE(pTrain->IsGoingForward());
	EXPECT_EQ(pTrain->m_ppath.Get(), m_pB);
	EXPECT_EQ(pTrain->m_flSpeed, 100.0f);

	// The train already goes forward at full speed, so this must change neither node nor speed; a
	// second swap would put the node ahead of it.
	Fire(pTrain, "StartForward");
	EXPECT_EQ(pTrain->m_flSpeed, 100.0f);
	EXPECT_EQ(pTrain->m_ppath.Get(), m_pB);
}

TEST_F(TrackTrainTest, SpeedInputsClampTheirValues)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"startspeed", "200"}});
	// At most 20 * 0.015 * 200 = 60 units are covered, so the train stands well short of b while
	// the inputs are tried.
	DriveAndStop(pTrain, 20);
	struct Case
	{
		const char *pszInput;
		const char *pszValue;
		float expected;
	};
	// SetSpeed takes a share of full speed held to 0 to 1, SetSpeedDir one held to -1 to 1, and
	// SetSpeedReal units a second held to 0 to 200. So 0.5 gives 100, -0.25 gives -50 and 500
	// gives 200. Text that is no number, "nan" and "inf" give 0, and "inf" isn't clamped to full
	// speed.
	const Case cases[] = {
		{"SetSpeed", "0.5", 100.0f},  {"SetSpeed", "3", 200.0f},	 {"SetSpeed", "-1", 0.0f},
		{"SetSpeedDir", "-0.25", -50.0f}, {"SetSpeedDir", "-7", -200.0f}, {"SetSpeedDir", "0.5", 100.0f},
		{"SetSpeedReal", "75", 75.0f}, {"SetSpeedReal", "500", 200.0f}, {"SetSpeedReal", "fast", 0.0f},
		{"SetSpeedReal", "nan", 0.0f}, {"SetSpeed", "inf", 0.0f},
	};
	for (const Case &c : cases)
	{
		Fire(pTrain, c.pszInput, c.pszValue);
		EXPECT_EQ(pTrain->m_flSpeed, c.expected) << c.pszInput << " " << c.pszValue;
		EXPECT_TRUE(std::isfinite(pTrain->GetLocalVelocity().x));
	}
}

TEST_F(TrackTrainTest, UseStepsTheSpeedInQuarters)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train();
	DriveAndStop(pTrain, 20);
	pTrain->Use(nullptr, nullptr, USEMODE_TOGGLE, 1.0f);
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f) << "only a set-use acts";
	// A quarter of 100 is 25 a step. The fifth use has no quarter left to add and stays at 100.
	for (float expected : {25.0f, 50.0f, 75.0f, 100.0f, 100.0f})
	{
		pTrain->Use(nullptr, nullptr, USEMODE_SET, 1.0f);
		EXPECT_EQ(pTrain->m_flSpeed, expected);
	}
	// Four quarters down from 100 end at exactly 0; the next step down goes backward, where the
	// limit is one quarter instead of four.
	pTrain->Use(nullptr, nullptr, USEMODE_SET, -4.0f);
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	pTrain->Use(nullptr, nullptr, USEMODE_SET, -1.0f);
	EXPECT_EQ(pTrain->m_flSpeed, -25.0f) << "a quarter backward";
	pTrain->Use(nullptr, nullptr, USEMODE_SET, -1.0f);
	EXPECT_EQ(pTrain->m_flSpeed, -25.0f) << "and no more";

	// Spawn flag 4 makes the train forward-only, so the same step down from 0 leaves it standing
	// and still facing forward.
	CFuncTrackTrain *pForwardOnly = Train({{"spawnflags", "4"}});
	DriveAndStop(pForwardOnly, 20);
	pForwardOnly->Use(nullptr, nullptr, USEMODE_SET, -1.0f);
	EXPECT_EQ(pForwardOnly->m_flSpeed, 0.0f);
	EXPECT_TRUE(pForwardOnly->IsGoingForward());

	CFuncTrackTrain *pBoundless = Train({{"speed", "1e30"}});
	Place(pBoundless);
	// The step is added to a train already at full speed, so the sum has to be limited without
	// passing through an int, which can't hold 1e30.
	Fire(pBoundless, "SetSpeed", "1");
	pBoundless->Use(nullptr, nullptr, USEMODE_SET, 1.0f);
	EXPECT_FLOAT_EQ(pBoundless->m_flSpeed, 1e30f) << "a full speed no int holds stays full";

	CFuncTrackTrain *pCrawler = Train({{"startspeed", "0.5"}});
	Place(pCrawler);
	pCrawler->Use(nullptr, nullptr, USEMODE_SET, 1.0f);
	// A quarter of 0.5 is 0.125.
	EXPECT_EQ(pCrawler->m_flSpeed, 0.125f) << "a full speed below 1 divides by 1";
	// NaN compares false with everything, so a plain range check would let it through to the speed
	// and from there to the velocity and position.
	pCrawler->Use(nullptr, nullptr, USEMODE_SET, std::numeric_limits<float>::quiet_NaN());
	EXPECT_TRUE(std::isfinite(pCrawler->m_flSpeed));
}

TEST_F(TrackTrainTest, WithoutControlATrainTakesTheSpeedOfEachNodeItReaches)
{
	StraightTrack({{"speed", "40"}});
	// Spawn flag 2 takes control away, so this is the train that obeys the node speeds. The second
	// train has no such flag and runs the same track at the same time, passing b as well.
	CFuncTrackTrain *pDriven = Train({{"speed", "100"}, {"spawnflags", "2"}});
	CFuncTrackTrain *pFree = Train({{"speed", "100"}});
	Place(pDriven);
	// b is passed about 100 ticks after placing, so both trains are beyond it after 120.
	RunTo(Tick() + 120);
	EXPECT_EQ(pDriven->m_ppath.Get(), m_pB);
	EXPECT_EQ(pDriven->m_flSpeed, 40.0f);
	EXPECT_EQ(pFree->m_flSpeed, 100.0f) << "node speeds are ignored under control";
}

TEST_F(TrackTrainTest, TwoCloseNodesOfDifferentSpeedsThatLeadToEachOtherKeepTheTrainRunning)
{
	// The two nodes form a loop 9 units long each way. At 100 the train looks 10 units ahead,
	// already past the next node, and reaching a node changes the speed and so the look-ahead. The
	// train has to settle on one of them and keep its speed, with no endless walk round the loop
	// and no false dead end.
	m_pA = Node("a", "0 0 0", {{"target", "b"}}, {{"speed", "100"}});
	m_pB = Node("b", "9 0 0", {{"target", "a"}}, {{"speed", "200"}});
	for (CPathTrack *pNode : {m_pA, m_pB})
		pNode->Activate();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}, {"spawnflags", "2"}});
	Place(pTrain);
	RunTo(Tick() + 10);
	EXPECT_NE(pTrain->m_flSpeed, 0.0f);
	EXPECT_TRUE(pTrain->m_ppath.Get() == m_pA || pTrain->m_ppath.Get() == m_pB);
}

TEST_F(TrackTrainTest, ANodeThatTakesControlAwayMakesTheTrainTakeNodeSpeeds)
{
	// Spawn flag 8 on b sets the no-control flag on the train that passes it. The train then takes
	// b's own speed of 40 at that same pass.
	StraightTrack({{"speed", "40"}, {"spawnflags", "8"}});
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	Place(pTrain);
	RunTo(Tick() + 120);
	EXPECT_TRUE(pTrain->HasSpawnFlags(CFuncTrackTrain::kTrackTrainFlagNoControl));
	EXPECT_EQ(pTrain->m_flSpeed, 40.0f);
	// The train's own origin lies inside its control area, so the refusal comes from the flag and
	// not from the position.
	EXPECT_FALSE(pTrain->OnControls(pTrain));
}

TEST_F(TrackTrainTest, ADisabledNodeEndsTheMoveAtTheLastEnabledNode)
{
	StraightTrack({}, {{"spawnflags", "1"}});
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	Place(pTrain);
	RunRecordingPasses(Tick() + 150);
	// c is off from the start, so the track ends at b. The train must stop on the node exactly,
	// not at the point where it first looked past it.
	ExpectNear(pTrain->GetLocalOrigin(), Vector(150, 0, 0), 0.01f);
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	EXPECT_EQ(m_PassTicks.count("c"), 0u);
	EXPECT_EQ(m_PassTicks.count("b"), 1u);
}

TEST_F(TrackTrainTest, ANodeDisabledAheadOfARunningTrainMakesOneDeadEndAtTheNodeItPassed)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	Place(pTrain);
	// After 110 ticks the train has passed b and heads for c, so the node is switched off ahead of
	// a moving train, unlike in the test before.
	RunRecordingPasses(Tick() + 110);
	ASSERT_EQ(m_PassCounts["b"], 1) << "past b";
	m_pC->DisablePath();
	RunRecordingPasses(Tick() + 100);
	// A train that kept looking past b would send it another pass on later ticks, and the count
	// would go above 2.
	EXPECT_EQ(m_PassCounts["b"], 2) << "reached, then the one dead end there";
	EXPECT_EQ(m_PassCounts.count("c"), 0u);
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
}

TEST_F(TrackTrainTest, ANewSpeedNearTheEndStillStopsTheTrainAtTheEnd)
{
	// The speed taken at b looks far enough ahead to reach the end at c.
	struct Case
	{
		const char *pszSpeedAtB;
		const char *pszEnd;
		float endX;
	};
	// b is passed with the train at 141, so 19 units are left at 250 and 34 at 400. A tick covers
	// 3.75 or 6 units, and neither distance is a whole number of ticks, so the last step has to be
	// fitted for the train to end on the node.
	const Case cases[] = {{"250", "160 0 0", 160.0f}, {"400", "175 0 0", 175.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszSpeedAtB);
		m_pA = Node("a", "0 0 0", {{"target", "b"}});
		m_pB = Node("b", "150 0 0", {{"target", "c"}}, {{"speed", c.pszSpeedAtB}});
		m_pC = Node("c", c.pszEnd);
		for (CPathTrack *pNode : {m_pA, m_pB, m_pC})
			pNode->Activate();
		// Spawn flag 2 is needed here, since a train under control would ignore the speed at b.
		CFuncTrackTrain *pTrain = Train({{"speed", "100"}, {"spawnflags", "2"}});
		Place(pTrain);
		RunRecordingPasses(Tick() + 300);
		ExpectNear(pTrain->GetLocalOrigin(), Vector(c.endX, 0, 0), 0.01f);
		ExpectNear(pTrain->GetLocalVelocity(), Vector(0, 0, 0));
		EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
		for (CBaseEntity *pEntity : {static_cast<CBaseEntity *>(pTrain), static_cast<CBaseEntity *>(m_pA),
									 static_cast<CBaseEntity *>(m_pB), static_cast<CBaseEntity *>(m_pC)})
			UTIL_Remove(pEntity);
		// UTIL_Remove just marks the entities. Freeing them now keeps the next round from finding
		// the old "a", "b" and "c" by name.
		gEntList.CleanupDeleteList();
	}
}

TEST_F(TrackTrainTest, ADeadEndRunningBackwardCoversTheLastStretchBackward)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}});
	Place(pTrain);
	// In 40 ticks the train gets roughly 50 units from a, and the 60 ticks after the turn are more
	// than the way back needs.
	RunTo(Tick() + 40);
	Fire(pTrain, "StartBackward");
	RunRecordingPasses(Tick() + 60);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(0, 0, 0), 0.01f);
	// The stored speed keeps its sign, so the direction isn't lost at the dead end.
	EXPECT_EQ(pTrain->m_oldSpeed, -100.0f);
	EXPECT_EQ(pTrain->m_flSpeed, 0.0f);
	// Place dropped the event from the start, so the pass recorded here was sent by the dead end.
	EXPECT_EQ(m_PassTicks.count("a"), 1u) << "the dead end passes the last node";
}

TEST_F(TrackTrainTest, ATrainTurnsAlongTheTrackAndBanksIntoCurves)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"bank", "15"}});
	Place(pTrain);

	// 10 degrees of yaw in 0.1 s is 100 a second. Turning left rolls by the bank of 15 and turning
	// right by -15.
	pTrain->TurnToward(QAngle(0, 0, 0), QAngle(0, 10, 0), 0.1f);
	QAngle rate = pTrain->GetLocalAngularVelocity();
	EXPECT_NEAR(rate.y, 100.0f, 1e-3f);
	EXPECT_NEAR(rate.z, 15.0f, 0.01f) << "rolls toward the bank (angles quantised)";
	pTrain->TurnToward(QAngle(0, 10, 0), QAngle(0, 0, 0), 0.1f);
	EXPECT_NEAR(pTrain->GetLocalAngularVelocity().z, -15.0f, 0.01f);
	// A yaw change of 0.05 counts as none, so the rate is 0 even though the time is 0 as well and
	// a division would blow up. With no turn the roll of 10 goes back to level at 40 a second.
	pTrain->TurnToward(QAngle(0, 0, 10), QAngle(0, 0.05f, 0), 0.0f);
	rate = pTrain->GetLocalAngularVelocity();
	EXPECT_EQ(rate.y, 0.0f) << "below a tenth of a degree";
	EXPECT_NEAR(rate.z, -40.0f, 0.05f) << "rolls back with four times the step";

	// Spawn flag 1 leaves the pitch rate at 0 even for a pitch target of 30.
	CFuncTrackTrain *pFlat = Train({{"spawnflags", "1"}});
	pFlat->TurnToward(QAngle(0, 0, 0), QAngle(30, 0, 0), 0.1f);
	EXPECT_EQ(pFlat->GetLocalAngularVelocity().x, 0.0f);
}

TEST_F(TrackTrainTest, TheControlAreaIsTestedInTheTrainsFrame)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"angles", "0 90 0"}});
	CBaseEntity *pPlayer = Create("info_landmark", "driver");
	DispatchSpawn(pPlayer);
	// The train faces +y: its local +x is the world's +y.
	pPlayer->SetAbsOrigin(Vector(-20, 31, 70));
	// In the train's frame the point is (31, 20, 70), inside 32, 32 and 76. The second point,
	// (-33, 0, 0), becomes (0, 33, 0) and misses the side by 1.
	EXPECT_TRUE(pTrain->OnControls(pPlayer));
	pPlayer->SetAbsOrigin(Vector(-33, 0, 0));
	EXPECT_FALSE(pTrain->OnControls(pPlayer));

	auto *pControls = Spawn<CFuncTrainControls>("func_traincontrols",
												{{"model", "*2"}, {"origin", "10 0 0"}, {"target", "train"}});
	EXPECT_TRUE(pControls->IsEffectActive(EF_HIDDEN));
	RunTo(Tick() + 1);
	// The controls' own box reaches 128, 8 and 16 from its centre. It stands at x = 10 with the
	// train at the origin, so x runs from -128 + 10 = -118 to 128 + 10 = 138. This box replaces
	// the one from the spawn.
	ExpectNear(pTrain->m_controlMins, Vector(-118, -8, -16));
	ExpectNear(pTrain->m_controlMaxs, Vector(138, 8, 16));
	// The lookup is done once: after handing over the area the controls have no think left.
	EXPECT_EQ(pControls->m_pfnThink, nullptr);

	testsupport::CSpewCapture capture;
	// "a" exists but is a path node, so a match by name alone isn't taken for a train.
	Spawn<CFuncTrainControls>("func_traincontrols", {{"model", "*2"}, {"target", "a"}});
	RunTo(Tick() + 1);
	EXPECT_NE(capture.Text().find("No train a\n"), std::string::npos);
}

TEST_F(TrackTrainTest, ABlockerIsShovedAndCrushedAndARiderLifted)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}, {"dmg", "20"}});
	CBaseEntity *pBlocker = Create("info_landmark", "blocker");
	DispatchSpawn(pBlocker);
	pBlocker->SetAbsOrigin(Vector(0, 10, 0));
	pBlocker->SetTakeDamage(2);
	pBlocker->SetHealth(100);
	pTrain->Blocked(pBlocker);
	// The blocker is pushed straight away from the train, here along +y, at a speed equal to
	// "dmg", and loses the same 20 health.
	ExpectNear(pBlocker->GetAbsVelocity(), Vector(0, 20, 0));
	EXPECT_EQ(pBlocker->GetHealth(), 80);

	CBaseEntity *pRider = Create("info_landmark", "rider");
	DispatchSpawn(pRider);
	pRider->AddFlag(FL_GROUNDED);
	// An entity that stands on the train is lifted at 50 instead of being pushed sideways, so both
	// the ground flag and the ground entity are set before Blocked.
	pRider->SetGroundEntity(pTrain);
	pTrain->Blocked(pRider);
	ExpectNear(pRider->GetAbsVelocity(), Vector(0, 0, 50));
}

TEST_F(TrackTrainTest, MotionSoundsStartFollowTheSpeedAndStop)
{
	g_pEngineSound = &EngineSoundServer();
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"},
									 {"spawnflags", "256"},
									 {"volume", "5"},
									 {"MoveSound", "train/loop.wav"},
									 {"StartSound", "train/start.wav"},
									 {"StopSound", "train/stop.wav"}});
	// The log may hold entries from earlier on, so the new ones are found by counting from its
	// size before the train is placed.
	const size_t before = EngineSoundServer().Log().size();
	Place(pTrain);
	const auto &log = EngineSoundServer().Log();
	ASSERT_GE(log.size(), before + 2);
	const SoundLogEntry_t &start = log[before];
	const SoundLogEntry_t &loop = log[before + 1];
	// Placing a moving train plays the start sound first and then the loop, on different channels
	// so that neither cuts off the other.
	EXPECT_EQ(start.m_Sample, "train/start.wav");
	EXPECT_EQ(start.m_nChannel, 3);
	EXPECT_NEAR(start.m_flVolume, 0.5f, 1e-6f);
	EXPECT_EQ(loop.m_Sample, "train/loop.wav");
	EXPECT_EQ(loop.m_nChannel, 6);
	EXPECT_EQ(loop.m_nPitch, 200) << "full speed with spawn flag 0x100";
	EXPECT_TRUE(pTrain->m_bSoundPlaying);

	Fire(pTrain, "SetSpeed", "0.5");
	// The pitch runs with the speed between the defaults of 60 and 200: at half speed, 60 + 0.5 *
	// 140 = 130.
	EXPECT_EQ(EngineSoundServer().Log().back().m_nPitch, 130);

	Fire(pTrain, "Stop");
	const auto &after = EngineSoundServer().Log();
	ASSERT_GE(after.size(), 2u);
	// Stopping ends the loop before the stop sound plays, so the last two entries are checked in
	// that order.
	EXPECT_TRUE(after[after.size() - 2].m_bStop);
	EXPECT_EQ(after[after.size() - 2].m_Sample, "train/loop.wav");
	EXPECT_EQ(after.back().m_Sample, "train/stop.wav");
	EXPECT_FALSE(pTrain->m_bSoundPlaying);
}

TEST_F(TrackTrainTest, WithoutANodeTheTrainTakesTheNearestTrack)
{
	StraightTrack();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}, {"origin", "140 30 0"}});
	// No tick has run, so the train hasn't gone to "a" by itself. Clearing the node makes it plain
	// that NearestPath has to find one from the position alone: b is about 32 units away, a about
	// 143.
	pTrain->m_ppath = nullptr;
	pTrain->NearestPath();
	EXPECT_EQ(pTrain->m_ppath.Get(), m_pB);
	EXPECT_EQ(pTrain->m_pfnMoveDone, static_cast<BASEPTR>(&CFuncTrackTrain::Next)) << "a moving train drives on";

	// From here c is 50 units off and b 250.
	pTrain->SetAbsOrigin(Vector(400, 0, 0));
	pTrain->m_ppath = nullptr;
	pTrain->NearestPath();
	EXPECT_EQ(pTrain->m_ppath.Get(), m_pC) << "b's next node lies closer";

	// The nearest node is 2550 units away, beyond the reach of the search, so the train ends
	// without a node and without a think and doesn't keep trying.
	CFuncTrackTrain *pFar = Train({{"origin", "3000 0 0"}});
	pFar->m_ppath = nullptr;
	testsupport::CSpewCapture capture;
	pFar->NearestPath();
	EXPECT_EQ(pFar->m_ppath.Get(), nullptr);
	EXPECT_EQ(pFar->m_pfnThink, nullptr);
	EXPECT_NE(capture.Text().find("Can't find a nearby track !!!\n"), std::string::npos);
}

TEST_F(TrackTrainTest, ATeleportNodeMakesTheTrainJumpToIt)
{
	m_pA = Node("a", "0 0 0", {{"target", "b"}});
	m_pB = Node("b", "30 0 0", {{"target", "c"}});
	// c carries the teleport flag 16, and d after it gives the track a direction there: +y, a yaw
	// of 90.
	m_pC = Node("c", "1000 500 0", {{"target", "d"}}, {{"spawnflags", "16"}});
	CPathTrack *pD = Node("d", "1000 800 0");
	for (CPathTrack *pNode : {m_pA, m_pB, m_pC, pD})
		pNode->Activate();
	CFuncTrackTrain *pTrain = Train({{"speed", "100"}, {"wheels", "20"}});
	Place(pTrain);
	// 30 ticks at 1.5 units are 45 units at most, so the train can't have driven to x = 1000. The
	// tolerance of 20 leaves room for what it covers after the jump.
	RunTo(Tick() + 30);
	ExpectNear(pTrain->GetLocalOrigin(), Vector(1000, 500, 0), 20.0f);
	EXPECT_NEAR(pTrain->GetLocalAngles().y, 90.0f, 1.0f) << "facing along the track from the node";
}

TEST_F(TrackTrainTest, BlendedVelocityMovesBetweenTheSpeedsOfTheNodes)
{
	// Only b and c have speeds, and SteerVelocity is called with them directly. No tick runs, so
	// each train stays at the origin from its keys instead of going to a.
	StraightTrack({{"speed", "40"}}, {{"speed", "80"}});
	struct Case
	{
		const char *pszType;
		float expected;
	};
	// A quarter of the way from b to c.
	const Case cases[] = {{"1", 50.0f}, {"2", 40.0f + 40.0f * (3.0f * 0.0625f - 2.0f * 0.015625f)}};
	// The train at 225 is (225 - 150) / 300 = 0.25 of the way. Type 1 blends in a straight line:
	// 40 + 0.25 * 40 = 50. Type 2 eases in and out: 3 * 0.0625 - 2 * 0.015625 = 0.15625, which
	// gives 46.25.
	for (const Case &c : cases)
	{
		CFuncTrackTrain *pTrain = Train({{"velocitytype", c.pszType}, {"origin", "225 0 0"}});
		pTrain->SteerVelocity(m_pB, m_pC, Vector(235, 0, 0), 0.015f);
		EXPECT_NEAR(pTrain->m_flSpeed, c.expected, 1e-3f) << c.pszType;
		EXPECT_NEAR(pTrain->GetLocalVelocity().x, c.expected, 1e-3f) << c.pszType;
	}
	// A velocity type outside the known ones must leave the train standing, whatever its speed key
	// says.
	CFuncTrackTrain *pOdd = Train({{"velocitytype", "7"}, {"speed", "30"}});
	pOdd->SteerVelocity(m_pB, m_pC, Vector(10, 0, 0), 0.015f);
	ExpectNear(pOdd->GetLocalVelocity(), Vector(0, 0, 0));
}

TEST_F(TrackTrainTest, BlendedOrientationTurnsBetweenTheFacingsOfTheNodes)
{
	m_pA = Node("a", "0 0 0", {{"target", "b"}});
	m_pB = Node("b", "150 0 0", {{"target", "c"}});
	m_pC = Node("c", "150 150 0");
	for (CPathTrack *pNode : {m_pA, m_pB, m_pC})
		pNode->Activate();
	// Halfway from a (facing +x) to b (facing toward c, +y); a facing of 45 degrees.
	CFuncTrackTrain *pTrain = Train({{"orientationtype", "2"}, {"origin", "75 0 0"}});
	pTrain->BlendNodeFacing(m_pA, m_pB, 0.1f);
	// The blend of 0 and 90 degrees at the midpoint is 45, and reaching it from a yaw of 0 in 0.1
	// s takes 450 degrees a second.
	EXPECT_NEAR(pTrain->GetLocalAngularVelocity().y, 450.0f, 0.5f);

	// Spawn flag 16, fixed orientation, wins over the orientation type, so the train gets no turn
	// rate at all.
	CFuncTrackTrain *pFixed = Train({{"orientationtype", "2"}, {"spawnflags", "16"}});
	pFixed->SteerOrientation(m_pA, m_pB, Vector(0, 0, 0), 0.1f);
	EXPECT_EQ(pFixed->GetLocalAngularVelocity(), QAngle(0, 0, 0));
}
