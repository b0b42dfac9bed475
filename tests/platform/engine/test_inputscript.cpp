// Input files: what each kind of line reads as, and the one message a
// malformed line gives before the rest of the file plays.
#include "engine/input/hostusercmd.h"
#include "engine/input/inputscript.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace inputscripttest
{
// Reads a line that must give a step; a failure names the line and why it was refused.
::testing::AssertionResult ReadsAsAStep(const std::string &line, InputStep &step)
{
	// Starts false, so a parser that returns true but never sets the flag fails the check below
	// instead of passing by chance.
	bool bStep = false;
	std::string reason;
	if (!ParseInputLine(line, step, bStep, reason))
		return ::testing::AssertionFailure() << line << ": " << reason;
	// A true return means only that the line is well formed. Blank and comment lines also return
	// true, with the flag false, so both results have to be checked before the step is used.
	if (!bStep)
		return ::testing::AssertionFailure() << line << ": read as no step";
	return ::testing::AssertionSuccess();
}

// A line that must be refused, and the words its reason starts with.
struct RefusedLine_t
{
	const char *m_pszLine;
	// Compared as a prefix of the parser's reason, so a row may stop early once its wording is
	// distinctive.
	const char *m_pszReason;
};

// A line that must be refused with a reason starting with the given words.
::testing::AssertionResult IsRefusedFor(const std::string &line, const std::string &reasonStart)
{
	InputStep step;
	bool bStep = false;
	std::string reason;
	if (ParseInputLine(line, step, bStep, reason))
		return ::testing::AssertionFailure() << line << ": read as good";
	// rfind from position 0 can match only at the start, which makes this a prefix test: "a line
	// starts with a number of ticks" accepts the longer reason that goes on with the range.
	if (reason.rfind(reasonStart, 0) != 0)
		return ::testing::AssertionFailure() << line << ": " << reason;
	return ::testing::AssertionSuccess();
}

TEST(InputScriptTest, GoodLinesReadAsTheirSteps)
{
	struct Case
	{
		const char *m_pszLine;
		InputStepKind_t m_Kind;
		int m_nTicks;
		float m_flForward, m_flSide, m_flUp;
		bool m_bHasView;
		float m_flYaw;
		int m_iButtons;
		int m_iImpulse;
		int m_nDropped;
	};
	// The rows sit on accepted limits (100000 ticks, impulse 255, a speed of -32767) and show that
	// keywords ignore case and that "impulse" may come before "move". The row with nine button
	// words expects their bits ORed together, 0x22E39, so the order of the words makes no
	// difference.
	const Case cases[] = {
		{"10", INPUTSTEP_TICKS, 10, 0, 0, 0, false, 0, 0, 0, 0},
		{"9 move 450 -200 0.5", INPUTSTEP_TICKS, 9, 450, -200, 0.5f, false, 0, 0, 0, 0},
		{"1 view -45 90 0 jump DUCK", INPUTSTEP_TICKS, 1, 0, 0, 0, true, 90, BUTTON_JUMP | BUTTON_DUCK, 0, 0},
		{"  3 attack attack2 use reload speed forward back moveleft moveright  // all of them", INPUTSTEP_TICKS, 3, 0,
		 0, 0, false, 0, 0x1 | 0x800 | 0x20 | 0x2000 | 0x20000 | 0x8 | 0x10 | 0x200 | 0x400, 0, 0},
		{"2 impulse 255 move 0 0 -32767", INPUTSTEP_TICKS, 2, 0, 0, -32767, false, 0, 0, 255, 0},
		{"100000", INPUTSTEP_TICKS, 100000, 0, 0, 0, false, 0, 0, 0, 0},
		{"drop 3", INPUTSTEP_DROP, 0, 0, 0, 0, false, 0, 0, 0, 3},
		{"MARK // here", INPUTSTEP_MARK, 0, 0, 0, 0, false, 0, 0, 0, 0},
	};
	for (const Case &c : cases)
	{
		// A fresh step for each row, so values left by the row before can't satisfy the checks.
		InputStep step;
		ASSERT_TRUE(ReadsAsAStep(c.m_pszLine, step));
		EXPECT_EQ(step.m_Kind, c.m_Kind) << c.m_pszLine;
		EXPECT_EQ(step.m_nTicks, c.m_nTicks) << c.m_pszLine;
		// Exact float comparison works here because 450, -200, 0.5 and -32767 all have exact float
		// values.
		EXPECT_EQ(step.m_flForwardMove, c.m_flForward) << c.m_pszLine;
		EXPECT_EQ(step.m_flSideMove, c.m_flSide) << c.m_pszLine;
		EXPECT_EQ(step.m_flUpMove, c.m_flUp) << c.m_pszLine;
		EXPECT_EQ(step.m_bHasView, c.m_bHasView) << c.m_pszLine;
		// The yaw is the second of the three angles: 90 in "1 view -45 90 0".
		EXPECT_EQ(step.m_angView.y, c.m_flYaw) << c.m_pszLine;
		EXPECT_EQ(step.m_iButtons, c.m_iButtons) << c.m_pszLine;
		EXPECT_EQ(step.m_iImpulse, c.m_iImpulse) << c.m_pszLine;
		EXPECT_EQ(step.m_nDropped, c.m_nDropped) << c.m_pszLine;
	}
	for (const char *pszBlank : {"", "   ", "// only a comment", "\t\r"})
	{
		InputStep step;
		// Starts true, the reverse of the helpers above, so the parser has to clear it for a line
		// that holds no step.
		bool bStep = true;
		std::string reason;
		EXPECT_TRUE(ParseInputLine(pszBlank, step, bStep, reason)) << pszBlank;
		EXPECT_FALSE(bStep) << pszBlank;
	}
}

TEST(InputScriptTest, BadLinesSayWhy)
{
	// Several rows lie just past a limit: 0 and 100001 ticks, impulse 256, drop 1001. "nan" needs
	// its own row because it compares false with both ends of a range, so a plain "below or above"
	// test would let it through.
	const RefusedLine_t cases[] = {
		{"0", "a line starts with a number of ticks from 1 to 100000"},
		{"100001", "a line starts with a number of ticks"},
		{"-5", "a line starts with a number of ticks"},
		{"5x", "a line starts with a number of ticks"},
		{"walk", "a line starts with a number of ticks from 1 to 100000, \"drop\" or \"mark\", not \"walk\""},
		{"5 move 1 2", "\"move\" needs three speeds"},
		{"5 move 1 2 x", "\"move\" needs three speeds"},
		{"5 move 40000 0 0", "\"move\" needs three speeds from -32767 to 32767"},
		{"5 move nan 0 0", "\"move\" needs three speeds"},
		{"5 move inf 0 0", "\"move\" needs three speeds"},
		{"5 move 1 0 0 move 1 0 0", "\"move\" given twice"},
		{"5 view 0 400 0", "\"view\" needs three angles from -360 to 360"},
		{"5 view 0 0 0 view 0 0 0", "\"view\" given twice"},
		{"5 impulse", "\"impulse\" needs a number from 0 to 255"},
		{"5 impulse 256", "\"impulse\" needs a number from 0 to 255"},
		{"5 fly", "unknown word \"fly\""},
		{"drop", "\"drop\" needs one number of packets from 0 to 1000"},
		{"drop 1001", "\"drop\" needs one number"},
		{"drop 1 2", "\"drop\" needs one number"},
		{"mark now", "\"mark\" takes nothing after it"},
	};
	for (const RefusedLine_t &c : cases)
		EXPECT_TRUE(IsRefusedFor(c.m_pszLine, c.m_pszReason));
}

TEST(InputScriptTest, ClientInputLinesReadAsTheirSteps)
{
	struct Case
	{
		const char *m_pszLine;
		InputStepKind_t m_Kind;
		const char *m_pszKey;
		const char *m_pszCommand;
		bool m_bDown;
		int m_nX, m_nY, m_nButton, m_nFrames;
	};
	// A bind's command is the rest of the line with its blanks kept and the comment cut off. With
	// no command the line is still good and the command is empty. Key names keep the case they
	// were written in, while "KEY" and "UP" match in any case.
	const Case cases[] = {
		{"bind SPACE +jump", INPUTSTEP_BIND, "SPACE", "+jump", false, 0, 0, 0, 0},
		{"bind w say hello there // a comment", INPUTSTEP_BIND, "w", "say hello there", false, 0, 0, 0, 0},
		{"bind mouse1", INPUTSTEP_BIND, "mouse1", "", false, 0, 0, 0, 0},
		{"key space down", INPUTSTEP_KEY, "space", "", true, 0, 0, 0, 0},
		{"KEY a UP", INPUTSTEP_KEY, "a", "", false, 0, 0, 0, 0},
		{"mouse_move -10000 25", INPUTSTEP_MOUSE_MOVE, "", "", false, -10000, 25, 0, 0},
		{"mouse_button 5 down", INPUTSTEP_MOUSE_BUTTON, "", "", true, 0, 0, 5, 0},
		{"wait 3", INPUTSTEP_WAIT, "", "", false, 0, 0, 0, 3},
	};
	for (const Case &c : cases)
	{
		InputStep step;
		ASSERT_TRUE(ReadsAsAStep(c.m_pszLine, step));
		EXPECT_EQ(step.m_Kind, c.m_Kind) << c.m_pszLine;
		EXPECT_EQ(step.m_Key, c.m_pszKey) << c.m_pszLine;
		EXPECT_EQ(step.m_Command, c.m_pszCommand) << c.m_pszLine;
		EXPECT_EQ(step.m_bDown, c.m_bDown) << c.m_pszLine;
		EXPECT_EQ(step.m_nMouseX, c.m_nX) << c.m_pszLine;
		EXPECT_EQ(step.m_nMouseY, c.m_nY) << c.m_pszLine;
		EXPECT_EQ(step.m_nMouseButton, c.m_nButton) << c.m_pszLine;
		EXPECT_EQ(step.m_nFrames, c.m_nFrames) << c.m_pszLine;
		// These steps use no ticks; a "wait" counts in frames, which have their own field.
		EXPECT_EQ(step.m_nTicks, 0) << c.m_pszLine;
	}
	// Buttons 0 and 6 lie on either side of the range 1 to 5, and "wait 2 3" shows that a surplus
	// word refuses the whole line.
	const RefusedLine_t bad[] = {
		{"bind", "\"bind\" needs a key the engine knows"},
		{"bind f13 +jump", "\"bind\" needs a key the engine knows"},
		{"key space", "\"key\" needs a key the engine knows and \"down\" or \"up\""},
		{"key space sideways", "\"key\" needs"},
		{"mouse_move 1", "\"mouse_move\" needs two distances from -10000 to 10000"},
		{"mouse_move 10001 0", "\"mouse_move\" needs two distances"},
		{"mouse_button 0 down", "\"mouse_button\" needs a button from 1 to 5"},
		{"mouse_button 6 up", "\"mouse_button\" needs a button"},
		{"wait 0", "\"wait\" needs a number of frames from 1 to 100000"},
		{"wait 2 3", "\"wait\" needs a number of frames"},
	};
	for (const RefusedLine_t &c : bad)
		EXPECT_TRUE(IsRefusedFor(c.m_pszLine, c.m_pszReason));
}

TEST(InputScriptTest, CursorWheelAndTypeLinesReadAsTheirSteps)
{
	struct Case
	{
		const char *m_pszLine;
		InputStepKind_t m_Kind;
		int m_nX, m_nY, m_nWheel;
		std::wstring m_Typed;
	};
	// "type" drops one blank after the keyword and keeps everything else, "//" included, apart
	// from a trailing carriage return. A backslash and n become a newline, a doubled backslash
	// becomes one, so the n after it stays a letter, and an unknown escape such as \x stays as
	// written. The last row's UTF-8 bytes decode to U+00E9 and U+20AC.
	const Case cases[] = {
		{"cursor 150 140", INPUTSTEP_CURSOR, 150, 140, 0, L""},
		{"CURSOR 0 10000 // the bottom edge", INPUTSTEP_CURSOR, 0, 10000, 0, L""},
		{"wheel -100", INPUTSTEP_WHEEL, 0, 0, -100, L""},
		{"wheel 3", INPUTSTEP_WHEEL, 0, 0, 3, L""},
		{"type ab\\n", INPUTSTEP_TYPE, 0, 0, 0, L"ab\n"},
		{"  Type  two words // and a comment\r", INPUTSTEP_TYPE, 0, 0, 0, L" two words // and a comment"},
		{"type a\\\\n\\x\tb", INPUTSTEP_TYPE, 0, 0, 0, L"a\\n\\x\tb"},
		{"type \xc3\xa9\xe2\x82\xac", INPUTSTEP_TYPE, 0, 0, 0, L"\u00e9\u20ac"},
	};
	for (const Case &c : cases)
	{
		InputStep step;
		ASSERT_TRUE(ReadsAsAStep(c.m_pszLine, step));
		EXPECT_EQ(step.m_Kind, c.m_Kind) << c.m_pszLine;
		EXPECT_EQ(step.m_nMouseX, c.m_nX) << c.m_pszLine;
		EXPECT_EQ(step.m_nMouseY, c.m_nY) << c.m_pszLine;
		EXPECT_EQ(step.m_nWheel, c.m_nWheel) << c.m_pszLine;
		EXPECT_TRUE(step.m_Typed == c.m_Typed) << c.m_pszLine;
		EXPECT_EQ(step.m_nTicks + step.m_nFrames, 0) << c.m_pszLine;
	}
	// "type \r" counts as empty because the carriage return is dropped first. The four-byte
	// sequence is U+1F600, past the U+FFFF limit, and a lone \xc3 is a two-byte sequence cut
	// short. A tab passes in the good rows, but \x01 is refused.
	const RefusedLine_t bad[] = {
		{"cursor 1", "\"cursor\" needs a point x y, each from 0 to 10000"},
		{"cursor -1 5", "\"cursor\" needs a point"},
		{"cursor 5 10001", "\"cursor\" needs a point"},
		{"wheel 0", "\"wheel\" needs a number of steps from -100 to 100, not 0"},
		{"wheel 101", "\"wheel\" needs a number of steps"},
		{"wheel", "\"wheel\" needs a number of steps"},
		{"type", "\"type\" needs the text to type"},
		{"type \r", "\"type\" needs the text to type"},
		{"type a\x01", "\"type\" types no control characters and none past U+FFFF"},
		{"type \xf0\x9f\x98\x80", "\"type\" types no control characters and none past U+FFFF"},
		{"type \xc3", "\"type\" needs UTF-8 text"},
	};
	for (const RefusedLine_t &c : bad)
		EXPECT_TRUE(IsRefusedFor(c.m_pszLine, c.m_pszReason));
	InputStep step;
	// Exactly 1000 characters are accepted and 1001 refused, so the limit is inclusive.
	EXPECT_TRUE(ReadsAsAStep("type " + std::string(1000, 'x'), step));
	bool bStep = false;
	std::string reason;
	EXPECT_FALSE(ParseInputLine("type " + std::string(1001, 'x'), step, bStep, reason));
	EXPECT_EQ(reason, "\"type\" types at most 1000 characters");
	// The keyword must match as a whole word. Matching it as a prefix would turn this line into
	// typed text.
	EXPECT_FALSE(ParseInputLine("typewriter 3", step, bStep, reason));
	EXPECT_NE(reason.find("\"typewriter\""), std::string::npos) << "a longer word is no type line: " << reason;
}

TEST(InputScriptTest, AFileSkipsItsBadLinesWithOneMessageEach)
{
	// Must exist before the parse, since the messages come out while ParseInputScript runs.
	testsupport::CSpewCapture capture;
	// Line by line: 1 comment, 2 a step, 3 refused, 4 blank, 5 mark, 6 refused, 7 a step. That
	// leaves three steps.
	const std::vector<InputStep> steps =
		ParseInputScript("input/t.txt", "// a walk\n5 move 450 0 0\n5 fly\n\nmark\ndrop x\n2 jump\n");
	ASSERT_EQ(steps.size(), 3u);
	EXPECT_EQ(steps[0].m_nLine, 2);
	EXPECT_EQ(steps[1].m_Kind, INPUTSTEP_MARK);
	EXPECT_EQ(steps[2].m_nLine, 7);
	const std::string text = capture.Text();
	EXPECT_NE(text.find("input/t.txt:3: unknown word \"fly\"; line skipped\n"), std::string::npos) << text;
	EXPECT_NE(text.find("input/t.txt:6: \"drop\" needs one number"), std::string::npos) << text;
	// Exactly two, so the comment and the blank line give no message.
	EXPECT_EQ(testsupport::CountOf(text, "line skipped"), 2) << text;
}

TEST(InputScriptTest, AFileStopsAtItsTickLimit)
{
	std::string text;
	for (int i = 0; i < 11; ++i)
		text += "100000\n";
	testsupport::CSpewCapture capture;
	const std::vector<InputStep> steps = ParseInputScript("input/long.txt", text);
	EXPECT_EQ(steps.size(), 10u);
	EXPECT_NE(capture.Text().find("input/long.txt:11: the file runs past 1000000 ticks; the rest is left out"),
			  std::string::npos)
		<< capture.Text();
}
} // namespace inputscripttest
