// Temporary-entity playback through "QEngineServer021": each one is logged with
// its tick, delay, recipients and its values decoded from its send table, and
// "te_log" prints them.
#include "support/slotsfilter.h"
#include "support/testsupport.h"

#include "engine/services/engineserver.h"
#include "interfaces/globalvars.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace
{
// The send table below finds these fields by offset and size, so a change of type here needs the
// matching change there.
struct TestBlast
{
	Vector m_vecOrigin;
	int m_nMagnitude;
	float m_fScale;
};

// The order of the properties is the order of the decoded values in a log entry, so m_Values[1] is
// the magnitude. The test's magnitudes, 80 and 150, fit its 16 bits.
SEND_TABLE_BEGIN(DT_TestBlast)
	MakeSendPropVector("m_vecOrigin", offsetof(TestBlast, m_vecOrigin), sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f,
					   0.0f),
	MakeSendPropInt("m_nMagnitude", offsetof(TestBlast, m_nMagnitude), sizeof(int), 16),
	MakeSendPropFloat("m_fScale", offsetof(TestBlast, m_fScale), sizeof(float), 32, SENDFLAG_NOSCALE),
SEND_TABLE_END(DT_TestBlast);

} // namespace

TEST(TempEntityPlaybackTest, EachIsLoggedWithItsTickRecipientsAndDecodedValues)
{
	CEngineServer &engine = EngineServer();
	CServerFrameState globals;
	globals.m_nTickCount = 42;
	// The engine keeps the pointer rather than a copy: the tick set to 43 further down reaches the
	// second entry without another call.
	engine.SetGlobals(&globals);

	TestBlast blast{Vector(1.5f, -2.0f, 16.0f), 80, 3.0f};
	CSlotsFilter filter({1, 2});
	// The engine server is shared by the whole test program, so its log may already hold entries;
	// everything below counts from this size.
	const size_t before = engine.TempEntityLog().Entries().size();
	engine.PlaybackTempEntity(filter, -1.0f, &blast, &DT_TestBlast, 7);
	// Changing the same object between the calls shows that the values are decoded during the
	// call: the first entry must still say 80.
	blast.m_nMagnitude = 150;
	globals.m_nTickCount = 43;
	engine.PlaybackTempEntity(filter, 0.5f, &blast, &DT_TestBlast, 7);

	const auto &entries = engine.TempEntityLog().Entries();
	ASSERT_EQ(entries.size(), before + 2);
	const TempEntityLogEntry_t &first = entries[before];
	EXPECT_EQ(first.m_nTick, 42);
	EXPECT_EQ(first.m_Table, "DT_TestBlast");
	EXPECT_EQ(first.m_nClassID, 7);
	EXPECT_FLOAT_EQ(first.m_flDelay, -1.0f);
	EXPECT_EQ(first.m_Recipients, (std::vector<int>{1, 2}));
	EXPECT_TRUE(first.m_bComplete);
	EXPECT_EQ(first.m_Values,
			  (std::vector<std::string>{"m_vecOrigin = (1.5 -2 16)", "m_nMagnitude = 80", "m_fScale = 3"}));
	EXPECT_EQ(entries.back().m_Values[1], "m_nMagnitude = 150") << "the values at the time of sending";

	CSpewCapture capture;
	engine.TempEntityLog().Print();
	const std::string text = capture.Text();
	// The values follow their own heading line, indented further, and the delay is printed with
	// three decimals, so -1 becomes -1.000.
	EXPECT_NE(text.find("  tick 42 DT_TestBlast (class 7) delay -1.000 to 2 clients\n    m_vecOrigin = (1.5 -2 16)\n"
						"    m_nMagnitude = 80\n    m_fScale = 3\n"),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.find("  tick 43 DT_TestBlast (class 7) delay 0.500 to 2 clients\n"), std::string::npos) << text;
	// The globals live on this test's stack, so the shared engine must let go of them before the
	// test returns.
	engine.SetGlobals(nullptr);
}

TEST(TempEntityPlaybackTest, OneWithoutValuesOrTableIsDroppedWithAWarning)
{
	CEngineServer &engine = EngineServer();
	CSlotsFilter filter({1});
	TestBlast blast{Vector(0, 0, 0), 1, 1.0f};
	const size_t before = engine.TempEntityLog().Entries().size();
	CSpewCapture capture;
	// First the values are missing, then the table. Each call must leave the log's size alone and
	// warn once, which makes the two warnings counted below.
	engine.PlaybackTempEntity(filter, 0.0f, nullptr, &DT_TestBlast, 1);
	engine.PlaybackTempEntity(filter, 0.0f, &blast, nullptr, 1);
	EXPECT_EQ(engine.TempEntityLog().Entries().size(), before);
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "PlaybackTempEntity: a temporary entity without values or send "
												   "table was dropped"),
			  2);
}
