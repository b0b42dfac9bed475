// The event queue's limits and quiet drops: a bound on pending events that
// outputs firing each other cannot pass, events whose own target is gone, and
// delays that are not numbers.
#include "iotestfixture.h"

#include "support/testsupport.h"

#include <cmath>
#include <string>

namespace
{
using Strings = std::vector<std::string>;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t CountOccurrences(const std::string &text, const std::string &part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		++count;
	return count;
}
} // namespace

TEST_F(IoTest, OutputsFiringEachOtherStopAtTheBoundWithOneWarningAFrame)
{
	// The looper's OnUser1 has two connections back to its own FireUser1, so one delivered event
	// takes one place out of the queue and asks for two. The single event added below is enough to
	// start the growth: with 8,192 deliveries a frame, 8,193 events are pending after the first
	// frame and 16,385 after the second, until the bound is met.
	CBaseEntity *pLooper = Create("test_io_recorder", "looper");
	pLooper->KeyValue("OnUser1", "looper,FireUser1");
	pLooper->KeyValue("OnUser1", "looper,FireUser1");
	g_InputEventQueue.AddEvent("looper", "FireUser1", variant_t(), 0.0f, nullptr, nullptr);
	SetDeveloperLevel(0);
	// Each frame delivers 8,192 events and each delivery queues two more.
	int warnedFrames = 0;
	for (int frame = 0; frame < 12; ++frame)
	{
		// A new capture for each frame makes the count below a count per frame.
		testsupport::CSpewCapture capture;
		RunAt(0.0f);
		const size_t warnings = CountOccurrences(capture.Text(), "events pending; dropped the newest");
		EXPECT_LE(warnings, 1u) << "frame " << frame;
		if (warnings == 1)
		{
			EXPECT_NE(capture.Text().find("from OnUser1 of looper (test_io_recorder)"), std::string::npos);
			++warnedFrames;
		}
		// This one is an assertion, so a queue that grows past its bound ends the test at that
		// frame instead of growing through the remaining ones.
		ASSERT_LE(g_InputEventQueue.Count(), CEventQueue::MAX_PENDING_EVENTS) << "frame " << frame;
	}
	// Once full, the queue stays full: a delivery frees one place, the first new event takes it
	// and the second is dropped.
	EXPECT_EQ(g_InputEventQueue.Count(), CEventQueue::MAX_PENDING_EVENTS);
	EXPECT_GE(warnedFrames, 4);
}

TEST_F(IoTest, DirectEventsPastTheBoundAreDroppedNewestFirst)
{
	CBaseEntity *pTarget = Create("test_io_recorder", "r");
	// The kept events fill the queue and fire at 1.0, while the two added after them would fire at
	// once. Running at 0.5 therefore tells them apart: a delivery there could only be an event
	// that should have been dropped.
	for (int i = 0; i < CEventQueue::MAX_PENDING_EVENTS; ++i)
		g_InputEventQueue.AddEventEntityValue(pTarget, "Record", iotest::Text("kept"), 1.0f, nullptr, nullptr);
	testsupport::CSpewCapture capture;
	g_InputEventQueue.AddEvent("r", "Record", iotest::Text("dropped"), 0.0f, nullptr, pTarget);
	g_InputEventQueue.AddEvent("r", "Record", iotest::Text("dropped"), 0.0f, nullptr, pTarget);
	// Two drops give one warning. No output fired these events, so the warning names the input and
	// the caller, which is why pTarget is passed as the caller.
	EXPECT_EQ(CountOccurrences(capture.Text(), "dropped the newest, from Record of r (test_io_recorder)"), 1u);
	EXPECT_EQ(g_InputEventQueue.Count(), CEventQueue::MAX_PENDING_EVENTS);
	RunAt(0.5f);
	EXPECT_TRUE(iotest::Deliveries().empty());
}

TEST_F(IoTest, AnOutputFiredIntoAFullQueueStopsAtTheFirstDropAndKeepsItsConnections)
{
	CBaseEntity *pTarget = Create("test_io_recorder", "r");
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	SetDeveloperLevel(0);
	// The last field lets a connection fire once. A connection counted as fired although its event
	// was dropped would be used up, and fewer than 1000 would remain at the end.
	for (int i = 0; i < 1000; ++i)
		pSource->KeyValue("OnUser1", "r,Record,,0,1");
	for (int i = 0; i < CEventQueue::MAX_PENDING_EVENTS; ++i)
		g_InputEventQueue.AddEventEntityValue(pTarget, "Record", iotest::Text("kept"), 1.0f, nullptr, nullptr);
	testsupport::CSpewCapture capture;
	pSource->m_OnUser1.FireOutput(pSource, pSource);
	// A single warning for 1000 connections shows that firing stopped at the first drop.
	EXPECT_EQ(CountOccurrences(capture.Text(), "dropped the newest, from OnUser1 of source"), 1u);
	EXPECT_EQ(pSource->m_OnUser1.CountConnections(), 1000) << "a dropped connection has not fired";
}

TEST_F(IoTest, AnOutputTakesAtMostItsBoundOfConnections)
{
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	for (int i = 0; i < CBaseEntityOutput::MAX_CONNECTIONS; ++i)
		pSource->m_OnUser1.AddConnectionFromText("r,Record");
	testsupport::CSpewCapture capture;
	// AddOutput takes its connection with colons between the fields, and the warning shows the
	// same connection in the comma form.
	variant_t more = iotest::Text("OnUser1 r:Record::0:-1");
	pSource->AcceptInput("AddOutput", pSource, pSource, more, 0);
	EXPECT_NE(capture.Text().find("An output already has 4096 connections; \"r,Record,,0,-1\" is not added\n"),
			  std::string::npos)
		<< capture.Text();
	EXPECT_EQ(pSource->m_OnUser1.CountConnections(), CBaseEntityOutput::MAX_CONNECTIONS);
}

TEST_F(IoTest, AnEventWhoseOwnTargetIsGoneIsDroppedSilently)
{
	CBaseEntity *pGone = Create("test_io_recorder", "gone");
	// The event is bound to the entity itself, not to a name. The entity must really be deleted
	// before the queue runs, hence the cleanup after UTIL_Remove.
	g_InputEventQueue.AddEventEntity(pGone, "Record", 0.0f, nullptr, nullptr);
	UTIL_Remove(pGone);
	gEntList.CleanupDeleteList();
	testsupport::CSpewCapture capture;
	RunAt(0.0f);
	EXPECT_EQ(capture.Text().find("unhandled input"), std::string::npos) << capture.Text();
	// The event is used up although nobody received it.
	EXPECT_EQ(g_InputEventQueue.Count(), 0);
}

TEST_F(IoTest, ADelayThatIsNotANumberFiresAtOnceAndDoesNotStopTheQueue)
{
	Create("test_io_recorder", "r");
	testsupport::CSpewCapture capture;
	// Every ordered comparison with a NaN is false, so an event stored with such a fire time would
	// not count as due and could hold up those behind it. The warning comes when the event is
	// added, before the queue runs.
	g_InputEventQueue.AddEvent("r", "Record", iotest::Text("nan"), std::nanf(""), nullptr, nullptr);
	g_InputEventQueue.AddEvent("r", "Record", iotest::Text("next"), 0.0f, nullptr, nullptr);
	EXPECT_NE(capture.Text().find("Event queue: input Record has no valid delay; it fires at once"),
			  std::string::npos);
	RunAt(0.0f);
	// With the delay taken as zero both events share a fire time, and the order of adding decides.
	EXPECT_EQ(iotest::Deliveries(), (Strings{"r:nan", "r:next"}));
}
