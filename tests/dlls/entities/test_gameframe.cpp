// One server tick: the order of its steps seen through recording entities and a
// recording game system, the simulation by move type, and the timed events.
#include "levelentitytest.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/frame/gameframe.h"
#include "dlls/entities/frame/timedevents.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/gameinterface/gamerules/singleplayrules.h"
#include "game_shared/multidamage.h"
#include "ostrum1/convar/convar.h"

#include <string>
#include <vector>

namespace
{
// Entities, the game system, the rules, the layer's functions and the timed callback all append
// here, so the order of the strings is the order of the frame's steps.
std::vector<std::string> g_FrameLog;

// Records its think and its deletion; its think removes the entity it names.
class CFrameRecorder : public CPointEntity
{
public:
	CLASS_ALIASES(CFrameRecorder, CPointEntity);
	~CFrameRecorder() override { g_FrameLog.push_back("deleted " + m_SavedName); }
	// Copies the name while the entity is being removed, for the destructor to log later.
	void UpdateOnRemove() override
	{
		m_SavedName = STRING(GetEntityName());
		CPointEntity::UpdateOnRemove();
	}
	void RemovingThink()
	{
		g_FrameLog.push_back("think");
		UTIL_Remove(m_hVictim.Get());
	}
	// Logs the input and reports it as handled without calling the base class, so an input such as
	// "Use" has no other effect on the entity.
	bool AcceptInput(const char *pszInputName, CBaseEntity *, CBaseEntity *, variant_t, int) override
	{
		g_FrameLog.push_back(std::string("input ") + pszInputName);
		return true;
	}
	EHANDLE m_hVictim;
	std::string m_SavedName;
};
ENTITY_FACTORY(test_frame_recorder, CFrameRecorder);

// The one global instance stays registered with the game systems for the whole program, so it
// records only while a GameFrameTest has switched it on.
class CThinkHookRecorder final : public CAutoGameSystem
{
public:
	void FrameUpdatePreEntityThink() override
	{
		if (m_bRecording)
			g_FrameLog.push_back("pre-think");
	}
	void FrameUpdatePostEntityThink() override
	{
		if (m_bRecording)
			g_FrameLog.push_back("post-think");
	}
	bool m_bRecording = false;
};
CThinkHookRecorder g_ThinkHookRecorder;

// Rules that record their end-of-frame check and then run the real one.
class CRecordingRules final : public CSingleplayRules
{
public:
	void EndGameFrame() override
	{
		g_FrameLog.push_back("rules end");
		CSingleplayRules::EndGameFrame();
	}
};

class CTimedRecorder final : public IEventRegisterCallback
{
public:
	void FireEvent() override { g_FrameLog.push_back("timed"); }
};

class GameFrameTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		// Cleared after the base SetUp, so that the log starts empty whatever that did.
		g_FrameLog.clear();
		g_ThinkHookRecorder.m_bRecording = true;
		GameFrameLayer layer;
		// These lambdas capture nothing, which lets them convert to plain function pointers; they
		// reach the log because it is global.
		layer.m_pfnStartFrame = [] { g_FrameLog.push_back("start frame"); };
		layer.m_pfnUpdateNavigationMesh = [] { g_FrameLog.push_back("navigation mesh"); };
		layer.m_pfnUpdateClientData = [] { g_FrameLog.push_back("client data"); };
		SetGameFrameLayer(layer);
		g_pGameRules = &m_Rules;
	}
	// The rules pointer refers to a member of this fixture and must not outlive it. The layer and
	// the recording switch are global as well and would otherwise carry over into other tests.
	void TearDown() override
	{
		g_pGameRules = nullptr;
		SetGameFrameLayer(GameFrameLayer());
		g_ThinkHookRecorder.m_bRecording = false;
		LevelEntityTest::TearDown();
	}
	CFrameRecorder *CreateRecorder(const char *pszName)
	{
		return static_cast<CFrameRecorder *>(Create("test_frame_recorder", pszName));
	}
	CRecordingRules m_Rules;
};
} // namespace

TEST_F(GameFrameTest, StepsRunInTheFramesOrder)
{
	// Each entity marks one step. "early" is removed before the frame, so its deletion must come
	// first. "late" is removed during the think but deleted only after the queued input has run,
	// which shows a second cleanup behind the event queue.
	CFrameRecorder *pEarly = CreateRecorder("early");
	CFrameRecorder *pThinker = CreateRecorder("thinker");
	pThinker->m_hVictim = CreateRecorder("late");
	pThinker->SetThink(&CFrameRecorder::RemovingThink);
	pThinker->SetNextThink(g_pFrameState->m_flCurTime);
	CTimedRecorder callback;
	CTimedEventRegister timed;
	timed.Init(&ServerTimedEvents(), &callback);
	// A zero interval makes the timed event due at once, so it fires in this same frame.
	timed.SetUpdateInterval(0.0f);

	g_InputEventQueue.AddEventEntity(pThinker, "Use", 0.0f, nullptr, nullptr);

	UTIL_Remove(pEarly);
	RunGameFrame(true);
	EXPECT_EQ(g_FrameLog, (std::vector<std::string>{"deleted early", "pre-think", "start frame", "navigation mesh",
													"think", "post-think", "input Use", "deleted late", "client data",
													"rules end", "timed"}));
}

TEST_F(GameFrameTest, NothingRunsWhileASaveIsRestored)
{
	// The frame runs between the begin and the end of a restore. Hooks, layer and rules are all
	// recording, so an empty log means that none of them was called.
	BeginRestoreEntities();
	RunGameFrame(true);
	EndRestoreEntities();
	EXPECT_EQ(g_FrameLog, std::vector<std::string>{});
}

TEST_F(GameFrameTest, TheRulesWarnAboutAndClearAMultiDamageLeftUnapplied)
{
	CTakeDamageInfo info;
	info.SetDamage(12.0f);
	// The damage is gathered but not applied, which leaves it for the end-of-frame check that
	// CRecordingRules passes on to the real rules.
	AccumulateMultiDamage(info, CreateRecorder("victim"));
	testsupport::CSpewCapture capture;
	RunGameFrame(true);
	EXPECT_NE(capture.Text().find("Unapplied multidamage left in the system:\nTarget: test_frame_recorder"),
			  std::string::npos)
		<< capture.Text();
	// Besides warning, the check must drop the target, or the damage would still be pending in the
	// next frame.
	EXPECT_EQ(g_MultiDamage.GetTarget(), nullptr);
}

TEST_F(GameFrameTest, AlternateTicksSkipEveryOtherFrameAndDoubleTheOthers)
{
	ConVar *pAlternate = static_cast<ConVar *>(ConCommandBase::FindCommand("sv_alternateticks"));
	ASSERT_NE(pAlternate, nullptr);
	m_Globals.m_nMaxClients = 1;
	pAlternate->SetValue(1);
	CFrameRecorder *pNoclip = CreateRecorder("drifter");
	pNoclip->SetMoveType(MOVETYPE_NOCLIP);
	pNoclip->SetLocalVelocity(Vector(100, 0, 0));
	std::vector<bool> ran;
	for (int i = 0; i < 4; ++i)
	{
		SetTick(Tick() + 1);
		g_FrameLog.clear();
		RunGameFrame(true);
		// A skipped frame leaves the log empty, because even the pre-think hook does not run.
		ran.push_back(!g_FrameLog.empty());
	}
	// The variable is global, so it is set back here for the tests that follow.
	pAlternate->SetValue(0);
	// Frames 1 and 3 run with a doubled step: 100 units/s for 0.03 s is 3 units, twice makes 6.
	EXPECT_FLOAT_EQ(pNoclip->GetLocalOrigin().x, 6.0f) << "two frames of 0.03 s";
	EXPECT_EQ(ran, (std::vector<bool>{true, false, true, false}));
	// The doubled frame time must not remain in the globals after the frame.
	EXPECT_EQ(m_Globals.m_flFrameTime, 0.015f);
}

namespace
{
class CMover : public CPointEntity
{
public:
	CLASS_ALIASES(CMover, CPointEntity);
	// Counts calls, not moves: a call that finds the entity already simulated this tick is counted
	// too.
	void PhysicsSimulate() override
	{
		++m_nSimulations;
		CPointEntity::PhysicsSimulate();
	}
	Vector GetGroundVelocityToApply() override { return m_vecConveyor; }
	int m_nSimulations = 0;
	Vector m_vecConveyor{0, 0, 0};
};
ENTITY_FACTORY(test_frame_mover, CMover);

class SimulationTest : public LevelEntityTest
{
protected:
	CMover *CreateMover(MoveType_t moveType)
	{
		CMover *pMover = static_cast<CMover *>(Create("test_frame_mover"));
		pMover->SetMoveType(moveType);
		return pMover;
	}
	// Moves the clock first and then runs the simulation directly, without the other steps of a
	// game frame.
	void NextTick()
	{
		SetTick(Tick() + 1);
		Physics_RunThinkFunctions(true);
	}
};
} // namespace

// A move type that needs no simulation by the game sets ENTFLAG_NO_GAME_SIMULATION and keeps the
// entity off the list. Each case deletes its mover again, so the next one starts from an empty
// list and can expect a count of exactly 0 or 1.
TEST_F(SimulationTest, MoveTypesThatNeedGamePhysicsAreListed)
{
	struct
	{
		MoveType_t m_MoveType;
		bool m_bListed;
	} cases[] = {
		{MOVETYPE_NONE, false}, {MOVETYPE_QPHYSICS, false}, {MOVETYPE_PUSH, false},
		{MOVETYPE_STEP, true},	{MOVETYPE_NOCLIP, true},	{MOVETYPE_CUSTOM, true},
	};
	for (const auto &c : cases)
	{
		CMover *pMover = CreateMover(c.m_MoveType);
		EXPECT_EQ(pMover->IsEFlagSet(ENTFLAG_NO_GAME_SIMULATION), !c.m_bListed) << c.m_MoveType;
		EXPECT_EQ(SimThink_ListCount(), c.m_bListed ? 1 : 0) << c.m_MoveType;
		UTIL_Remove(pMover);
		gEntList.CleanupDeleteList();
		EXPECT_EQ(SimThink_ListCount(), 0);
	}
	CMover *pPusher = CreateMover(MOVETYPE_PUSH);
	// A pusher is listed only while it has a move to finish; a time of -1 ends the move and takes
	// it off again.
	pPusher->SetMoveDoneTime(0.5f);
	EXPECT_EQ(SimThink_ListCount(), 1) << "a pusher on its way";
	pPusher->SetMoveDoneTime(-1.0f);
	EXPECT_EQ(SimThink_ListCount(), 0);
}

TEST_F(SimulationTest, ParentsSimulateFirstAndOncePerTick)
{
	CMover *pChild = CreateMover(MOVETYPE_NOCLIP);
	CMover *pParent = CreateMover(MOVETYPE_NOCLIP);
	pChild->SetParent(pParent);
	pParent->SetLocalVelocity(Vector(100, 0, 0));
	NextTick();
	// The child simulates its parent before itself, and the list reaches the parent as well. The
	// recorded simulation tick stops the second call from moving it: 100 units/s for 0.015 s gives
	// 1.5, where two moves would give 3.
	EXPECT_EQ(pParent->m_nSimulations, 2) << "reached from its child and from the list";
	EXPECT_EQ(pParent->m_nSimulationTick, Tick());
	EXPECT_FLOAT_EQ(pParent->GetLocalOrigin().x, 1.5f);
	// The child has no velocity of its own; it moves because its parent did.
	EXPECT_FLOAT_EQ(pChild->GetAbsOrigin().x, 1.5f);
	NextTick();
	EXPECT_FLOAT_EQ(pParent->GetLocalOrigin().x, 3.0f) << "moved once per tick";
}

TEST_F(SimulationTest, NoclipIntegratesAnglesAndOrigin)
{
	CMover *pMover = CreateMover(MOVETYPE_NOCLIP);
	pMover->SetLocalVelocity(Vector(0, 0, -200));
	pMover->m_vecAngVelocity = Vector(0, 90, 0);
	NextTick();
	// One tick of 0.015 s: -200 * 0.015 = -3 units, and 90 * 0.015 = 1.35 degrees.
	EXPECT_FLOAT_EQ(pMover->GetLocalOrigin().z, -3.0f);
	EXPECT_FLOAT_EQ(pMover->GetLocalAngles().y, 1.35f);
}

TEST_F(SimulationTest, UnsupportedMoveTypesWarnEveryTickAndDoNotThink)
{
	CMover *pMover = CreateMover(MOVETYPE_WALKING);
	pMover->SetNextThink(g_pFrameState->m_flCurTime);
	testsupport::CSpewCapture capture;
	NextTick();
	NextTick();
	// The warning has no line end, so the texts of the two ticks run together.
	EXPECT_EQ(capture.Text(), "PhysicsSimulate: test_frame_mover bad movetype 2PhysicsSimulate: test_frame_mover bad movetype 2");
	// The think was due from the start and still stands at its first tick.
	EXPECT_EQ(pMover->GetNextThinkTick(), 1) << "its think never ran";
}

TEST_F(SimulationTest, LeavingAConveyorCarriesItsVelocityOnce)
{
	CMover *pBelt = CreateMover(MOVETYPE_NONE);
	pBelt->AddFlag(FL_CONVEYOR_BELT);
	pBelt->m_vecConveyor = Vector(100, 0, 0);
	CMover *pRider = CreateMover(MOVETYPE_STEP);
	// Ground entity and flag are set by hand, so the rider stands on the belt without any
	// collision or movement having put it there.
	pRider->m_hGroundEntity = pBelt;
	pRider->AddFlag(FL_GROUNDED);

	NextTick();
	EXPECT_EQ(pRider->GetBaseVelocity(), Vector(100, 0, 0)) << "on the belt the movement adds it";
	EXPECT_EQ(pRider->GetAbsVelocity(), Vector(0, 0, 0));

	// With the ground gone, the belt's velocity moves from the base velocity into the rider's own,
	// with half a frame added: 100 * (1 + 0.015 * 0.5) = 100.75. The base velocity is then
	// cleared, so the following tick has nothing left to add.
	pRider->m_hGroundEntity = nullptr;
	NextTick();
	EXPECT_FALSE(pRider->GetFlags() & FL_GROUNDED);
	EXPECT_FLOAT_EQ(pRider->GetAbsVelocity().x, 100.0f * (1.0f + 0.015f * 0.5f));
	EXPECT_EQ(pRider->GetBaseVelocity(), Vector(0, 0, 0));
	NextTick();
	EXPECT_FLOAT_EQ(pRider->GetAbsVelocity().x, 100.0f * (1.0f + 0.015f * 0.5f)) << "once";
}

TEST_F(SimulationTest, AnEntityWhosePlayerIsGoneReturnsToTheServer)
{
	CMover *pMover = CreateMover(MOVETYPE_NOCLIP);
	pMover->m_bIsPlayerSimulated = true;
	// The handle refers to an ordinary mover, so there is no player behind it. The entity must
	// drop both the flag and the handle and still be simulated by the server in the same tick.
	pMover->m_hSimulatingPlayer = Create("test_frame_mover");
	NextTick();
	EXPECT_FALSE(pMover->m_bIsPlayerSimulated);
	EXPECT_EQ(pMover->m_hSimulatingPlayer.Get(), nullptr);
	EXPECT_EQ(pMover->m_nSimulations, 1);
}

TEST_F(SimulationTest, WhilePausedOnlyPlayersSimulate)
{
	CMover *pMover = CreateMover(MOVETYPE_NOCLIP);
	NextTick();
	SetTick(Tick() + 1);
	// False stands for a paused game: the count stays at the 1 from the tick before.
	Physics_RunThinkFunctions(false);
	EXPECT_EQ(pMover->m_nSimulations, 1);
}

namespace
{
class CCounter final : public IEventRegisterCallback
{
public:
	void FireEvent() override { ++m_nFired; }
	int m_nFired = 0;
};

// Uses a manager of its own and sets the clock directly. The events are locals of the test bodies
// and so are destroyed before the manager they are registered with.
class TimedEventsTest : public LevelEntityTest
{
protected:
	void SetTime(float time) { m_Globals.m_flCurTime = time; }
	CTimedEventMgr m_Manager;
};
} // namespace

TEST_F(TimedEventsTest, ALateRepeatingEventFiresOnceAndCatchesUpByWholeIntervals)
{
	CCounter counter;
	CTimedEventRegister event;
	event.Init(&m_Manager, &counter);
	SetTime(10.0f);
	event.SetUpdateInterval(0.5f);
	// The event was due at 10.5 and the time is now 12.7. Four intervals reach 12.5, which is
	// already past, so the next time is five intervals on, at 13.0; the missed firings are not
	// made up.
	SetTime(10.5f + 2.2f);
	m_Manager.FireEvents();
	EXPECT_EQ(counter.m_nFired, 1);
	EXPECT_FLOAT_EQ(event.GetNextEventTime(), 10.5f + 2.5f);
	EXPECT_TRUE(event.IsRegistered());
}

TEST_F(TimedEventsTest, AnIntervalTooFineForTheClockStillMovesPastNow)
{
	CCounter counter;
	CTimedEventRegister event;
	event.Init(&m_Manager, &counter);
	SetTime(100000.0f);
	// Floats near 100000 lie 1/128 apart, so adding 0.00001 changes nothing. The next time must
	// still end up later than now, or the event would stay due for ever.
	event.SetUpdateInterval(1e-5f);
	SetTime(100001.0f);
	m_Manager.FireEvents();
	EXPECT_EQ(counter.m_nFired, 1);
	EXPECT_GT(event.GetNextEventTime(), 100001.0f);
}

TEST_F(TimedEventsTest, EventsDueTogetherFireInOneCall)
{
	CCounter counter;
	CTimedEventRegister first, second, later;
	for (CTimedEventRegister *pEvent : {&first, &second, &later})
		pEvent->Init(&m_Manager, &counter);
	// An interval of zero means a single firing at the current time, after which the event is no
	// longer registered.
	first.SetUpdateInterval(0.0f);
	second.SetUpdateInterval(0.0f);
	later.SetUpdateInterval(1.0f);
	m_Manager.FireEvents();
	EXPECT_EQ(counter.m_nFired, 2);
	EXPECT_FALSE(first.IsRegistered());
	EXPECT_TRUE(later.IsRegistered());
}

TEST_F(TimedEventsTest, RegisteringTwiceKeepsOneEntryAndWithoutAManagerNothing)
{
	CCounter counter;
	CTimedEventRegister event, loose;
	event.Init(&m_Manager, &counter);
	event.SetUpdateInterval(1.0f);
	// SetUpdateInterval has already queued the event, so this second registration must not add
	// another entry.
	m_Manager.RegisterForNextEvent(&event);
	EXPECT_EQ(m_Manager.QueuedCount(), 1);
	// This event was never given a manager, so setting an interval has nowhere to register it.
	loose.SetUpdateInterval(1.0f);
	EXPECT_FALSE(loose.IsRegistered());
	event.StopUpdates();
	EXPECT_EQ(m_Manager.QueuedCount(), 0);
}

TEST_F(TimedEventsTest, RemovingAnyEntryKeepsTheEarliestFirst)
{
	CCounter counter;
	constexpr float TIMES[] = {5, 1, 9, 2, 8, 3, 7, 4, 6, 0.5f, 10, 1.5f};
	// Sized once and not grown afterwards, because the events are registered by address.
	std::vector<CTimedEventRegister> events(std::size(TIMES));
	for (size_t i = 0; i < events.size(); ++i)
	{
		events[i].Init(&m_Manager, &counter);
		SetTime(TIMES[i]);
		// With a zero interval each event is due at the time the clock shows here, so setting the
		// clock gives the entries their mixed order.
		events[i].SetUpdateInterval(0.0f);
	}
	// Removing inner entries: what moves in from the end may belong higher up.
	events[2].StopUpdates();
	events[4].StopUpdates();
	float last = 0.0f;
	// The clock goes back to 0 and climbs in steps of 0.25, which floats hold exactly and which
	// meet every value in TIMES.
	for (float time = 0.0f; time <= 10.0f; time += 0.25f)
	{
		SetTime(time);
		int before = counter.m_nFired;
		m_Manager.FireEvents();
		for (size_t i = 0; i < events.size(); ++i)
		{
			if (!events[i].IsRegistered())
				continue;
			// Whatever is still queued must lie in the future. If a removal had left an early
			// entry behind a later one, it would be found here overdue.
			EXPECT_GT(TIMES[i], time) << "an entry due now stayed queued";
		}
		if (counter.m_nFired != before)
			last = time;
	}
	// Twelve events less the two that were stopped, each firing once; the last of them is the one
	// at 10.
	EXPECT_EQ(counter.m_nFired, 10);
	EXPECT_EQ(last, 10.0f);
}
