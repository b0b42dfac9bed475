// The chat element: printed texts fill six lines (the oldest goes for a
// seventh), break at newlines and at the lines' width, flash when they arrive
// and fade during their last second of "hud_saytext_time"; the input line
// sends "say"/"say_team" with the characters that would run further console
// commands taken out; nothing prints in a game for one client.
#include "cl_dll/hud/hudsoundrecordfixture.h"

#include "cl_dll/hud/chat/basehudchatentry.h"
#include "cl_dll/hud/chat/basehudchatinputline.h"
#include "cl_dll/hud/chat/basehudchatline.h"
#include "cl_dll/hud/chat/hudchat.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace hudchattest
{
// A line's text in narrow characters.
std::string ChatLineText(CBaseHudChatLine &line)
{
	// The buffer holds one wide character more than the line's length so that the terminator fits.
	// GetText takes its size in bytes, not characters, hence the multiplication by
	// sizeof(wchar_t).
	std::vector<wchar_t> text(static_cast<size_t>(line.GetTextLength()) + 1, L'\0');
	line.GetText(0, text.data(), static_cast<int>(text.size() * sizeof(wchar_t)));
	// Each wide character is cut to one byte, which is enough for the plain ASCII texts the tests
	// print; the terminator is left off.
	return std::string(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(line.GetTextLength()));
}

// Puts one chat element at fixed bounds on the HUD fixture and reads its lines back as plain
// strings, so that tests compare whole lists of visible text instead of single line objects.
class HudChatTest : public hudsoundrecordtest::HudSoundRecordTest
{
protected:
	static constexpr int CHAT_X = 10;
	static constexpr int CHAT_Y = 200;
	static constexpr int CHAT_WIDE = 400;
	static constexpr int CHAT_TALL = 200;
	// The test surface's fonts are 16 tall; a line is two more.
	static constexpr int LINE_TALL = 18;

	void SetUp() override
	{
		HudSoundRecordTest::SetUp();
		// The scheme is written before the element is made, because the first frames apply it. Its
		// FgColor is the base colour that the drawing test expects of an unfaded line.
		WriteTestScheme("\"FgColor\" \"200 100 50 255\"",
						"\"Default\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
						"\"Trebuchet18\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"18\" } }");
		// With a maximum of one client the chat prints nothing, so every other test needs a larger
		// number here.
		m_Engine.m_nMaxClients = 8;
		m_pChat = MakeElement<CHudChat>("CHudChat", CHAT_X, CHAT_Y, CHAT_WIDE, CHAT_TALL);
		// One frame applies the scheme and sizes the lines.
		HudFrame(0.0f);
		HudFrame(0.0f);
	}
	void TearDown() override
	{
		// Put back before the base fixture is torn down, so that a changed display time cannot
		// reach the next test.
		hud_saytext_time.Revert();
		HudSoundRecordTest::TearDown();
	}
	// The visible lines' texts, oldest first.
	std::vector<std::string> VisibleTexts()
	{
		std::vector<CBaseHudChatLine *> lines;
		for (int i = 0; i < CBaseHudChat::CHAT_INTERFACE_LINES; ++i)
		{
			if (m_pChat->GetChatLine(i)->IsVisible())
				lines.push_back(m_pChat->GetChatLine(i));
		}
		// Lines are reused, so their index says nothing about age. Start time orders them, and
		// texts printed within one frame share a start time, so the count decides between those.
		std::stable_sort(lines.begin(), lines.end(), [](CBaseHudChatLine *a, CBaseHudChatLine *b) {
			return a->GetStartTime() != b->GetStartTime() ? a->GetStartTime() < b->GetStartTime()
														  : a->GetCount() < b->GetCount();
		});
		std::vector<std::string> texts;
		for (CBaseHudChatLine *pLine : lines)
			texts.push_back(ChatLineText(*pLine));
		return texts;
	}
	// Only a visible line is returned: a text that has expired or been replaced gives nullptr,
	// which callers check before using the pointer.
	CBaseHudChatLine *LineWithText(const std::string &text)
	{
		for (int i = 0; i < CBaseHudChat::CHAT_INTERFACE_LINES; ++i)
		{
			if (m_pChat->GetChatLine(i)->IsVisible() && ChatLineText(*m_pChat->GetChatLine(i)) == text)
				return m_pChat->GetChatLine(i);
		}
		return nullptr;
	}
	CBaseHudChatEntry *Entry() { return m_pChat->GetChatInput()->GetInputPanel(); }
	void SendSayText(const char *pszText)
	{
		// The message is one byte followed by the text. The buffer must hold both and the
		// terminator: the longest text sent here, 255 characters, takes 257 bytes. The reader is
		// given only the bytes written.
		uint8_t buffer[512] = {};
		CBitWriter writer(buffer, sizeof(buffer));
		writer.WriteUInt8(3);
		writer.WriteString(pszText);
		CBitReader reader(buffer, writer.GetNumBytesWritten());
		m_pChat->MsgFunc_SayText(reader);
	}

	CHudChat *m_pChat = nullptr;
};

// Texts last 12 seconds. "zero" comes at 0 s and "one" to "five" at 2 to 6 s; the clock then
// reaches 13 s, where "zero" has gone but "one" stays until 14 s. "six" takes the free line, and
// at 13.5 s "seven" finds all six in use.
TEST_F(HudChatTest, ASeventhLineReplacesTheOldestVisibleOne)
{
	// The first line's text expires, so the oldest of the six shown is not in the first line.
	m_pChat->Printf("zero");
	HudFrame(2.0f);
	const std::vector<std::string> words = {"one", "two", "three", "four", "five"};
	for (const std::string &word : words)
	{
		m_pChat->Printf("%s", word.c_str());
		HudFrame(1.0f);
	}
	HudFrame(6.0f);
	EXPECT_EQ(VisibleTexts(), words) << "\"zero\" expired";
	m_pChat->Printf("six");
	HudFrame(0.5f);
	CBaseHudChatLine *pOldest = LineWithText("one");
	ASSERT_NE(pOldest, nullptr);
	m_pChat->Printf("seven");
	EXPECT_EQ(VisibleTexts(), (std::vector<std::string>{"two", "three", "four", "five", "six", "seven"}));
	EXPECT_EQ(LineWithText("seven"), pOldest) << "the oldest line takes the new text";
	// One sound for each Printf: "zero", the five words, "six" and "seven" make eight.
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 8u);
	EXPECT_EQ(m_EngineSound.m_Sounds.back().m_Sample, "HudChat.Message.wav");
}

TEST_F(HudChatTest, LinesFilledInOneFrameGiveWayInTheOrderTheyCame)
{
	// Eight texts at one time, printed one by one or as the pieces of one text:
	// the six newest stay, the newest not overwritten by the next.
	for (const char *pszText : {"1", "2", "3", "4", "5", "6", "7", "8"})
		m_pChat->Printf("%s", pszText);
	// No frame runs between the prints, so all eight share one start time and only their count can
	// tell which is oldest.
	const std::vector<std::string> newest = {"3", "4", "5", "6", "7", "8"};
	EXPECT_EQ(VisibleTexts(), newest);
	// Thirteen seconds outlast the 12 that a text is shown, so the second half starts with no
	// visible line.
	HudFrame(13.0f);
	ASSERT_TRUE(VisibleTexts().empty());
	m_pChat->Printf("%s", "1\n2\n3\n4\n5\n6\n7\n8");
	EXPECT_EQ(VisibleTexts(), newest);
}

TEST_F(HudChatTest, AReceivedTextBeginningWithAHashShowsAsItCame)
{
	// Not looked up as a localisation token: a player cannot show the game's own texts.
	GuiLocalize().AddString("HudChatTest_Spoof", L"SERVER: you are banned", "hudchattest");
	SendSayText("#HudChatTest_Spoof");
	EXPECT_EQ(VisibleTexts(), (std::vector<std::string>{"#HudChatTest_Spoof"}));
}

TEST_F(HudChatTest, TextsBreakAtNewlinesAndAtTheLinesWidth)
{
	// Lines are 400 wide and characters 8: a text breaks once its widths reach 390, at the 49th character.
	const std::string a40(40, 'a'), b20(20, 'b'), c60(60, 'c');
	// 48 characters are 384 wide and the 49th makes 392, past 390. The first text breaks at its
	// blank, which is dropped. Sixty characters without a blank are cut into 47 and 13. The
	// control characters \1 and \2 are left out, and a newline alone fills no line.
	const struct
	{
		std::string m_Text;
		std::vector<std::string> m_Lines;
	} cases[] = {
		{a40 + " " + b20, {a40, b20}},
		{c60, {std::string(47, 'c'), std::string(13, 'c')}},
		{"hello\n", {"hello"}},
		{"hello\nworld", {"hello", "world"}},
		{"\n\1\2text", {"text"}},
		{"\n", {}},
	};
	for (const auto &c : cases)
	{
		// Hides the lines of the case before, so that VisibleTexts returns only this case's
		// pieces.
		m_pChat->StopMessageMode();
		m_pChat->Printf("%s", c.m_Text.c_str());
		EXPECT_EQ(VisibleTexts(), c.m_Lines) << c.m_Text;
	}
}

// At 2.5 s the colour is half way to white: 200 + 55 / 2 gives 227 once the fraction is dropped.
// At 3 s an eighth is left, giving 206. By 6 s the base colour stands alone. Half a second before
// the end all four channels are halved, alpha 255 to 127, and a quarter second before it they are
// quartered.
TEST_F(HudChatTest, ANewLineFlashesTowardsWhiteAndFadesOutInItsLastSecond)
{
	const Color base(200, 100, 50, 255);
	const struct
	{
		float m_flAfter;
		Color m_Expected;
	} cases[] = {
		{0.0f, Color(255, 255, 255, 255)}, {2.5f, Color(227, 177, 152, 255)}, {3.0f, Color(206, 119, 75, 255)},
		{6.0f, Color(200, 100, 50, 255)},	 {11.5f, Color(100, 50, 25, 127)},	 {11.75f, Color(50, 25, 12, 63)},
	};
	for (const auto &c : cases)
	{
		// The line starts at 100 and expires at 112, so an offset of 11.5 lies in the middle of
		// the last second.
		const Color clr = CBaseHudChatLine::FadedColor(base, 100.0f, 112.0f, 100.0f + c.m_flAfter);
		EXPECT_EQ(clr, c.m_Expected) << c.m_flAfter << ": " << clr.r() << " " << clr.g() << " " << clr.b() << " "
									 << clr.a();
	}
}

TEST_F(HudChatTest, ALineDrawsInItsFadingColourAndIsHiddenAfterItsTime)
{
	m_pChat->Printf("fading");
	CBaseHudChatLine *pLine = LineWithText("fading");
	ASSERT_NE(pLine, nullptr);
	EXPECT_EQ(pLine->GetTextColor(), Color(200, 100, 50, 255)) << "the scheme's FgColor";
	const float flStart = pLine->GetStartTime();
	EXPECT_FLOAT_EQ(pLine->GetExpireTime(), flStart + 12.0f);

	// Returns the colour of the last text this line's panel drew since the recording was last
	// forgotten; calls by other panels are passed over.
	const auto drawnColour = [&]() {
		Color drawn;
		for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_hPanel == pLine->GetPanelHandle() && (call.m_strOp == "Char" || call.m_strOp == "PrintText"))
				drawn = call.m_Color;
		}
		return drawn;
	};
	// The colours change on the tick; the second frame draws what the first chose.
	HudFrame(0.0f);
	m_Surface.Forget();
	HudFrame(0.0f);
	EXPECT_EQ(drawnColour(), Color(255, 255, 255, 255)) << "arrival flash";
	// The clock is set outright and the frames add no time, so the line is drawn at exactly 11.5 s
	// of its 12.
	m_Globals.m_flCurTime = flStart + 11.5f;
	HudFrame(0.0f);
	m_Surface.Forget();
	HudFrame(0.0f);
	EXPECT_TRUE(pLine->IsVisible());
	EXPECT_EQ(drawnColour(), Color(100, 50, 25, 127)) << "half way through the last second";
	// The line goes at the very moment of its expiry, not some time after it, and then no longer
	// counts towards the visible height.
	m_Globals.m_flCurTime = flStart + 12.0f;
	HudFrame(0.0f);
	EXPECT_FALSE(pLine->IsVisible());
	EXPECT_EQ(m_pChat->GetVisibleHeight(), 0);
}

TEST_F(HudChatTest, LinesStackNewestLowestAboveTheInputLineOverTheirBackground)
{
	m_pChat->Printf("older");
	HudFrame(1.0f);
	m_pChat->Printf("newer");
	m_Surface.Forget();
	HudFrame(0.0f);
	EXPECT_EQ(m_pChat->GetFontHeight(), LINE_TALL);
	// The input line takes the bottom 18 and one more, so its top is at 200 - 18 - 1 = 181. The
	// newest line sits right above it at 163 and the older one at 145.
	const int yNewest = CHAT_TALL - LINE_TALL - 1 - LINE_TALL;
	EXPECT_EQ(qguitest::PanelYPos(*LineWithText("newer")), yNewest);
	EXPECT_EQ(qguitest::PanelYPos(*LineWithText("older")), yNewest - LINE_TALL);
	EXPECT_EQ(LineWithText("newer")->GetTall(), LINE_TALL);
	EXPECT_EQ(m_pChat->GetVisibleHeight(), 2 * LINE_TALL + 2);
	int x = 0, y = 0, nWide = 0, nTall = 0;
	m_pChat->GetChatInput()->GetBounds(x, y, nWide, nTall);
	EXPECT_EQ(y, CHAT_TALL - LINE_TALL - 1);
	EXPECT_EQ(nWide, CHAT_WIDE - 2);

	bool bFilled = false;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		// Other panels may fill rectangles too. Only the chat's own fill counts, and bFilled makes
		// sure there was one, since otherwise the checks in this loop would never run. With two
		// lines visible it reaches from 200 - 38 = 162 down to 200.
		if (call.m_hPanel != m_pChat->GetPanelHandle())
			continue;
		bFilled = true;
		EXPECT_EQ(call.m_n[1], CHAT_TALL - (2 * LINE_TALL + 2));
		EXPECT_EQ(call.m_n[3], CHAT_TALL);
		EXPECT_EQ(call.m_Color, Color(0, 0, 0, 100));
	}
	EXPECT_TRUE(bFilled);
}

// Message mode 1 speaks to everyone and mode 2 to the team, which the prompt shows. Escape, typed
// into the entry, ends typing but leaves printed lines up, while StopMessageMode hides those as
// well.
TEST_F(HudChatTest, EscapeClosesOnlyTheInputLineAndStopMessageModeHidesEverything)
{
	m_pChat->Printf("kept");
	m_pChat->StartMessageMode(1);
	EXPECT_TRUE(m_pChat->GetChatInput()->IsVisible());
	EXPECT_EQ(m_pChat->GetMessageMode(), 1);
	char szPrompt[64];
	m_pChat->GetChatInput()->GetPrompt()->GetText(szPrompt, sizeof(szPrompt));
	EXPECT_STREQ(szPrompt, "Say :");

	Entry()->OnKeyCodeTyped(KEY_ESCAPE);
	EXPECT_FALSE(m_pChat->GetChatInput()->IsVisible());
	EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"kept"});

	m_pChat->StartMessageMode(2);
	m_pChat->GetChatInput()->GetPrompt()->GetText(szPrompt, sizeof(szPrompt));
	EXPECT_STREQ(szPrompt, "Say (TEAM) :");
	m_pChat->StopMessageMode();
	EXPECT_FALSE(m_pChat->GetChatInput()->IsVisible());
	EXPECT_TRUE(VisibleTexts().empty());
}

// Quotes, semicolons and newlines are removed before the text is put between quotes. From hi";
// quit; "x this leaves hi quit x, one argument of a single say command. A text with nothing left
// sends no command at all, yet the input line still closes.
TEST_F(HudChatTest, EnterSendsTheTypedTextWithoutCharactersThatWouldRunFurtherCommands)
{
	const struct
	{
		int m_nMode;
		const wchar_t *m_pwszTyped;
		const char *m_pszCommand;
	} cases[] = {
		{1, L"hello there", "say \"hello there\""},
		{1, L"hi\"; quit; \"x", "say \"hi quit x\""},
		{2, L"team\nline\n", "say_team \"teamline\""},
		{1, L"\";\n", nullptr},
		{1, L"", nullptr},
	};
	for (const auto &c : cases)
	{
		m_Engine.m_Commands.clear();
		m_pChat->StartMessageMode(c.m_nMode);
		Entry()->SetText(c.m_pwszTyped);
		Entry()->OnKeyCodeTyped(KEY_ENTER);
		// The failure message reads the first command, which is there whenever the check fails;
		// gtest does not evaluate the message otherwise.
		if (c.m_pszCommand)
			EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{c.m_pszCommand});
		else
			EXPECT_TRUE(m_Engine.m_Commands.empty()) << m_Engine.m_Commands.front();
		EXPECT_FALSE(m_pChat->GetChatInput()->IsVisible());
		wchar_t wszLeft[16] = {};
		Entry()->GetText(wszLeft, sizeof(wszLeft));
		EXPECT_STREQ(wszLeft, L"") << "the entry is cleared";
	}
}

TEST_F(HudChatTest, SayTextPrintsTheTextAsItIs)
{
	// The percent signs would be taken for format directives if the received text were itself used
	// as the format.
	SendSayText("player: 100% %s sure");
	EXPECT_EQ(VisibleTexts(), std::vector<std::string>{"player: 100% %s sure"});
	EXPECT_EQ(Samples(), std::vector<std::string>{"HudChat.Message.wav"});
}

TEST_F(HudChatTest, AGameForOneClientPrintsNothing)
{
	// Both ways in are tried, the direct Printf and the received message, and neither may play the
	// arrival sound.
	m_Engine.m_nMaxClients = 1;
	m_pChat->Printf("alone");
	SendSayText("alone too");
	EXPECT_TRUE(VisibleTexts().empty());
	EXPECT_TRUE(m_EngineSound.m_Sounds.empty());
}
} // namespace hudchattest

namespace hudchattest
{
TEST_F(HudChatTest, OutsideTextOfAnyShapeFillsAtMostTheSixLines)
{
	// Three shapes that strain the splitting: one long run without a blank, 120 short lines, and
	// control characters with 200 newlines before a text that looks like a format. Each fits the
	// 512 bytes of SendSayText.
	const std::string noBlanks(255, 'x');
	std::string newlines;
	for (int i = 0; i < 120; ++i)
		newlines += "a\n";
	const std::string controls = std::string("\1\2\n\n\1") + std::string(200, '\n') + "%n%s%%";
	for (const std::string &text : {noBlanks, newlines, controls})
	{
		m_pChat->StopMessageMode();
		SendSayText(text.c_str());
		const std::vector<std::string> lines = VisibleTexts();
		EXPECT_LE(lines.size(), 6u);
		for (const std::string &line : lines)
			EXPECT_LE(line.size(), 48u) << "each piece fits the line";
	}
	// The lines still hold the last of the three texts, whose only printable part is its end.
	EXPECT_EQ(VisibleTexts().back(), "%n%s%%") << "printed as it came";
}

TEST_F(HudChatTest, AFullEntryOfWideCharactersSendsWithinItsBuffers)
{
	m_pChat->StartMessageMode(1);
	// Each of these characters takes two bytes in UTF-8, so the text can need twice as many bytes
	// as it has characters.
	std::wstring typed(200, L'\u00e9');
	Entry()->SetText(typed.c_str());
	Entry()->OnKeyCodeTyped(KEY_ENTER);
	ASSERT_EQ(m_Engine.m_Commands.size(), 1u);
	// Searching backwards from position 0 can match only at the start, so this checks the
	// command's beginning and leaves open how much of the text follows.
	EXPECT_EQ(m_Engine.m_Commands[0].rfind("say \"", 0), 0u);
}
} // namespace hudchattest

namespace hudchattest
{
TEST_F(HudChatTest, EitherEnterSendsTabIsSwallowedAndLeavingTheGameExpiresTheLines)
{
	for (KeyCode_t code : {KEY_ENTER, KEY_PAD_ENTER})
	{
		m_Engine.m_Commands.clear();
		m_pChat->StartMessageMode(1);
		Entry()->SetText(L"go");
		Entry()->OnKeyCodeTyped(code);
		EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"say \"go\""}) << code;
	}
	m_Engine.m_Commands.clear();
	m_pChat->StartMessageMode(1);
	Entry()->SetText(L"stay");
	// Tab neither sends nor closes, and the typed text stays in the entry.
	Entry()->OnKeyCodeTyped(KEY_TAB);
	EXPECT_TRUE(m_pChat->GetChatInput()->IsVisible());
	EXPECT_TRUE(m_Engine.m_Commands.empty());
	wchar_t wszLeft[16] = {};
	Entry()->GetText(wszLeft, sizeof(wszLeft));
	EXPECT_STREQ(wszLeft, L"stay");

	m_pChat->Printf("line");
	HudFrame(0.0f);
	ASSERT_EQ(VisibleTexts(), std::vector<std::string>{"line"});
	// The clock does not move before this tick, so the line disappears because the game was left
	// and not because its time ran out.
	m_Engine.m_bInGame = false;
	m_pChat->OnTick();
	EXPECT_TRUE(VisibleTexts().empty());
}
} // namespace hudchattest
