/*
 * Checks the input event queue: the order and time of deliveries, how targets are found, pausing,
 * cancelling, saving and what happens when a handler changes the queue. Tests queue inputs for
 * recorder entities, advance time with RunAt, and compare the shared list of deliveries, whose
 * entries read "name:value". Order in that list is the order of delivery, so most checks compare
 * it whole. The copier entity defined here covers receivers that appear during a delivery and
 * chains of inputs without delay.
 */
#include "iotestfixture.h"
#include "scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

#include "game_shared/gamesystem.h"
#include "support/testsupport.h"

namespace
{
using iotest::Text;

using Strings = std::vector<std::string>;

// "test_io_copier": "Copy" makes another copier of its name, placed after it in
// the list; "NoteChain" notes "name:chained" in the recorders' deliveries when
// the input is a link of a chain of inputs without delay, "name:direct" otherwise.
class CIoCopier : public CLogicalEntity
{
	CLASS_ALIASES(CIoCopier, CLogicalEntity);
	DATADESC_DECLARE();

public:
	void InputCopy(inputparams_t &)
	{
		// The copy takes the same name and class, so a delivery that kept searching the list as it
		// went would reach the copy too and make yet another.
		if (CBaseEntity *pCopy = CreateEntityByName("test_io_copier"))
			pCopy->SetName(GetEntityName());
	}
	void InputNoteChain(inputparams_t &)
	{
		// Asked from inside the handler because the answer describes the event being delivered at
		// that moment.
		iotest::Deliveries().push_back(std::string(GetDebugName()) +
									   (g_InputEventQueue.IsDeliveringChainedEvent() ? ":chained" : ":direct"));
	}
};
} // namespace

DATADESC_BEGIN(CIoCopier)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Copy", InputCopy),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "NoteChain", InputNoteChain),
DATADESC_END(CIoCopier)

ENTITY_FACTORY(test_io_copier, CIoCopier);

TEST_F(IoTest, EventsAreDeliveredInTimeThenAddedOrder)
{
	Create("test_io_recorder", "r");
	g_InputEventQueue.AddEvent("r", "Record", Text("first"), 1.0f, nullptr, nullptr);
	g_InputEventQueue.AddEvent("r", "Record", Text("second"), 1.0f, nullptr, nullptr);
	// Added last but due first: the queue sorts by time, and the two events due at 1.0 keep the
	// order in which they were added.
	g_InputEventQueue.AddEvent("r", "Record", Text("early"), 0.5f, nullptr, nullptr);
	RunAt(0.4f);
	EXPECT_TRUE(iotest::Deliveries().empty());
	RunAt(1.0f);
	EXPECT_EQ(iotest::Deliveries(), (Strings{"r:early", "r:first", "r:second"}));
}

TEST_F(IoTest, EventsAddedAfterTheLastWasCancelledKeepTheOrder)
{
	CBaseEntity *pRecorder = Create("test_io_recorder", "r");
	g_InputEventQueue.AddEvent("r", "Record", Text("a"), 1.0f, nullptr, nullptr);
	g_InputEventQueue.AddEventEntity(pRecorder, "ClearQueueLater", 3.0f, nullptr, nullptr);
	// Cancelling goes by the beginning of the input's name, so "ClearQueue" removes the
	// "ClearQueueLater" event, which was the last in the queue.
	g_InputEventQueue.CancelInputOn(pRecorder, "ClearQueue");
	g_InputEventQueue.AddEvent("r", "Record", Text("c"), 2.5f, nullptr, nullptr);
	// With "a" at 1.0 and "c" at 2.5 waiting, "b" at 1.0 belongs between them and "d" at 2.5 after
	// "c". An insertion that still relied on the cancelled last event would break this order.
	g_InputEventQueue.AddEvent("r", "Record", Text("b"), 1.0f, nullptr, nullptr);
	g_InputEventQueue.AddEvent("r", "Record", Text("d"), 2.5f, nullptr, nullptr);
	RunAt(3.0f);
	EXPECT_EQ(iotest::Deliveries(), (Strings{"r:a", "r:b", "r:c", "r:d"}));
}

TEST_F(IoTest, NamedEventsReachEveryNameThenClassNames)
{
	Create("test_io_recorder", "pair");
	Create("test_io_recorder", "PAIR");
	// This one has no name, so it shows up in the deliveries under its class name.
	Create("test_io_recorder");
	g_InputEventQueue.AddEvent("pair", "Record", Text("n"), 0.0f, nullptr, nullptr);
	g_InputEventQueue.AddEvent("test_io_recorder", "Record", Text("c"), 0.0f, nullptr, nullptr);
	testsupport::CSpewCapture capture;
	g_InputEventQueue.AddEvent("nobody", "Record", Text("x"), 0.0f, nullptr, nullptr);
	RunAt(0.0f);
	// Both named recorders get the event for "pair" whatever its case, and all three get the one
	// sent to their class.
	EXPECT_EQ(iotest::Deliveries(),
			  (Strings{"pair:n", "pair:n", "pair:c", "pair:c", "test_io_recorder:c"}));
	const std::string text = capture.Text();
	const std::string line = "unhandled input: (Record) -> (nobody), from (,); target entity not found";
	ASSERT_NE(text.find(line), std::string::npos);
	// Looks again from just past the first match, so a warning printed twice for the one event
	// fails.
	EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos);
}

TEST_F(IoTest, PauseDeliversOnlyTheStepCount)
{
	Create("test_io_recorder", "r");
	for (const char *pszValue : {"1", "2", "3", "4", "5"})
		g_InputEventQueue.AddEvent("r", "Record", Text(pszValue), 0.0f, nullptr, nullptr);
	g_InputEventQueue.SetPaused(true);
	RunAt(0.0f);
	EXPECT_TRUE(iotest::Deliveries().empty());
	// The three steps are used up by the next pass, so the second RunAt delivers nothing while the
	// queue is still paused.
	g_InputEventQueue.SetStepCount(3);
	RunAt(0.0f);
	RunAt(0.0f);
	EXPECT_EQ(iotest::Deliveries(), (Strings{"r:1", "r:2", "r:3"}));
	EXPECT_EQ(g_InputEventQueue.GetStepCount(), 0);
	g_InputEventQueue.SetPaused(false);
	RunAt(0.0f);
	// Lifting the pause releases the two events left over, which makes five in all.
	EXPECT_EQ(iotest::Deliveries().size(), 5u);
}

TEST_F(IoTest, CancelByCallerAndByInputPrefix)
{
	CBaseEntity *pTarget = Create("test_io_recorder", "target");
	CBaseEntity *pOther = Create("test_io_recorder", "other");
	g_InputEventQueue.AddEventEntity(pTarget, "HideWeapon", 1.0f, nullptr, pOther);
	g_InputEventQueue.AddEventEntity(pTarget, "Show", 1.0f, nullptr, nullptr);
	g_InputEventQueue.AddEventEntity(pOther, "HideWeapon", 1.0f, nullptr, nullptr);
	// The text is compared as a prefix and with regard to case: "Hide" finds "HideWeapon", "hide"
	// does not.
	EXPECT_TRUE(g_InputEventQueue.IsInputPending(pTarget, "Hide"));
	EXPECT_FALSE(g_InputEventQueue.IsInputPending(pTarget, "hide"));

	g_InputEventQueue.CancelInputOn(pTarget, "Hide");
	EXPECT_FALSE(g_InputEventQueue.IsInputPending(pTarget, "Hide"));
	// A null input asks for any input waiting for the entity; "Show" is still there.
	EXPECT_TRUE(g_InputEventQueue.IsInputPending(pTarget, nullptr));
	EXPECT_TRUE(g_InputEventQueue.IsInputPending(pOther, "HideWeapon"));

	// This makes three events, and it is the only one left with pOther as its caller, so
	// cancelling by that caller leaves two.
	g_InputEventQueue.AddEvent("target", "Record", Text("x"), 0.0f, nullptr, pOther);
	g_InputEventQueue.CancelFromCaller(pOther);
	EXPECT_EQ(g_InputEventQueue.Count(), 2);
	// The two remaining events have no caller, yet a null caller must not match them.
	g_InputEventQueue.CancelFromCaller(nullptr);
	EXPECT_EQ(g_InputEventQueue.Count(), 2);
}

TEST_F(IoTest, RestoredEventsKeepTheirRelativeDelays)
{
	CBaseEntity *pTarget = Create("test_io_recorder", "r");
	m_Globals.m_flCurTime = 10.0f;
	g_InputEventQueue.AddEvent("r", "Record", Text("named"), 2.0f, nullptr, pTarget, 7);
	g_InputEventQueue.AddEventEntityValue(pTarget, "Record", Text("direct"), 3.0f, nullptr, nullptr);
	CScopedSaveData record(4096);
	// The events refer to the target by pointer, so the record needs a table of entities in which
	// to find it on saving and restoring.
	record.SetEntityTable({pTarget});
	{
		CSave save(record.Get());
		g_InputEventQueue.Save(save);
	}
	record.Rewind();

	// Loaded 90 s later: the save's times are re-based to the load's time.
	m_Globals.m_flCurTime = 100.0f;
	record->m_GameInfo.time = 100.0f;
	CRestore restore(record.Get());
	// The queue still holds the two original events here, so the count of 2 below shows that
	// restoring replaces them instead of adding to them.
	g_InputEventQueue.Restore(restore);
	EXPECT_TRUE(restore.IsValid());
	ASSERT_EQ(g_InputEventQueue.Count(), 2);
	// Saved at 10 with a delay of 2, the event was due at 12. Loaded at 100 it keeps the 2 seconds
	// left and is due at 102.
	EXPECT_EQ(g_InputEventQueue.GetFirstEvent()->m_flFireTime, 102.0f);
	EXPECT_EQ(g_InputEventQueue.GetFirstEvent()->m_iOutputID, 7);
	RunAt(101.9f);
	EXPECT_TRUE(iotest::Deliveries().empty());
	RunAt(103.0f);
	EXPECT_EQ(iotest::Deliveries(), (Strings{"r:named", "r:direct"}));
}

TEST_F(IoTest, ZeroDelayFromAHandlerIsDeliveredInTheSamePass)
{
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	Create("test_io_recorder", "sink");
	pSource->KeyValue("OnUser1", "sink,Record,chained");
	g_InputEventQueue.AddEvent("source", "FireUser1", variant_t(), 0.0f, nullptr, nullptr);
	// Delivering FireUser1 queues the sink's input during the pass, and that same pass must pick
	// it up and leave the queue empty.
	RunAt(0.0f);
	EXPECT_EQ(iotest::Deliveries(), (Strings{"sink:chained"}));
	EXPECT_EQ(g_InputEventQueue.Count(), 0);
}

TEST_F(IoTest, HandlerClearingTheQueueDuringDelivery)
{
	Create("test_io_recorder", "r");
	// The handler empties the queue while its own event is being delivered, so the pass must not
	// carry on to a following event it noted beforehand.
	g_InputEventQueue.AddEvent("r", "ClearQueue", variant_t(), 0.0f, nullptr, nullptr);
	g_InputEventQueue.AddEvent("r", "Record", Text("dropped"), 0.0f, nullptr, nullptr);
	RunAt(0.0f);
	EXPECT_TRUE(iotest::Deliveries().empty());
	EXPECT_EQ(g_InputEventQueue.Count(), 0);
}

TEST_F(IoTest, ALoopWithoutDelayEndsThePass)
{
	CBaseEntity *pLooper = Create("test_io_recorder", "looper");
	// The output sends the input that fires it, so each delivery queues one more event that is due
	// at once and the queue never runs dry by itself.
	pLooper->KeyValue("OnUser1", "looper,FireUser1");
	testsupport::CSpewCapture capture;
	g_InputEventQueue.AddEvent("looper", "FireUser1", variant_t(), 0.0f, nullptr, nullptr);
	// At developer level 0 the warning must appear without developer messages turned on.
	SetDeveloperLevel(0);
	RunAt(0.0f);
	EXPECT_NE(capture.Text().find("more than 8192 events due in one frame"), std::string::npos);
	// The pass gives up at its limit, and the event queued by the last delivery stays for a later
	// pass.
	EXPECT_EQ(g_InputEventQueue.Count(), 1);
}

// A loaded game's level spawns no world to empty the queue: the level's end does.
TEST_F(IoTest, TheLevelsEndEmptiesTheQueue)
{
	Create("test_io_recorder", "r");
	g_InputEventQueue.AddEvent("r", "Record", Text("late"), 5.0f, nullptr, nullptr);
	ASSERT_EQ(g_InputEventQueue.Count(), 1);
	// The order is that of a level's end: the systems' step before the entities go, the clearing
	// of the entity list, then the step after it.
	GameSystems_LevelShutdownPreEntity();
	gEntList.Clear();
	GameSystems_LevelShutdownPostEntity();
	EXPECT_EQ(g_InputEventQueue.Count(), 0);
	EXPECT_EQ(g_InputEventQueue.GetFirstEvent(), nullptr);
}

// An entity that a receiver makes while an event is being delivered does not
// hear that event, whether the event names its receivers or their class: each
// event makes one copy of the one copier there was when it began.
TEST_F(IoTest, AnEventReachesOnlyTheReceiversThereWhenItsDeliveryBegins)
{
	for (const char *pszTarget : {"r", "test_io_copier"})
	{
		SCOPED_TRACE(pszTarget);
		Create("test_io_copier", "r");
		g_InputEventQueue.AddEvent(pszTarget, "Copy", variant_t(), 0.0f, nullptr, nullptr);
		RunAt(0.0f);
		int copiers = 0;
		while (CBaseEntity *pCopier = gEntList.FindEntityByName(nullptr, "r"))
		{
			// Removed immediately, because an entity merely marked for removal could be found
			// again and the loop would not end. It also leaves the list without copiers for the
			// second target.
			UTIL_RemoveImmediate(pCopier);
			++copiers;
		}
		// The original and its one copy. If the copy had heard the event as well, there would be
		// more.
		EXPECT_EQ(copiers, 2);
	}
}

// Inputs queued without delay by a delivery are links of a chain; inputs
// queued from outside the queue, or with a delay, are not.
TEST_F(IoTest, InputsQueuedWithoutDelayByADeliveryAreLinksOfAChain)
{
	CBaseEntity *pSource = Create("test_io_copier", "source");
	Create("test_io_copier", "now");
	Create("test_io_copier", "later");
	pSource->KeyValue("OnUser1", "now,NoteChain,,0,-1");
	// This input is queued by a delivery too, but its delay of 0.1 makes it an event of its own,
	// expected as "later:direct".
	pSource->KeyValue("OnUser1", "later,NoteChain,,0.1,-1");
	g_InputEventQueue.AddEvent("source", "NoteChain", variant_t(), 0.0f, nullptr, nullptr);
	g_InputEventQueue.AddEvent("source", "FireUser1", variant_t(), 0.0f, nullptr, nullptr);
	RunAt(0.0f);
	RunAt(0.1f);
	// The two events queued by the test come first, "source:direct" among them; the link without
	// delay follows in the same pass, and the delayed one only at 0.1.
	EXPECT_EQ(iotest::Deliveries(), (Strings{"source:direct", "now:chained", "later:direct"}));
	EXPECT_FALSE(g_InputEventQueue.IsDeliveringChainedEvent()) << "nothing is being delivered";
}
