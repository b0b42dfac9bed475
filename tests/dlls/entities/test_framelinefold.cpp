// The fold of repeated console lines within a server frame: a line printed
// again in the frame is held back and printed once more with its count at the
// frame's end; parts of lines, texts of several lines and errors print as they
// come; lines outside a frame are not folded, and each frame folds afresh. A
// hook put in front of the fold during a frame keeps every line it is given.
#include "dlls/entities/frame/framelinefold.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

TEST(FrameLineFoldTest, RepeatedLinesOfAFramePrintOnceMoreWithTheirCountAtItsEnd)
{
	testsupport::CSpewCapture capture;
	Warning("before the frame\n");
	Warning("before the frame\n");
	{
		const CFrameLineFold frame;
		for (int i = 0; i < 4; ++i)
			Warning("no room\n");
		Msg("full\n");
		Msg("full\n");
		Msg("in ");
		Msg("full\n");
		Msg("two\nlines\n");
		Msg("two\nlines\n");
		Warning("full\n");
		{
			const CFrameLineFold inner;
			Warning("no room\n");
		}
		Warning("once\n");
	}
	Warning("no room\n");
	{
		const CFrameLineFold frame;
		Warning("no room\n");
		Warning("no room\n");
	}
	EXPECT_EQ(capture.Text(), "before the frame\nbefore the frame\n"
							  "no room\nfull\nin full\ntwo\nlines\ntwo\nlines\nfull\nonce\n"
							  "no room (repeated 4 times)\nfull (repeated once)\n"
							  "no room\n"
							  "no room\nno room (repeated once)\n");
	EXPECT_EQ(capture.TextOf(SPEW_WARNING), "before the frame\nbefore the frame\n"
											"no room\nfull\nonce\nno room (repeated 4 times)\n"
											"no room\nno room\nno room (repeated once)\n")
		<< "a warning and a message of the same text are two lines, each folded as what it is";
}

namespace
{
std::string g_FrameLineFoldFront;

// A hook that keeps the lines it is given.
SpewRetval_t FrameLineFoldFrontSpew(SpewType_t, const char *pMsg)
{
	g_FrameLineFoldFront += pMsg;
	return SPEW_CONTINUE;
}
} // namespace

TEST(FrameLineFoldTest, AHookPutInFrontOfTheFoldDuringAFrameKeepsEveryLine)
{
	testsupport::CSpewCapture capture;
	g_FrameLineFoldFront.clear();
	std::optional<CFrameLineFold> frame;
	frame.emplace();
	Warning("held\n");
	const SpewOutputFunc_t pfnFold = GetSpewOutputFunc();
	SpewOutputFunc(FrameLineFoldFrontSpew);
	Warning("held\n");
	frame.reset();
	Warning("held\n");
	EXPECT_EQ(g_FrameLineFoldFront, "held\nheld\n");
	// The fold, given its place back, passes lines on outside a frame and
	// folds again in the next.
	SpewOutputFunc(pfnFold);
	Warning("held\n");
	{
		const CFrameLineFold next;
		Warning("held\n");
		Warning("held\n");
	}
	EXPECT_EQ(capture.Text(), "held\nheld\nheld\nheld (repeated once)\n");
}
