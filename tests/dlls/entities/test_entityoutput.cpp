/*
 * Checks how the text of a connection becomes a CEventAction and what firing an output puts in the
 * input event queue. The parsing tests build actions straight from text, while the firing tests
 * connect an entity's or a free-standing output, fire it and read the waiting events instead of
 * delivering them. Time is not advanced between firings, so the fire times seen are the delays
 * themselves. The connections' order, use counts and id stamps are followed through firing, saving
 * and restoring.
 */
#include "iotestfixture.h"
#include "scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"

#include "support/testsupport.h"

#include <climits>
#include <string>
#include <utility>

namespace
{
// A connection's text and the fields expected from it, in the order the text gives them: target,
// input, parameter, delay, times to fire.
struct ConnectionCase
{
	const char *pszText;
	const char *pszTarget;
	const char *pszInput;
	const char *pszParameter;
	float flDelay;
	int nTimes;
};

class ConnectionTextTest : public EntityTest, public ::testing::WithParamInterface<ConnectionCase>
{
};

// The events queued for delivery, as "target.input(value)@time".
std::vector<std::string> QueuedEvents()
{
	std::vector<std::string> events;
	// Follows the queue's own links from the first event, so the strings come out in delivery
	// order and comparing vectors checks the order as well.
	for (const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent(); pEvent;
		 pEvent = pEvent->m_pNext)
	{
		char text[256];
		// %g drops trailing zeros, so a fire time of 6.0 is written as "@6".
		snprintf(text, sizeof(text), "%s.%s(%s)@%g", STRING(pEvent->m_iTarget), STRING(pEvent->m_iTargetInput),
				 pEvent->m_VariantValue.String(), pEvent->m_flFireTime);
		events.push_back(text);
	}
	return events;
}
} // namespace

TEST_P(ConnectionTextTest, FieldsTakeTheirDefaults)
{
	const ConnectionCase &c = GetParam();
	CEventAction action(c.pszText);
	EXPECT_STREQ(STRING(action.m_iTarget), c.pszTarget);
	// An omitted target has to be STRING_NONE itself and not merely text that reads as empty; the
	// two sides must agree in both directions.
	EXPECT_EQ(action.m_iTarget == STRING_NONE, *c.pszTarget == '\0');
	EXPECT_STREQ(STRING(action.m_iTargetInput), c.pszInput);
	EXPECT_STREQ(STRING(action.m_iParameter), c.pszParameter);
	EXPECT_EQ(action.m_flDelay, c.flDelay);
	EXPECT_EQ(action.m_nTimesToFire, c.nTimes);
}

// A missing input becomes "Use", and a count that is missing, 0 or not a number becomes -1. A
// space after a comma stays in the field, as in " Trigger", a delay that is not a number becomes
// 0, and a sixth field is ignored.
INSTANTIATE_TEST_SUITE_P(
	Texts, ConnectionTextTest,
	::testing::Values(ConnectionCase{"door,Close", "door", "Close", "", 0.0f, -1},
					  ConnectionCase{"door", "door", "Use", "", 0.0f, -1},
					  ConnectionCase{",,,,", "", "Use", "", 0.0f, -1},
					  ConnectionCase{"lamp, Trigger,,1.5,0", "lamp", " Trigger", "", 1.5f, -1},
					  ConnectionCase{"relay,Trigger,on,0.25,3,extra", "relay", "Trigger", "on", 0.25f, 3},
					  ConnectionCase{"a,b,c,x,y", "a", "b", "c", 0.0f, -1}));

TEST_F(EntityTest, ConnectionsTakeIncreasingIdStamps)
{
	CEventAction first("a,b");
	// Null text still makes an action with the default input, and it uses up a stamp like any
	// other.
	CEventAction second(nullptr);
	EXPECT_EQ(second.m_iIDStamp, first.m_iIDStamp + 1);
	EXPECT_STREQ(STRING(second.m_iTargetInput), "Use");
}

TEST_F(EntityTest, OverlongConnectionFieldIsCutWithAWarning)
{
	testsupport::CSpewCapture capture;
	const std::string text = std::string(400, 't') + ",Kill";
	CEventAction action(text.c_str());
	// The 400 characters are cut to MAX_FIELD_LENGTH, but the rest of the field is skipped up to
	// its comma, so "Kill" is still read as the input.
	EXPECT_EQ(strlen(STRING(action.m_iTarget)), static_cast<size_t>(CEventAction::MAX_FIELD_LENGTH));
	EXPECT_STREQ(STRING(action.m_iTargetInput), "Kill");
	EXPECT_NE(capture.Text().find("cut"), std::string::npos);
}

TEST_F(IoTest, UseCountsRemoveConnections)
{
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	pSource->KeyValue("OnUser1", "once,Record,,0,1");
	pSource->KeyValue("OnUser1", "twice,Record,,0,2");
	testsupport::CSpewCapture capture;

	// The first firing queues both connections and uses up "once"; the second queues and uses up
	// "twice"; the third finds nothing left. That makes the 3 events counted below.
	pSource->m_OnUser1.FireOutput(nullptr, pSource);
	EXPECT_EQ(pSource->m_OnUser1.CountConnections(), 1);
	EXPECT_NE(capture.Text().find("Removing from action list: (test_io_recorder,source) -> (once,Record)"),
			  std::string::npos);
	pSource->m_OnUser1.FireOutput(nullptr, pSource);
	EXPECT_EQ(pSource->m_OnUser1.CountConnections(), 0);
	pSource->m_OnUser1.FireOutput(nullptr, pSource);
	EXPECT_EQ(g_InputEventQueue.Count(), 3);

	// A count below zero fires for ever, as -1 does, however low it is.
	pSource->KeyValue("OnUser2", "ever,Record,,0,-2147483648");
	// The count is the lowest int, so counting it down would overflow. The connection must survive
	// two firings with its count still negative.
	for (int i = 0; i < 2; ++i)
		pSource->m_OnUser2.FireOutput(nullptr, pSource);
	ASSERT_EQ(pSource->m_OnUser2.CountConnections(), 1);
	EXPECT_LT(pSource->m_OnUser2.GetFirstAction()->m_nTimesToFire, 0);
}

TEST_F(IoTest, ParameterConnectionsIgnoreTheFiringDelay)
{
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	pSource->KeyValue("OnUser1", "plain,Record,,1");
	pSource->KeyValue("OnUser1", "param,Record,hello,1");
	testsupport::CSpewCapture capture;
	pSource->m_OnUser1.FireOutput(nullptr, pSource, 5.0f);
	// The firing delay of 5 is added to the plain connection's own 1, giving 6. The connection
	// with a parameter keeps its own 1 and so comes first.
	EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"param.Record(hello)@1", "plain.Record()@6"}));
	EXPECT_NE(capture.Text().find("output: (test_io_recorder,source) -> (param,Record,1.0)"), std::string::npos);
}

TEST_F(IoTest, LaterConnectionsFireFirstAndRestoredOnesKeepTheirOrder)
{
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	for (const char *pszTarget : {"A,Record", "B,Record", "C,Record"})
		pSource->KeyValue("OnUser1", pszTarget);
	pSource->m_OnUser1.FireOutput(nullptr, pSource);
	// A new connection goes to the front of the output's list, so the last one added fires first.
	EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"C.Record()@0", "B.Record()@0", "A.Record()@0"}));
	g_InputEventQueue.Clear();

	CScopedSaveData record(4096);
	{
		CSave save(record.Get());
		pSource->m_OnUser1.Save(save);
	}
	// Reading has to start where the writing did, so the record is rewound between the save and
	// the restore.
	record.Rewind();
	COutputNoValue restored;
	CRestore restore(record.Get());
	restored.Restore(restore);
	EXPECT_TRUE(restore.IsValid());
	restored.FireOutput(nullptr, pSource);
	// Restoring must not add connections at the front one by one as KeyValue does, or the order
	// would come back as A, B, C.
	EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"C.Record()@0", "B.Record()@0", "A.Record()@0"}));
	EXPECT_EQ(restored.GetFirstAction()->m_iIDStamp, pSource->m_OnUser1.GetFirstAction()->m_iIDStamp);
}

TEST_F(IoTest, TypedOutputsCarryTheirValue)
{
	CBaseEntity *pSource = Create("test_io_recorder", "source");
	COutputFloat output;
	output.AddConnectionFromText("sink,Record");
	// Preset stores the value without firing, so the queue stays empty; Set stores and fires.
	output.Preset(1.5f);
	EXPECT_EQ(g_InputEventQueue.Count(), 0);
	output.Set(2.5f, nullptr, pSource);
	EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"sink.Record(2.5)@0"}));
	EXPECT_FALSE(output.IsEmpty());

	COutputInteger counter;
	EXPECT_TRUE(counter.IsEmpty());
	counter.Set(3, nullptr, pSource);
	EXPECT_FALSE(counter.IsEmpty());
	EXPECT_EQ(counter.Get(), 3);
	EXPECT_EQ(output.LongestDelay(), 0.0f);
	output.AddConnectionFromText("sink,Record,,4");
	output.AddConnectionFromText("sink,Record,,-7");
	// The longest of the delays 0, 4 and -7 is 4: a negative delay does not count by its size.
	EXPECT_EQ(output.LongestDelay(), 4.0f);
}

TEST(EventActionStamps, StampsStayPositiveAndStartOverPastTheLargest)
{
	// Stamps run from 1 to INT_MAX. The largest is followed by 1 instead of overflowing, and a
	// negative stamp also leads back to 1.
	const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {41, 42}, {INT_MAX - 1, INT_MAX}, {INT_MAX, 1}, {-5, 1}};
	for (const auto &[stamp, next] : cases)
		EXPECT_EQ(EventAction_StampAfter(stamp), next) << stamp;
}
