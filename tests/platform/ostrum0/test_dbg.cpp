// Console output through the spew hook, developer levels and the fatal error.
#include "support/testsupport.h"

#include "ostrum0/dbg.h"

#include <gtest/gtest.h>

namespace
{
// Checks which console functions produce output, under which type, and what a fatal error does. A
// CSpewCapture collects what passes through the output hook while it is in scope, so it has to
// exist before the calls it should see. The developer level and the hook are shared by the whole
// process, which is why the level is set back at the end of its test.
TEST(DbgTest, OutputGoesThroughTheHookWithItsType)
{
	testsupport::CSpewCapture capture;
	Msg("health %d\n", 100);
	Warning("Warning: %s\n", "bad key");
	Log("log line\n");
	EXPECT_EQ(capture.TextOf(SPEW_MESSAGE), "health 100\n");
	EXPECT_EQ(capture.TextOf(SPEW_WARNING), "Warning: bad key\n");
	EXPECT_EQ(capture.TextOf(SPEW_LOG), "log line\n");
}

TEST(DbgTest, LongMessagesAreNotCut)
{
	testsupport::CSpewCapture capture;
	// 5000 characters are far more than a small fixed formatting buffer would hold, so a cut would
	// show.
	std::string longText(5000, 'x');
	Msg("%s\n", longText.c_str());
	EXPECT_EQ(capture.Text(), longText + "\n");
}

TEST(DbgTest, DeveloperMessagesFollowTheLevel)
{
	struct Case
	{
		int m_nDeveloper;
		const char *m_pszExpected;
	};
	// At level 0 neither function prints. Level 1 lets through the calls without a level of their
	// own, "a " and "b ", and level 2 adds the one that asks for 2.
	const Case cases[] = {{0, ""}, {1, "a b "}, {2, "a b c "}};
	for (const Case &c : cases)
	{
		SetDeveloperLevel(c.m_nDeveloper);
		// A new capture in each round starts with no text from the round before.
		testsupport::CSpewCapture capture;
		DevMsg("a ");
		DevWarning("b ");
		DevMsg(2, "c ");
		EXPECT_EQ(capture.Text(), c.m_pszExpected) << "developer " << c.m_nDeveloper;
	}
	SetDeveloperLevel(0);
	EXPECT_EQ(GetDeveloperLevel(), 0);
}

TEST(DbgTest, ErrorSpewsThenCallsTheHandler)
{
	// The trap has to be in place before Error is called: it turns the fatal error into an
	// exception that the test can catch.
	testsupport::CFatalErrorTrap trap;
	testsupport::CSpewCapture capture;
	try
	{
		Error("no free edict (%d)\n", 2048);
		// Error must not come back to its caller, so reaching this line is a failure.
		FAIL() << "Error returned";
	}
	catch (const testsupport::FatalError &error)
	{
		EXPECT_STREQ(error.what(), "no free edict (2048)\n");
	}
	// The same formatted text must reach both the handler and the hook.
	EXPECT_EQ(capture.TextOf(SPEW_ERROR), "no free edict (2048)\n");
}

TEST(DbgTest, NullHookRestoresTheDefault)
{
	// Null does not switch output off: the getter must then give the default function.
	SpewOutputFunc(nullptr);
	EXPECT_EQ(GetSpewOutputFunc(), &DefaultSpewFunc);
}
} // namespace
