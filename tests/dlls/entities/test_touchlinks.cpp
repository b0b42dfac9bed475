// Touch links made by the host's touch notices as entities move with
// UTIL_SetOrigin's fire-triggers flag, ended by the frame's untouch check; the
// pairs that never touch; removal; ground links; exhausted link pools.
#include "touchtestfixture.h"

#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/links/groundlink.h"
#include "dlls/entities/links/touchlink.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <climits>
#include <string>
#include <vector>

ENTITY_FACTORY(test_touch_recorder, CTouchRecorder);

namespace
{
// An entity without an edict, so that more entities exist than edicts.
class CServerOnlyToucher : public CBaseEntity
{
public:
	CLASS_ALIASES(CServerOnlyToucher, CBaseEntity);
	CServerOnlyToucher() : CBaseEntity(true) {}
};
ENTITY_FACTORY(test_server_only, CServerOnlyToucher);

// Sets the developer level for one scope and puts the previous level back at its end, also when an
// ASSERT leaves the test early. A copy would restore the level a second time, so copying is off.
class CDeveloperLevel
{
public:
	explicit CDeveloperLevel(int level) : m_nPrevious(GetDeveloperLevel()) { SetDeveloperLevel(level); }
	~CDeveloperLevel() { SetDeveloperLevel(m_nPrevious); }
	CDeveloperLevel(const CDeveloperLevel &) = delete;
	CDeveloperLevel &operator=(const CDeveloperLevel &) = delete;

private:
	int m_nPrevious;
};

// The links form a ring that starts and ends at a head link kept in the entity's TOUCHLINK data
// object. The head itself is not counted, so a missing head and a ring of just the head both give
// 0. The null test also ends the walk in a list that is not closed.
int TouchListLength(const CBaseEntity *pEntity)
{
	const auto *pHead = static_cast<const touchlink_t *>(pEntity->GetDataObject(TOUCHLINK));
	int count = 0;
	for (const touchlink_t *pLink = pHead ? pHead->pNext : nullptr; pLink && pLink != pHead; pLink = pLink->pNext)
		++count;
	return count;
}

TouchEvents Started(const CBaseEntity *pOther)
{
	return {{"StartTouch", pOther}, {"Touch", pOther}};
}
} // namespace

TEST_F(TouchTest, PassingThroughATriggerStartsTouchesAndEndsIt)
{
	// The trigger spans x 68..132; the mover's box is 16 wide.
	CTouchRecorder *pTrigger = Trigger(Vector(100, 0, 0), 32);
	CTouchRecorder *pMover = Box(Vector(0, 0, 0), 8);
	const TouchEvent touch{"Touch", pMover};
	struct Step
	{
		float m_flX;
		TouchEvents m_TriggerHears;
	};
	// The mover reaches 8 units to either side. At 60 it spans 52..68 and meets the trigger's edge
	// at 68; at 140 it spans 132..148 and still meets the edge at 132; at 160 it begins at 152 and
	// is clear. The steps at 80, 100 and 140 give the three Touch events that the mover itself
	// hears.
	const Step steps[] = {
		{40, {}},
		{60, Started(pMover)},
		{80, {touch}},
		{100, {touch}},
		{140, {touch}},
		{160, {{"EndTouch", pMover}}},
		{180, {}},
	};
	for (const Step &step : steps)
	{
		// The move makes or refreshes the link, and the check then ends a link that the move did
		// not refresh. In the other order an EndTouch would show up one step late.
		UTIL_SetOrigin(pMover, Vector(step.m_flX, 0, 0), true);
		CheckUntouch();
		EXPECT_EQ(pTrigger->TakeEvents(), step.m_TriggerHears) << "mover at x " << step.m_flX;
	}
	// Towards a trigger the mover's own side is refreshed, never started or ended.
	EXPECT_EQ(pMover->TakeEvents(), TouchEvents(3, TouchEvent{"Touch", pTrigger}));
	EXPECT_FALSE(pMover->HasDataObjectKind(TOUCHLINK));
	EXPECT_EQ(TouchLinksInUse(), 0);
}

TEST_F(TouchTest, AMoveFromAPreviousOriginTouchesWhatItSweptThrough)
{
	CTouchRecorder *pTrigger = Trigger(Vector(100, 0, 0), 16);
	CTouchRecorder *pMover = Box(Vector(0, 0, 0), 8);
	const Vector previous = pMover->GetAbsOrigin();
	// The touch is left to PhysicsTouchTriggers, which sweeps the box from the previous origin 0
	// to 200, across the trigger at 84..116. So the touch starts although the mover has stopped
	// beyond the trigger, and EndTouch comes with the next move, not with the first check.
	pMover->SetAbsOrigin(Vector(200, 0, 0));
	pMover->PhysicsTouchTriggers(&previous);
	CheckUntouch();
	EXPECT_EQ(pTrigger->TakeEvents(), Started(pMover));
	UTIL_SetOrigin(pMover, Vector(400, 0, 0), true);
	CheckUntouch();
	EXPECT_EQ(pTrigger->TakeEvents(), (TouchEvents{{"EndTouch", pMover}}));
}

TEST_F(TouchTest, StoppingInsideOrMovingWithoutTheFlagEndsNothing)
{
	CTouchRecorder *pTrigger = Trigger(Vector(0, 0, 0), 32);
	CTouchRecorder *pMover = Box(Vector(-100, 0, 0), 8);
	UTIL_SetOrigin(pMover, Vector(0, 0, 0), true);
	for (int frame = 0; frame < 3; ++frame)
		CheckUntouch();
	// The mover is now at 100, outside the trigger's -32..32, and its link still stays. Code that
	// moves an entity without the flag must not count on an EndTouch.
	UTIL_SetOrigin(pMover, Vector(100, 0, 0));
	CheckUntouch();
	EXPECT_EQ(pTrigger->TakeEvents(), Started(pMover));
	EXPECT_EQ(TouchListLength(pTrigger), 1);
}

TEST_F(TouchTest, AMovingTriggerFindsTheSolidsItMeets)
{
	CTouchRecorder *pCrate = Box(Vector(100, 0, 0), 8);
	CTouchRecorder *pGhost = Box(Vector(100, 0, 0), 8, SOLIDFLAG_NOT_SOLID);
	CTouchRecorder *pTrigger = Trigger(Vector(0, 0, 0), 16);
	UTIL_SetOrigin(pTrigger, Vector(90, 0, 0), true);
	CheckUntouch();
	EXPECT_EQ(pTrigger->TakeEvents(), Started(pCrate));
	UTIL_SetOrigin(pTrigger, Vector(300, 0, 0), true);
	CheckUntouch();
	EXPECT_EQ(pTrigger->TakeEvents(), (TouchEvents{{"EndTouch", pCrate}}));
	EXPECT_TRUE(pCrate->TakeEvents().empty());
	EXPECT_TRUE(pGhost->TakeEvents().empty());
}

TEST_F(TouchTest, ATriggerWithTriggerBoundsIsTouchedWithinItsBloat)
{
	// The trigger's box ends at x 8, its bloated bounds at x 32; the mover's
	// box starts 8 units before its origin.
	CTouchRecorder *pTrigger = Trigger(Vector(0, 0, 0), 8);
	pTrigger->CollisionProp()->UseTriggerBounds(true, 24.0f);
	CTouchRecorder *pMover = Box(Vector(100, 0, 0), 8);
	// At 44 the mover begins at 36, 4 units past the bloated edge at 32. At 36 it begins at 28,
	// inside the bloat but 20 units outside the box itself.
	UTIL_SetOrigin(pMover, Vector(44, 0, 0), true);
	CheckUntouch();
	EXPECT_TRUE(pTrigger->TakeEvents().empty()) << "beyond the bloat";
	UTIL_SetOrigin(pMover, Vector(36, 0, 0), true);
	CheckUntouch();
	EXPECT_EQ(pTrigger->TakeEvents(), Started(pMover)) << "within the bloat, outside the box";
	UTIL_SetOrigin(pMover, Vector(36, 0, 80), true);
	CheckUntouch();
	EXPECT_EQ(pTrigger->TakeEvents(), (TouchEvents{{"EndTouch", pMover}})) << "above the bloat's half height";
}

TEST_F(TouchTest, RefusedPairsNeverTouch)
{
	struct Case
	{
		const char *m_pszWhat;
		void (*m_pfnArrange)(CTouchRecorder *pA, CTouchRecorder *pB);
	};
	const Case cases[] = {
		{"own move parent", [](CTouchRecorder *pA, CTouchRecorder *pB) { pB->SetParent(pA); }},
		{"own move child", [](CTouchRecorder *pA, CTouchRecorder *pB) { pA->SetParent(pB); }},
		{"two non-solid triggers",
		 [](CTouchRecorder *pA, CTouchRecorder *pB) {
			 pA->CollisionProp()->SetSolidFlags(SOLIDFLAG_TRIGGER | SOLIDFLAG_NOT_SOLID);
			 pB->CollisionProp()->SetSolidFlags(SOLIDFLAG_TRIGGER | SOLIDFLAG_NOT_SOLID);
		 }},
		{"no-touch flag", [](CTouchRecorder *pA, CTouchRecorder *) { pA->AddFlag(FL_NO_TOUCH); }},
		{"marked for deletion", [](CTouchRecorder *, CTouchRecorder *pB) { UTIL_Remove(pB); }},
		{"being killed", [](CTouchRecorder *, CTouchRecorder *pB) { pB->AddFlag(FL_BEING_KILLED); }},
	};
	for (const Case &c : cases)
	{
		// Two solid boxes in one place would touch, as the next test shows, so what the
		// arrangement changes is the sole reason for silence.
		CTouchRecorder *pA = Box(Vector(0, 0, 0), 8);
		CTouchRecorder *pB = Box(Vector(0, 0, 0), 8);
		c.m_pfnArrange(pA, pB);
		pA->PhysicsMutualTouch(pB, NoTrace());
		EXPECT_TRUE(pA->TakeEvents().empty()) << c.m_pszWhat;
		EXPECT_TRUE(pB->TakeEvents().empty()) << c.m_pszWhat;
		EXPECT_FALSE(pA->HasDataObjectKind(TOUCHLINK) || pB->HasDataObjectKind(TOUCHLINK)) << c.m_pszWhat;
		// The pair is gone after this, so a parent or flag from one case cannot reach the next.
		gEntList.Clear();
	}
	CTouchRecorder *pA = Box(Vector(0, 0, 0), 8);
	EXPECT_EQ(pA->PhysicsAddTouchLink(pA), nullptr);
	pA->PhysicsMutualTouch(nullptr, NoTrace());
	EXPECT_EQ(TouchLinksInUse(), 0);
}

TEST_F(TouchTest, TwoSolidsTouchingTwiceStartOnceAndBothEnd)
{
	CTouchRecorder *pA = Box(Vector(0, 0, 0), 8);
	CTouchRecorder *pB = Box(Vector(0, 0, 0), 8);
	pA->PhysicsMutualTouch(pB, NoTrace());
	// The links from the first call are found again and refreshed, so this adds a Touch on both
	// sides and no second StartTouch.
	pA->PhysicsMutualTouch(pB, NoTrace());
	EXPECT_EQ(pA->TakeEvents(), (TouchEvents{{"StartTouch", pB}, {"Touch", pB}, {"Touch", pB}}));
	EXPECT_EQ(pB->TakeEvents(), (TouchEvents{{"StartTouch", pA}, {"Touch", pA}, {"Touch", pA}}));
	// Advances pA's stamp and queues pA for the check. The links still carry the former stamp,
	// which marks them as not refreshed, and the check ends both sides.
	pA->QueueUntouchCheck(true);
	CheckUntouch();
	EXPECT_EQ(pB->TakeEvents(), (TouchEvents{{"EndTouch", pA}}));
	EXPECT_EQ(pA->TakeEvents(), (TouchEvents{{"EndTouch", pB}}));
	EXPECT_EQ(TouchLinksInUse(), 0);
	EXPECT_FALSE(pA->HasDataObjectKind(TOUCHLINK));
}

// A save may hold any touch stamp: the stamp counts round at the end of the
// int range and passes over the event-driven links' stamp, so a touch made at
// the stamp that follows still ends at the next check (a link refreshed to the
// event-driven stamp would touch again at every check instead).
TEST_F(TouchTest, TouchStampsCountRoundAndPassOverTheEventDrivenStamp)
{
	// INT_MAX + 1 would overflow, which is undefined for a signed int, so the count has to go on
	// at INT_MIN. From one below the event-driven stamp it moves up by two. 41 to 42 is the plain
	// case.
	const struct
	{
		int m_nSaved;
		int m_nNext;
	} cases[] = {{INT_MAX, INT_MIN}, {TOUCHSTAMP_EVENT_DRIVEN - 1, TOUCHSTAMP_EVENT_DRIVEN + 1}, {41, 42}};
	for (const auto &c : cases)
	{
		CTouchRecorder *pA = Box(Vector(0, 0, 0), 8);
		CTouchRecorder *pB = Box(Vector(0, 0, 0), 8);
		pA->touchStamp = c.m_nSaved;
		pA->QueueUntouchCheck(true);
		EXPECT_EQ(pA->touchStamp, c.m_nNext) << c.m_nSaved;
		CheckUntouch();
		pA->PhysicsMutualTouch(pB, NoTrace());
		pA->TakeEvents();
		pB->TakeEvents();
		pA->QueueUntouchCheck(true);
		CheckUntouch();
		EXPECT_EQ(pA->TakeEvents(), (TouchEvents{{"EndTouch", pB}})) << c.m_nSaved;
		EXPECT_EQ(pB->TakeEvents(), (TouchEvents{{"EndTouch", pA}})) << c.m_nSaved;
	}
	EXPECT_EQ(TouchLinksInUse(), 0);
}

// A save holding the event-driven links' stamp as an entity's stamp: the
// restored entity starts again from 0, so its touches still end.
TEST_F(TouchTest, ARestoredEventDrivenStampStartsAgainFromZero)
{
	CTouchRecorder *pA = Box(Vector(0, 0, 0), 8);
	CTouchRecorder *pB = Box(Vector(0, 0, 0), 8);
	pA->touchStamp = TOUCHSTAMP_EVENT_DRIVEN;
	pA->OnRestore();
	EXPECT_EQ(pA->touchStamp, 0);
	pA->PhysicsMutualTouch(pB, NoTrace());
	pA->TakeEvents();
	pB->TakeEvents();
	pA->QueueUntouchCheck(true);
	CheckUntouch();
	EXPECT_EQ(pA->TakeEvents(), (TouchEvents{{"EndTouch", pB}}));
	EXPECT_EQ(pB->TakeEvents(), (TouchEvents{{"EndTouch", pA}}));
}

TEST_F(TouchTest, LosingSolidityEndsTouchesButATriggerChangingTypeKeepsThem)
{
	auto [pA, pB, pTrigger] = TouchingTrio();
	// The trigger's change of solid type must not queue a check; pB losing its solidity must. The
	// check then ends the touch of pA and pB on both sides, while the trigger keeps its one link.
	pTrigger->SetSolid(SOLIDTYPE_NONE);
	pB->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	EXPECT_TRUE(pB->IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED));
	EXPECT_FALSE(pTrigger->IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED));
	CheckUntouch();
	EXPECT_EQ(pA->TakeEvents(), (TouchEvents{{"EndTouch", pB}}));
	EXPECT_EQ(pB->TakeEvents(), (TouchEvents{{"EndTouch", pA}}));
	EXPECT_TRUE(pTrigger->TakeEvents().empty());
	EXPECT_EQ(TouchListLength(pTrigger), 1);
}

TEST_F(TouchTest, EventDrivenTouchesRepeatUntilTheNextMove)
{
	CTouchRecorder *pA = Box(Vector(0, 0, 0), 8);
	CTouchRecorder *pB = Box(Vector(0, 0, 0), 8);
	traceresult_t trace = NoTrace();
	trace.m_flFraction = 0.25f;
	pA->PhysicsLinkTouchingFromEvent(pB, trace);
	EXPECT_EQ(CurrentTouchTrace().m_flFraction, 0.25f);
	pA->TakeEvents();
	for (int frame = 0; frame < 2; ++frame)
	{
		// An ordinary link would be out of date after this stamp change and end. Links made from
		// an event carry the event-driven stamp, so the check calls Touch again and keeps them.
		pA->QueueUntouchCheck(true);
		CheckUntouch();
		EXPECT_EQ(pA->TakeEvents(), (TouchEvents{{"Touch", pB}}));
	}
	EXPECT_EQ(TouchListLength(pA), 1);
}

TEST_F(TouchTest, RemovingAnEntityEndsTheTouchesOfOthersFromTheirSide)
{
	auto [pA, pB, pTrigger] = TouchingTrio();
	// pA touches both others, so its removal has to end two links of its own and their two
	// counterparts.
	ASSERT_EQ(TouchListLength(pA), 2);

	UTIL_Remove(pA);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(pB->TakeEvents(), (TouchEvents{{"EndTouch", pA}}));
	EXPECT_EQ(pTrigger->TakeEvents(), (TouchEvents{{"EndTouch", pA}}));
	EXPECT_EQ(TouchLinksInUse(), 0);
	CheckUntouch();
	EXPECT_TRUE(pB->TakeEvents().empty());
}

TEST_F(TouchTest, AnEndTouchRemovingAnEntityAtOnceLeavesTheCheckIntact)
{
	CTouchRecorder *pHub = Box(Vector(0, 0, 0), 8);
	CTouchRecorder *pLast = Box(Vector(0, 0, 0), 8);
	CTouchRecorder *pFirst = Box(Vector(0, 0, 0), 8);
	// The hub's list holds the newest link first: pFirst, then pLast.
	pHub->PhysicsMutualTouch(pLast, NoTrace());
	pHub->PhysicsMutualTouch(pFirst, NoTrace());
	pHub->TakeEvents();
	pLast->TakeEvents();
	// pFirst hears EndTouch while the hub's list is being walked, and removes pLast, whose link is
	// the next one in that list. The walk has to cope with that link going away: the hub and pLast
	// must still hear exactly one EndTouch from each other.
	pFirst->m_OnEvent = [pLast](const std::string &what) {
		if (what == "EndTouch")
			UTIL_RemoveImmediate(pLast);
	};
	pHub->QueueUntouchCheck(true);
	CheckUntouch();
	EXPECT_EQ(pHub->TakeEvents(), (TouchEvents{{"EndTouch", pFirst}, {"EndTouch", pLast}}));
	EXPECT_EQ(pLast->TakeEvents(), (TouchEvents{{"EndTouch", pHub}}));
	// Removal at once ends the links and marks the entity, but the object stays readable until the
	// clean-up, as the two checks on pLast need.
	EXPECT_TRUE(pLast->IsMarkedForDeletion());
	gEntList.CleanupDeleteList();
	EXPECT_EQ(TouchLinksInUse(), 0);
}

TEST_F(TouchTest, AStartTouchRemovingTheOtherAtOnceLinksNoFreedEntity)
{
	CTouchRecorder *pA = Box(Vector(0, 0, 0), 8);
	CTouchRecorder *pB = Box(Vector(0, 0, 0), 8);
	// pB is removed between pA's StartTouch and pB's own side of the touch. pA still gets its
	// Touch, but pB must start nothing and keep no link list.
	pA->m_OnEvent = [pB](const std::string &what) {
		if (what == "StartTouch")
			UTIL_RemoveImmediate(pB);
	};
	pA->PhysicsMutualTouch(pB, NoTrace());
	EXPECT_TRUE(pB->TakeEvents().empty()) << "a marked entity starts no touch";
	EXPECT_FALSE(pB->HasDataObjectKind(TOUCHLINK));
	// Frees pB while pA still has a link to it, so the check below meets a link whose entity is
	// gone.
	gEntList.CleanupDeleteList();
	pA->QueueUntouchCheck(true);
	CheckUntouch();
	EXPECT_EQ(pA->TakeEvents(), Started(pB)) << "the link to the freed entity ends without a callback";
	EXPECT_EQ(TouchLinksInUse(), 0);
}

TEST_F(TouchTest, ReportTouchLinksListsEveryTouchedEntity)
{
	TouchingTrio();
	testsupport::CSpewCapture capture;
	static_cast<ConCommand *>(ConCommandBase::FindCommand("report_touchlinks"))->Dispatch();
	// The report counts the touched ends of links, not entities: pA lists pB and the trigger, and
	// both of those list pA, which makes 4 for a trio.
	EXPECT_EQ(capture.Text(), "Class: test_touch_recorder (4)\nTotal 4 entities (0 empty, 4 edicts)\n");
}

TEST_F(TouchTest, GroundEntitySetSameNoneAndGone)
{
	CTouchRecorder *pFloor = Box(Vector(0, 0, 0), 8);
	CTouchRecorder *pCrate = Box(Vector(0, 0, 16), 8);
	pCrate->SetGroundEntity(pFloor);
	EXPECT_EQ(pCrate->GetGroundEntity(), pFloor);
	EXPECT_TRUE(pCrate->GetFlags() & FL_GROUNDED);
	EXPECT_EQ(GroundLinksInUse(), 1);

	pCrate->SetGroundEntity(pFloor);
	EXPECT_EQ(GroundLinksInUse(), 1) << "the same ground again changes nothing";

	pCrate->SetGroundEntity(nullptr);
	EXPECT_FALSE(pCrate->GetFlags() & FL_GROUNDED);
	EXPECT_EQ(GroundLinksInUse(), 0);
	EXPECT_FALSE(pFloor->HasDataObjectKind(GROUNDLINK));

	CTouchRecorder *pShelf = Box(Vector(0, 0, 32), 8);
	pCrate->SetGroundEntity(pFloor);
	pCrate->SetGroundEntity(pShelf);
	EXPECT_FALSE(pFloor->HasDataObjectKind(GROUNDLINK)) << "the old ground's list goes";
	EXPECT_TRUE(pShelf->HasDataObjectKind(GROUNDLINK));
	EXPECT_TRUE(pCrate->GetFlags() & FL_GROUNDED);

	UTIL_Remove(pShelf);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(GroundLinksInUse(), 0);
	EXPECT_TRUE(pCrate->GetFlags() & FL_GROUNDED) << "kept until the crate's next simulation";
	pCrate->SetGroundEntity(nullptr);
	EXPECT_TRUE(pCrate->GetFlags() & FL_GROUNDED) << "no ground to leave: nothing changes";

	pCrate->SetGroundEntity(pFloor);
	UTIL_Remove(pCrate);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(GroundLinksInUse(), 0) << "a removed entity steps off its ground";
	EXPECT_FALSE(pFloor->HasDataObjectKind(GROUNDLINK));
}

TEST_F(TouchTest, AFullTouchPoolSkipsTheLinkWithAMessage)
{
	CDeveloperLevel developer(1);
	CTouchRecorder *pHub = Box(Vector(0, 0, 0), 8);
	std::vector<CBaseEntity *> touching;
	// A touch takes one link on each side, so 256 partners use 512 links, which fills the pool.
	// The partners have no edict and leave those free.
	for (int i = 0; i < 256; ++i)
	{
		touching.push_back(Create("test_server_only"));
		pHub->PhysicsMutualTouch(touching.back(), NoTrace());
	}
	ASSERT_EQ(TouchLinksInUse(), 512);
	pHub->TakeEvents();

	CBaseEntity *pLate = Create("test_server_only");
	testsupport::CSpewCapture capture;
	pHub->PhysicsMutualTouch(pLate, NoTrace());
	// One message for each side, since both allocations fail. The hub hears nothing: without a
	// link there is no StartTouch, and so no touch left without an end.
	EXPECT_EQ(capture.Text(), "AllocTouchLink: failed to allocate touchlink_t.\n"
							  "AllocTouchLink: failed to allocate touchlink_t.\n");
	EXPECT_TRUE(pHub->TakeEvents().empty());
	EXPECT_EQ(TouchLinksInUse(), 512);
	EXPECT_FALSE(pLate->HasDataObjectKind(TOUCHLINK)) << "no empty list is left behind";
	EXPECT_EQ(TouchListLength(pHub), 256);

	// Removing one partner gives back its link and the hub's link to it, just the two that pLate
	// needs, so the pool is full again afterwards.
	UTIL_Remove(touching.front());
	gEntList.CleanupDeleteList();
	pHub->PhysicsMutualTouch(pLate, NoTrace());
	EXPECT_EQ(pHub->TakeEvents(), (TouchEvents{{"EndTouch", touching.front()}, {"StartTouch", pLate}, {"Touch", pLate}}));
	EXPECT_EQ(TouchLinksInUse(), 512);
}

TEST_F(TouchTest, AFullGroundPoolSkipsTheLinkWithAMessage)
{
	CDeveloperLevel developer(1);
	CTouchRecorder *pFloor = Box(Vector(0, 0, 0), 8);
	// More standing entities than edicts: every other one has none.
	for (int i = 0; i < 2048; ++i)
		Create(i % 2 ? "test_server_only" : "test_touch_recorder")->SetGroundEntity(pFloor);
	// A standing entity takes one link, not two as a touch does, so 2048 of them fill this pool.
	ASSERT_EQ(GroundLinksInUse(), 2048);

	CBaseEntity *pLate = Create("test_server_only");
	testsupport::CSpewCapture capture;
	pLate->SetGroundEntity(pFloor);
	EXPECT_EQ(capture.Text(), "AllocGroundLink: failed to allocate groundlink_t.!!!\n");
	EXPECT_EQ(GroundLinksInUse(), 2048);
	// The ground is set even though pLate got no link. Stepping off then finds no link of its own
	// and must not free another entity's.
	EXPECT_EQ(pLate->GetGroundEntity(), pFloor);
	pLate->SetGroundEntity(nullptr);
	EXPECT_EQ(GroundLinksInUse(), 2048) << "the links of the others stay";
}
