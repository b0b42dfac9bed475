// The stand-in log: a record's detail, kept as a format and its numbers, reads
// as the format would print it; the log keeps the newest records, oldest
// first, across the wrap of its ring and a change of how many it keeps, and
// counts every call since the start.
#include "engine/services/standincalls.h"
#include "engine/services/standindetail.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using testsupport::CSpewCapture;

constexpr const char *SERVICE = "QTestService001";

// The record lines of a Print (the counts, indented, left out).
std::vector<std::string> RecordLines(const std::string &printed)
{
	std::vector<std::string> records;
	std::istringstream lines(printed);
	std::string line;
	while (std::getline(lines, line))
	{
		// With a start position of 0, rfind can match nowhere but at the front, so this is a
		// prefix test. A record line starts with its service name, a count line with two blanks.
		if (line.rfind("  ", 0) != 0)
			records.push_back(line);
	}
	return records;
}

std::string Printed(const CStandInCalls &calls)
{
	// The capture has to exist before Print runs, because Print returns nothing and its text is
	// picked up from the spew.
	CSpewCapture spew;
	calls.Print();
	return spew.Text();
}

TEST(StandInDetailTest, EachConversionTakesTheNextNumberAsTheFormatWouldPrintIt)
{
	struct Case
	{
		const char *m_pszFormat;
		// Numbers arrive as doubles whatever the conversion, so 7 has to come out of %d as "7" and
		// 255 out of %x as "ff".
		std::vector<double> m_Numbers;
		const char *m_pszText;
	};
	// The last rows fix the odd cases. A conversion with no number left stays in the text as
	// written, so one number for "%d %d" gives "1 %d". %s takes no number, so the 9 goes to the %d
	// after it. Numbers left over are dropped. 1.005f prints as 1.00 because the nearest float
	// lies just under 1.005.
	const Case cases[] = {
		{"entity %d model %d flags %d", {7, 1022, 0}, "entity 7 model 1022 flags 0"},
		{"origin (%.2f %.2f %.2f) fov %.2f", {1.005f, -2.5f, 0.0f, 90.0f}, "origin (1.00 -2.50 0.00) fov 90.00"},
		{"entity %d largest %.3f", {-1, 0.75f}, "entity -1 largest 0.750"},
		{"%5d|%-4i|%x|%u", {42, 3, 255, 65535}, "   42|3   |ff|65535"},
		{"%g and %e", {0.5, 1000}, "0.5 and 1.000000e+03"},
		{"100%% of %d", {3}, "100% of 3"},
		{"no number left: %d %d", {1}, "no number left: 1 %d"},
		{"not a number: %s then %d", {9}, "not a number: %s then 9"},
		{"a lone percent at the end %", {}, "a lone percent at the end %"},
		{"", {1, 2}, ""},
	};
	for (const Case &c : cases)
		EXPECT_EQ(FormatDetailNumbers(c.m_pszFormat, c.m_Numbers.data(), c.m_Numbers.size()), c.m_pszText)
			<< c.m_pszFormat;
}

TEST(StandInCallsTest, EveryKindOfDetailPrintsAfterServiceAndOperation)
{
	CStandInCalls calls;
	calls.Record(SERVICE, "Plain");
	calls.Record(SERVICE, "Text", "decal 3 entity 0 model maps/demo.map");
	// An empty detail must print like no detail at all, without a blank after the operation.
	calls.Record(SERVICE, "EmptyText", std::string());
	calls.RecordNumbers(SERVICE, "Numbers", "entity %d model %d flags %d", 12, 7, 1);
	const float flFov = 75.5f;
	// A float variable and a double go into one call. -3.25 is exact in binary and so lies midway
	// between -3.2 and -3.3; the tie goes to the even digit, which gives -3.2.
	calls.RecordNumbers(SERVICE, "Reals", "fov %.2f at %.1f", flFov, -3.25);
	EXPECT_EQ(RecordLines(Printed(calls)), (std::vector<std::string>{
											   "QTestService001 Plain",
											   "QTestService001 Text decal 3 entity 0 model maps/demo.map",
											   "QTestService001 EmptyText",
											   "QTestService001 Numbers entity 12 model 7 flags 1",
											   "QTestService001 Reals fov 75.50 at -3.2",
										   }));
}

TEST(StandInCallsTest, TheLogKeepsTheNewestRecordsOldestFirstAcrossItsWrapAndAChangeOfSize)
{
	CStandInCalls calls;
	// Seven records go into room for three, so steps 0 to 3 are overwritten and 4, 5 and 6 remain.
	calls.SetKeptRecords(3);
	for (int i = 0; i < 7; ++i)
		calls.RecordNumbers(SERVICE, "Step", "%d", i);
	EXPECT_EQ(RecordLines(Printed(calls)), (std::vector<std::string>{"QTestService001 Step 4",
																	 "QTestService001 Step 5",
																	 "QTestService001 Step 6"}));
	// Shrinking drops from the old end: of 4, 5 and 6 only step 4 goes.
	calls.SetKeptRecords(2);
	EXPECT_EQ(RecordLines(Printed(calls)),
			  (std::vector<std::string>{"QTestService001 Step 5", "QTestService001 Step 6"}));
	// Growing keeps steps 5 and 6. The three records that follow make five for four places, so
	// step 5 falls out. They carry a text, a number and no detail in turn, which would show a
	// detail left over in a slot.
	calls.SetKeptRecords(4);
	calls.Record(SERVICE, "Last", "text");
	calls.RecordNumbers(SERVICE, "Step", "%d", 7);
	calls.Record(SERVICE, "Last");
	EXPECT_EQ(RecordLines(Printed(calls)),
			  (std::vector<std::string>{"QTestService001 Step 6", "QTestService001 Last text",
										"QTestService001 Step 7", "QTestService001 Last"}))
		<< "a reused slot keeps nothing of its earlier record";
}

TEST(StandInCallsTest, CountsAreByNameSinceTheStartWhateverTheLogKept)
{
	CStandInCalls calls;
	// With one record kept, the 15 calls below nearly all leave the log, so the totals cannot come
	// from counting its records.
	calls.SetKeptRecords(1);
	// The same names from two places of the code: one operation.
	const std::string service(SERVICE);
	// The two strings hold their own copies of the characters, at other addresses than the
	// literals. Counting by address instead of by text would split Draw into 5 and 5 where 10 is
	// expected.
	const std::string operation("Draw");
	for (int i = 0; i < 5; ++i)
	{
		calls.Record(SERVICE, "Draw");
		calls.Record(service.c_str(), operation.c_str());
		calls.Record(SERVICE, "Clear");
	}
	EXPECT_EQ(calls.Count(SERVICE, "Draw"), 10);
	EXPECT_EQ(calls.Count(SERVICE, "Clear"), 5);
	EXPECT_EQ(calls.Count(SERVICE, "Never"), 0);
	const std::string printed = Printed(calls);
	// The two leading blanks choose the count line. The one record still kept is also
	// "QTestService001 Clear", but it starts at the margin.
	const size_t clear = printed.find("  QTestService001 Clear");
	const size_t draw = printed.find("  QTestService001 Draw");
	ASSERT_NE(clear, std::string::npos) << printed;
	ASSERT_NE(draw, std::string::npos) << printed;
	// Draw was recorded first in each round, so this order can only come from sorting by name.
	EXPECT_LT(clear, draw) << "totals are listed by name";
	// The search starts at the Draw line, so a number printed before it cannot satisfy the check.
	EXPECT_NE(printed.find(" 10\n", draw), std::string::npos) << printed;
}
} // namespace
