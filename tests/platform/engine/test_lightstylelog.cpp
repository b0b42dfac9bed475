// The light-style log: each accepted change with its tick, style and pattern,
// refused styles left out, the oldest changes dropped past the bound.
#include "engine/services/engineserver.h"
#include "engine/services/lightstylelog.h"
#include "interfaces/globalvars.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Reaches the log two ways: through the engine server, which takes the tick from a globals object
// the test lends it, and by calling Record on a log of the test's own. The server's log is shared,
// so it is cleared before and after use, and the globals are taken back before they leave scope.
TEST(LightStyleLog, TheEngineLogsAcceptedChangesWithTheirTick)
{
	CServerFrameState globals;
	globals.m_nTickCount = 42;
	EngineServer().SetGlobals(&globals);
	EngineServer().LightStyleLog().Clear();
	EngineServer().LightStyle(32, "abc");
	// Styles 64 and -1 are refused, so only the change to style 32 leaves a line.
	EngineServer().LightStyle(64, "zz");
	EngineServer().LightStyle(-1, "zz");
	EXPECT_EQ(EngineServer().LightStyleLog().Lines(), std::vector<std::string>{"tick 42: style 32 \"abc\""});
	EngineServer().LightStyleLog().Clear();
	EngineServer().SetGlobals(nullptr);
}

TEST(LightStyleLog, KeepsTheNewestChangesAndCutsLongPatterns)
{
	CLightStyleLog log;
	// Five changes too many push out ticks 0 to 4, which makes tick 5 the oldest line left.
	for (size_t change = 0; change < CLightStyleLog::MAX_ENTRIES + 5; ++change)
		log.Record(static_cast<int>(change), 40, std::string(100, 'q').c_str());
	ASSERT_EQ(log.Size(), CLightStyleLog::MAX_ENTRIES);
	const std::vector<std::string> lines = log.Lines();
	EXPECT_EQ(lines.front(), "tick 5: style 40 \"" + std::string(CLightStyleLog::MAX_PATTERN_LENGTH, 'q') + "\"");
	// A null pattern is logged as an empty one.
	log.Record(1, 2, nullptr);
	EXPECT_EQ(log.Lines().back(), "tick 1: style 2 \"\"");
}
