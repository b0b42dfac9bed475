// "net_fakelag SLOT MS" through the console: a slot or latency outside its range,
// however large, sets nothing.
#include "support/testsupport.h"

#include "engine/console/hostconsole.h"
#include "engine/network/fakelag.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(FakeLagCommandTest, OnlySlotsAndLatenciesInRangeAreSet)
{
	CHostConsole console;
	RegisterFakeLagCommand(console);
	struct Case
	{
		const char *m_pszLine;
		int m_nSlot1Ms;
		int m_nSlot2Ms;
	};
	const Case cases[] = {
		{"net_fakelag 1 100", 100, 0},
		{"net_fakelag 2 5000", 0, 5000},
		{"net_fakelag 0 100", 0, 0},
		{"net_fakelag 33 100", 0, 0},
		{"net_fakelag 1 5001", 0, 0},
		{"net_fakelag 1 -1", 0, 0},
		// Past the int range: these would wrap round to slot 1, or to 100 ms.
		{"net_fakelag 4294967297 100", 0, 0},
		{"net_fakelag -4294967295 100", 0, 0},
		{"net_fakelag 1 4294967396", 0, 0},
	};
	for (const Case &c : cases)
	{
		FakeLag().Reset();
		testsupport::CSpewCapture capture;
		console.ExecuteCommand(c.m_pszLine);
		EXPECT_EQ(FakeLag().Get(1), c.m_nSlot1Ms) << c.m_pszLine;
		EXPECT_EQ(FakeLag().Get(2), c.m_nSlot2Ms) << c.m_pszLine;
	}
	FakeLag().Reset();
}
} // namespace
