// The message characters: formatted texts kept at their places in their
// colours and fonts, drawn in every paint until their time, 1,024 at most at
// once, texts cut at 1,023 characters, removal by message id, and the
// panel's showing while it holds any.
#include "panelservicesfixture.h"

#include "cl_dll/hud/panels/messagechars.h"
#include "cl_dll/hud/panels/messagecharspanel.h"
#include "platform/engine/services/shaderside/vtableslot.h"

#include <gtest/gtest.h>

#include <string>

namespace panelservicestest
{
namespace
{
// The messages the panel holds at once.
constexpr int HELD_MESSAGES = 1024;

// Each test queues texts through the global g_pMessageChars and checks them from two sides: the
// text calls the test surface records while a frame is painted, and the panel's own counts and
// visibility.
class MessageCharsTest : public CPanelServicesTest
{
protected:
	void SetUp() override
	{
		CPanelServicesTest::SetUp();
		g_pMessageChars->Create(Root());
		// The scheme's fonts come in with the first frame.
		StepClock(0.0f);
	}
	// The cast reaches GetPanel on the concrete class. The result is null once Destroy has run, so
	// tests that destroy the panel must not go through it afterwards.
	CMessageCharsPanel *Panel() const { return static_cast<CMessageChars *>(g_pMessageChars)->GetPanel(); }
	// The texts drawn by one frame, in drawing order.
	std::vector<qguitest::SurfaceCall_t> TextsOfOneFrame(float flSeconds)
	{
		// Forgetting first leaves only this frame's calls in the list. The step then moves the
		// clock and paints, so a text whose time falls inside the step is still in the result.
		m_Surface.Forget();
		StepClock(flSeconds);
		return m_Surface.CallsNamed("PrintText");
	}
};

TEST_F(MessageCharsTest, APanelOverTheWholeScreenTakingNoInput)
{
	ASSERT_NE(Panel(), nullptr);
	EXPECT_EQ(GuiPanels().GetParent(Panel()->GetPanelHandle()), Root());
	int x = 0, y = 0, wide = 0, tall = 0;
	Panel()->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(wide, 640);
	EXPECT_EQ(tall, 480);
	EXPECT_FALSE(Panel()->IsKeyBoardInputEnabled());
	EXPECT_FALSE(Panel()->IsMouseInputEnabled());
	EXPECT_NE(Panel()->GetDefaultFont(), 0u);
	EXPECT_EQ(Panel()->FreeMessageCount(), HELD_MESSAGES);
}

TEST_F(MessageCharsTest, ATextWithTimeZeroIsDrawnInExactlyOnePaint)
{
	// Font 0 stands for the panel's default font and a call without a colour draws in light grey;
	// the checks below read both back from the recorded call.
	g_pMessageChars->DrawString(0, 30, 40, "score %d", 7);
	const std::vector<qguitest::SurfaceCall_t> first = TextsOfOneFrame(0.0f);
	ASSERT_EQ(first.size(), 1u);
	EXPECT_EQ(first[0].m_Text, L"score 7");
	EXPECT_EQ(first[0].m_n[0], 30);
	EXPECT_EQ(first[0].m_n[1], 40);
	EXPECT_EQ(first[0].m_n[2], static_cast<int>(Panel()->GetDefaultFont()));
	EXPECT_EQ(first[0].m_Color, Color(192, 192, 192, 255));
	// The clock has not moved between the two frames, so it is the first paint itself that used
	// the text up and returned its record to the free ones.
	EXPECT_TRUE(TextsOfOneFrame(0.0f).empty());
	EXPECT_EQ(Panel()->ActiveMessageCount(), 0);
	EXPECT_EQ(Panel()->FreeMessageCount(), HELD_MESSAGES);
	// The tick after the last text hides the panel.
	StepClock(0.1f);
	EXPECT_FALSE(Panel()->IsVisible());
}

TEST_F(MessageCharsTest, ATimedTextIsDrawnUntilItsTimeInItsColourAndFont)
{
	// With steps of 0.1 the paints fall at 0.1, 0.2 and so on. The 0.55 text is last drawn at 0.6,
	// the sixth paint, and the 0.25 text at 0.3, the third, because a paint draws before it
	// removes.
	const int nEnd = g_pMessageChars->DrawStringForTime(0.55f, 9, 100, 120, 10, 20, 30, 40, "%s!", "hey");
	// The coloured call returns the x where the text ends, so a caller can go on from there: four
	// characters of "hey!" past 100.
	EXPECT_EQ(nEnd, 100 + 4 * qguitest::CControlsSurface::CHAR_WIDE);
	g_pMessageChars->DrawStringForTime(0.25f, 0, 5, 6, "grey");
	// A paint draws every message, then removes those whose time has come.
	for (int nFrame = 0; nFrame < 6; ++nFrame)
	{
		const std::vector<qguitest::SurfaceCall_t> texts = TextsOfOneFrame(0.1f);
		const size_t nExpected = nFrame < 3 ? 2u : 1u;
		ASSERT_EQ(texts.size(), nExpected) << "frame " << nFrame;
		// The newest message is drawn first.
		const qguitest::SurfaceCall_t &coloured = texts.back();
		EXPECT_EQ(coloured.m_Text, L"hey!");
		EXPECT_EQ(coloured.m_n[0], 100);
		EXPECT_EQ(coloured.m_n[1], 120);
		EXPECT_EQ(coloured.m_n[2], 9);
		EXPECT_EQ(coloured.m_Color, Color(10, 20, 30, 40));
		if (nExpected == 2u)
		{
			EXPECT_EQ(texts[0].m_Text, L"grey");
			EXPECT_EQ(texts[0].m_Color, Color(192, 192, 192, 255));
		}
	}
	EXPECT_TRUE(TextsOfOneFrame(0.1f).empty());
}

TEST_F(MessageCharsTest, The1025thMessageIsDroppedAndTheCallReturnsX)
{
	for (int i = 0; i < HELD_MESSAGES; ++i)
	{
		ASSERT_EQ(g_pMessageChars->DrawStringForTime(5.0f, 0, 50, i, 255, 255, 255, 255, "ab"),
				  50 + 2 * qguitest::CControlsSurface::CHAR_WIDE);
	}
	// With no free record the call returns the x it was given, as if the text had no width, and
	// the messages already held stay untouched.
	EXPECT_EQ(g_pMessageChars->DrawStringForTime(5.0f, 0, 50, 0, 255, 255, 255, 255, "dropped"), 50);
	EXPECT_EQ(Panel()->ActiveMessageCount(), HELD_MESSAGES);
	EXPECT_EQ(Panel()->FreeMessageCount(), 0);
	const std::vector<qguitest::SurfaceCall_t> texts = TextsOfOneFrame(0.0f);
	EXPECT_EQ(texts.size(), static_cast<size_t>(HELD_MESSAGES));
	for (const qguitest::SurfaceCall_t &text : texts)
		EXPECT_EQ(text.m_Text, L"ab");
}

TEST_F(MessageCharsTest, TextsAreCutAt1023Characters)
{
	const std::string long_text(3000, 'w');
	g_pMessageChars->DrawString(0, 0, 0, "%s", long_text.c_str());
	const std::vector<qguitest::SurfaceCall_t> texts = TextsOfOneFrame(0.0f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, std::wstring(1023, L'w'));
	int nWide = 0, nTall = 0;
	// Measuring formats with the same limit as drawing, so the width is that of the 1,023
	// characters that would be drawn, not of all 3,000.
	g_pMessageChars->GetStringLength(0, &nWide, &nTall, "%s", long_text.c_str());
	EXPECT_EQ(nWide, 1023 * qguitest::CControlsSurface::CHAR_WIDE);
	EXPECT_EQ(nTall, qguitest::CControlsSurface::FONT_TALL);
}

TEST_F(MessageCharsTest, RemovingAnIdDrawsItsMessagesOnceMoreAndThenForgetsThem)
{
	g_pMessageChars->DrawStringForTimeWithID(7, 60.0f, 0, 0, 0, 255, 0, 0, 255, "seven");
	g_pMessageChars->DrawStringForTimeWithID(8, 60.0f, 0, 0, 20, 255, 0, 0, 255, "eight");
	// Removal does not take the record away at once: the message stays in the list for the next
	// paint, which draws it a last time and then frees it. Hence two texts in the first frame and
	// one in the second.
	g_pMessageChars->RemoveStringsByID(7);
	std::vector<qguitest::SurfaceCall_t> texts = TextsOfOneFrame(0.0f);
	ASSERT_EQ(texts.size(), 2u);
	texts = TextsOfOneFrame(0.0f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L"eight");
}

// A caller that gives no id gets id 0, even when the format takes arguments:
// the id is never read from them.
TEST_F(MessageCharsTest, MessagesWithoutAnIdHaveIdZero)
{
	g_pMessageChars->DrawStringForTime(60.0f, 0, 0, 0, 255, 255, 255, 255, "plain");
	// The argument 5 equals the id removed below. Were the id taken from the arguments, this
	// message would vanish together with "five".
	g_pMessageChars->DrawStringForTime(60.0f, 0, 0, 0, 255, 255, 255, 255, "with %d", 5);
	g_pMessageChars->DrawStringForTimeWithID(5, 60.0f, 0, 0, 0, 255, 255, 255, 255, "five");
	g_pMessageChars->RemoveStringsByID(5);
	// This frame draws the removed message for the last time; only the next one shows what is
	// left.
	TextsOfOneFrame(0.0f);
	std::vector<qguitest::SurfaceCall_t> texts = TextsOfOneFrame(0.0f);
	ASSERT_EQ(texts.size(), 2u);
	EXPECT_EQ(texts[0].m_Text, L"with 5");
	EXPECT_EQ(texts[1].m_Text, L"plain");
	g_pMessageChars->RemoveStringsByID(0);
	TextsOfOneFrame(0.0f);
	EXPECT_TRUE(TextsOfOneFrame(0.0f).empty());
}

TEST_F(MessageCharsTest, ClearFreesEveryRecordAndHidesThePanel)
{
	for (int i = 0; i < 40; ++i)
		g_pMessageChars->DrawStringForTime(60.0f, 0, i, i, "text %d", i);
	ASSERT_TRUE(Panel()->IsVisible());
	// Unlike removal by id, this needs no further paint or tick: the records are free and the
	// panel is hidden as soon as the call returns.
	g_pMessageChars->Clear();
	EXPECT_FALSE(Panel()->IsVisible());
	EXPECT_EQ(Panel()->ActiveMessageCount(), 0);
	EXPECT_EQ(Panel()->FreeMessageCount(), HELD_MESSAGES);
	EXPECT_TRUE(TextsOfOneFrame(0.1f).empty());
}

TEST_F(MessageCharsTest, TheTickShowsThePanelExactlyWhileItHoldsMessages)
{
	StepClock(0.1f);
	EXPECT_FALSE(Panel()->IsVisible());
	// Adding a message shows the panel straight away, without waiting for a tick. At 0.1 the text
	// is still held; the paint at 0.2 draws and removes it, and the tick of the step after that
	// hides the panel.
	g_pMessageChars->DrawStringForTime(0.15f, 0, 0, 0, "brief");
	EXPECT_TRUE(Panel()->IsVisible());
	StepClock(0.1f);
	EXPECT_TRUE(Panel()->IsVisible());
	StepClock(0.1f);
	StepClock(0.1f);
	EXPECT_FALSE(Panel()->IsVisible());
}

TEST_F(MessageCharsTest, WithoutAPanelNothingIsTakenAndSizesAreZero)
{
	g_pMessageChars->Destroy();
	EXPECT_EQ(Panel(), nullptr);
	EXPECT_TRUE(ChildrenNamed(Root(), "CMessageCharsPanel").empty());
	EXPECT_EQ(g_pMessageChars->DrawStringForTime(1.0f, 0, 33, 0, 1, 2, 3, 4, "x"), 33);
	EXPECT_EQ(g_pMessageChars->DrawStringForTimeWithID(2, 1.0f, 0, 34, 0, 1, 2, 3, 4, "x"), 34);
	// Starting from -1 proves that the call writes zeros itself rather than leaving the caller's
	// values alone.
	int nWide = -1, nTall = -1;
	g_pMessageChars->GetStringLength(0, &nWide, &nTall, "abc");
	EXPECT_EQ(nWide, 0);
	EXPECT_EQ(nTall, 0);
	// These two calls have no result to check; the test only needs them to return with no panel
	// there.
	g_pMessageChars->Clear();
	g_pMessageChars->RemoveStringsByID(0);
}
// Callers reach these operations by their place in the virtual table, so inserting or reordering
// virtual functions in IMessageChars would send callers built against the old order to the wrong
// one. The overloads need the casts to pick a single function, and only the coloured timed one
// returns an int.
TEST(MessageCharsSlotsTest, EachOperationSitsAtItsPlaceAndTheIdOperationLast)
{
	using shadersidetest::SlotOf;
	using PlainDraw = void (IMessageChars::*)(HFont, int, int, const char *, ...);
	using ColourDraw = void (IMessageChars::*)(HFont, int, int, int, int, int, int, const char *, ...);
	using PlainTimed = void (IMessageChars::*)(float, HFont, int, int, const char *, ...);
	using ColourTimed = int (IMessageChars::*)(float, HFont, int, int, int, int, int, int, const char *, ...);
	const struct
	{
		const char *pszName;
		int nSlot;
		int nExpected;
	} rows[] = {
		{"Create", SlotOf(&IMessageChars::Create), 0},
		{"Destroy", SlotOf(&IMessageChars::Destroy), 1},
		{"DrawString", SlotOf(static_cast<PlainDraw>(&IMessageChars::DrawString)), 2},
		{"DrawString coloured", SlotOf(static_cast<ColourDraw>(&IMessageChars::DrawString)), 3},
		{"DrawStringForTime", SlotOf(static_cast<PlainTimed>(&IMessageChars::DrawStringForTime)), 4},
		{"DrawStringForTime coloured", SlotOf(static_cast<ColourTimed>(&IMessageChars::DrawStringForTime)), 5},
		{"RemoveStringsByID", SlotOf(&IMessageChars::RemoveStringsByID), 6},
		{"GetStringLength", SlotOf(&IMessageChars::GetStringLength), 7},
		{"Clear", SlotOf(&IMessageChars::Clear), 8},
		{"DrawStringForTimeWithID", SlotOf(&IMessageChars::DrawStringForTimeWithID), 9},
	};
	for (const auto &row : rows)
		EXPECT_EQ(row.nSlot, row.nExpected) << row.pszName;
}
} // namespace
} // namespace panelservicestest
