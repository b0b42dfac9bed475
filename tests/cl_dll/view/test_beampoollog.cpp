// The beam manager's pool log ("cl_beam_pool_log"): off it prints nothing; on,
// the first report prints its count, a report of the same count prints
// nothing, each change prints the new count, and a reset (or the variable
// switched off and on again) prints the next report whatever its count.
#include "cl_dll/view/beampoollog.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace
{
using testsupport::CSpewCapture;

class BeamPoolLogTest : public ::testing::Test
{
protected:
	void SetUp() override { cl_beam_pool_log.SetValue(1); }
	void TearDown() override { cl_beam_pool_log.SetValue(0); }

	// The counts the lines printed name, in order.
	static std::vector<int> PrintedCounts(const std::string &text)
	{
		std::vector<int> counts;
		const std::regex line("beam pool: (\\d+) live, time [-0-9.e]+\\n");
		for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
			counts.push_back(std::stoi((*it)[1]));
		return counts;
	}

	CBeamPoolLog m_Log;
};

TEST_F(BeamPoolLogTest, OffItPrintsNothing)
{
	cl_beam_pool_log.SetValue(0);
	CSpewCapture spew;
	for (int nLive : {0, 4, 0})
		m_Log.Report(nLive);
	EXPECT_EQ(spew.Text(), "");
}

TEST_F(BeamPoolLogTest, PrintsTheFirstCountAndEachChange)
{
	struct Case_t
	{
		const char *m_pszWhat;
		std::vector<int> m_Reports;
		std::vector<int> m_Printed;
	};
	const Case_t cases[] = {
		{"an empty pool frame after frame", {0, 0, 0}, {0}},
		{"a burst that comes and goes", {0, 0, 4, 4, 4, 0, 0}, {0, 4, 0}},
		{"beams ending one by one", {3, 2, 2, 1, 0}, {3, 2, 1, 0}},
	};
	for (const Case_t &test : cases)
	{
		m_Log.Reset();
		CSpewCapture spew;
		for (int nLive : test.m_Reports)
			m_Log.Report(nLive);
		EXPECT_EQ(PrintedCounts(spew.Text()), test.m_Printed) << test.m_pszWhat << ":\n" << spew.Text();
	}
}

TEST_F(BeamPoolLogTest, AResetOrTheVariableSwitchedBackOnPrintsTheNextCountAgain)
{
	m_Log.Report(2);
	{
		CSpewCapture spew;
		m_Log.Reset();
		m_Log.Report(2);
		EXPECT_EQ(PrintedCounts(spew.Text()), std::vector<int>{2}) << spew.Text();
	}
	CSpewCapture spew;
	cl_beam_pool_log.SetValue(0);
	m_Log.Report(2);
	cl_beam_pool_log.SetValue(1);
	m_Log.Report(2);
	EXPECT_EQ(PrintedCounts(spew.Text()), std::vector<int>{2}) << spew.Text();
}
} // namespace
