// The text messages: pen moves, coloured characters and font changes queued
// for the next paint, replayed in the order they came from the pen at 0, 0 in
// the HUD message font, 2,048 commands a frame at most, forgotten once painted.
#include "panelservicesfixture.h"

#include "cl_dll/hud/panels/textmessage.h"
#include "cl_dll/hud/panels/textmessagepanel.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <utility>
#include <vector>

namespace panelservicestest
{
namespace
{
// Font handles the recording surface measures like any other.
constexpr HFont HUD_MESSAGE_FONT = 77;
constexpr HFont OTHER_FONT = 78;
// Each character the recording surface draws is this wide, so the x positions expected below are
// plain multiples of it.
constexpr int CHAR_WIDE = qguitest::CControlsSurface::CHAR_WIDE;
// The commands one frame holds.
constexpr int FRAME_COMMANDS = 2048;

// The tests queue through the global g_pTextMessage, as a caller in the client would, and judge
// the result by the calls m_Surface recorded during one frame.
class TextMessageTest : public CPanelServicesTest
{
protected:
	// The font global is set before Create, so the new panel finds HUD_MESSAGE_FONT in place. The
	// first test relies on this when it reads GetCurrentFont without any SetFont.
	void SetUp() override
	{
		CPanelServicesTest::SetUp();
		g_hHudMessageFont = HUD_MESSAGE_FONT;
		g_pTextMessage->Create(Root());
	}
	// Casts from the interface down to the concrete class, which alone gives access to the panel.
	// The result is null after Destroy.
	CTextMessagePanel *Panel() const { return static_cast<CTextMessage *>(g_pTextMessage)->GetPanel(); }
	// The characters drawn by one frame, in drawing order.
	std::vector<qguitest::SurfaceCall_t> CharsOfOneFrame()
	{
		// Calls of earlier frames are dropped first, so the returned list holds what this one step
		// painted and nothing older.
		m_Surface.Forget();
		StepClock(0.0f);
		return m_Surface.CallsNamed("Char");
	}
};

// With nothing queued the panel stays hidden, although it covers the whole 640 x 480 root. It
// takes neither keys nor mouse, so it can't block the panels beneath it.
TEST_F(TextMessageTest, AHiddenFullScreenPanelInTheHudMessageFont)
{
	ASSERT_NE(Panel(), nullptr);
	EXPECT_EQ(GuiPanels().GetParent(Panel()->GetPanelHandle()), Root());
	int x = 0, y = 0, wide = 0, tall = 0;
	Panel()->GetBounds(x, y, wide, tall);
	EXPECT_EQ(wide, 640);
	EXPECT_EQ(tall, 480);
	EXPECT_FALSE(Panel()->IsVisible());
	EXPECT_FALSE(Panel()->IsKeyBoardInputEnabled());
	EXPECT_FALSE(Panel()->IsMouseInputEnabled());
	EXPECT_EQ(Panel()->GetCurrentFont(), HUD_MESSAGE_FONT);
}

// A font change is a queued command with its place between the characters. A was queued before
// SetFont and must keep font 77, even though font 78 is already set when the frame paints.
TEST_F(TextMessageTest, CharactersQueuedBeforeAnyFontChangeDrawInTheHudMessageFont)
{
	g_pTextMessage->AddChar(1, 2, 3, 4, L'A');
	g_pTextMessage->SetFont(OTHER_FONT);
	g_pTextMessage->AddChar(5, 6, 7, 8, L'B');
	const std::vector<qguitest::SurfaceCall_t> chars = CharsOfOneFrame();
	ASSERT_EQ(chars.size(), 2u);
	EXPECT_EQ(chars[0].m_Text, L"A");
	// In a recorded "Char" call m_n[0] and m_n[1] are the pen's x and y, and m_n[2] is the font.
	EXPECT_EQ(chars[0].m_n[2], static_cast<int>(HUD_MESSAGE_FONT));
	EXPECT_EQ(chars[0].m_Color, Color(1, 2, 3, 4));
	EXPECT_EQ(chars[1].m_Text, L"B");
	EXPECT_EQ(chars[1].m_n[2], static_cast<int>(OTHER_FONT));
	EXPECT_EQ(chars[1].m_Color, Color(5, 6, 7, 8));
	// The font changed stays current for the next frame, until the default comes back.
	g_pTextMessage->AddChar(1, 1, 1, 1, L'C');
	// This one is queued after C, so C still draws in font 78 left over from the first frame and
	// only D returns to 77.
	g_pTextMessage->SetDefaultFont();
	g_pTextMessage->AddChar(1, 1, 1, 1, L'D');
	const std::vector<qguitest::SurfaceCall_t> next = CharsOfOneFrame();
	ASSERT_EQ(next.size(), 2u);
	EXPECT_EQ(next[0].m_n[2], static_cast<int>(OTHER_FONT));
	EXPECT_EQ(next[1].m_n[2], static_cast<int>(HUD_MESSAGE_FONT));
}

TEST_F(TextMessageTest, CharactersReplayInOrderFromThePenAndASpaceOnlyAdvancesIt)
{
	struct Case
	{
		const wchar_t *m_pwszText;
		// Each drawn character and its x.
		std::vector<std::pair<wchar_t, int>> m_Drawn;
	};
	// In "a b" the a stands at 10, the space moves the pen one width without a drawn call, and b
	// lands two widths on. A tab counts as one width too, not as a jump to a tab stop.
	const Case cases[] = {
		{L"ab", {{L'a', 10}, {L'b', 10 + CHAR_WIDE}}},
		{L"a b", {{L'a', 10}, {L'b', 10 + 2 * CHAR_WIDE}}},
		{L"  x", {{L'x', 10 + 2 * CHAR_WIDE}}},
		{L"a\tb", {{L'a', 10}, {L'b', 10 + 2 * CHAR_WIDE}}},
	};
	for (const Case &c : cases)
	{
		// Every case starts its own frame with its own pen move. The cases stay apart because each
		// paint empties the queue.
		g_pTextMessage->SetPosition(10, 20);
		for (const wchar_t *p = c.m_pwszText; *p; ++p)
			g_pTextMessage->AddChar(255, 255, 255, 255, *p);
		const std::vector<qguitest::SurfaceCall_t> chars = CharsOfOneFrame();
		// A wrong count must stop the test here, since the loop below indexes m_Drawn by the
		// number of characters drawn.
		ASSERT_EQ(chars.size(), c.m_Drawn.size()) << "text of " << std::wcslen(c.m_pwszText);
		for (size_t i = 0; i < chars.size(); ++i)
		{
			EXPECT_EQ(chars[i].m_Text, std::wstring(1, c.m_Drawn[i].first));
			EXPECT_EQ(chars[i].m_n[0], c.m_Drawn[i].second);
			EXPECT_EQ(chars[i].m_n[1], 20);
		}
	}
}

TEST_F(TextMessageTest, WithoutAPositionThePenStartsAtTheTopLeft)
{
	g_pTextMessage->AddChar(255, 255, 255, 255, L'q');
	const std::vector<qguitest::SurfaceCall_t> chars = CharsOfOneFrame();
	ASSERT_EQ(chars.size(), 1u);
	EXPECT_EQ(chars[0].m_n[0], 0);
	EXPECT_EQ(chars[0].m_n[1], 0);
}

TEST_F(TextMessageTest, The2049thCommandOfAFrameIsDropped)
{
	g_pTextMessage->SetPosition(0, 0);
	// The pen move took the first place, so the loop starts at 1 and adds 2,047 characters, which
	// fills the frame to exactly 2,048 commands.
	for (int i = 1; i < FRAME_COMMANDS; ++i)
		g_pTextMessage->AddChar(255, 255, 255, 255, L'x');
	EXPECT_EQ(Panel()->QueuedItemCount(), FRAME_COMMANDS);
	g_pTextMessage->AddChar(255, 255, 255, 255, L'y');
	EXPECT_EQ(Panel()->QueuedItemCount(), FRAME_COMMANDS);
	const std::vector<qguitest::SurfaceCall_t> chars = CharsOfOneFrame();
	ASSERT_EQ(chars.size(), static_cast<size_t>(FRAME_COMMANDS - 1));
	EXPECT_EQ(chars.back().m_Text, L"x");
	// The last of 2,047 characters has index 2,046, hence FRAME_COMMANDS - 2 widths from x 0. The
	// y queued too late has neither replaced it nor moved it.
	EXPECT_EQ(chars.back().m_n[0], (FRAME_COMMANDS - 2) * CHAR_WIDE);
}

TEST_F(TextMessageTest, TheQueueIsForgottenAfterAPaintAndThePanelHides)
{
	g_pTextMessage->SetPosition(5, 5);
	g_pTextMessage->AddChar(255, 255, 255, 255, L'z');
	// Queueing alone makes the panel visible; no frame has run yet.
	EXPECT_TRUE(Panel()->IsVisible());
	EXPECT_EQ(CharsOfOneFrame().size(), 1u);
	EXPECT_EQ(Panel()->QueuedItemCount(), 0);
	EXPECT_FALSE(Panel()->IsVisible());
	EXPECT_TRUE(CharsOfOneFrame().empty());
	// A whole frame's worth of commands fits again.
	for (int i = 0; i < FRAME_COMMANDS; ++i)
		g_pTextMessage->AddChar(255, 255, 255, 255, L'w');
	// No pen move is queued this time, so all 2,048 places hold characters and each of them is
	// drawn.
	EXPECT_EQ(CharsOfOneFrame().size(), static_cast<size_t>(FRAME_COMMANDS));
}

TEST_F(TextMessageTest, FontInfoGivesEveryCharactersSpacingAndTheFontsHeight)
{
	// Filled with -1 so that an entry GetFontInfo left untouched would fail the checks. The array
	// has room for 256 entries, and all of them are expected to be written.
	std::vector<TextMessageCharSpacing> spacings(256, TextMessageCharSpacing{-1, -1, -1, -1});
	// A font of 0 stands for the current font. The return value is the height, which a caller can
	// also get alone by passing a null array, as further down.
	EXPECT_EQ(g_pTextMessage->GetFontInfo(spacings.data(), 0), qguitest::CControlsSurface::FONT_TALL);
	for (size_t i = 0; i < spacings.size(); ++i)
	{
		EXPECT_EQ(spacings[i].a, 0) << i;
		EXPECT_EQ(spacings[i].b, CHAR_WIDE) << i;
		EXPECT_EQ(spacings[i].c, 0) << i;
		EXPECT_EQ(spacings[i].total, CHAR_WIDE) << i;
	}
	EXPECT_EQ(g_pTextMessage->GetFontInfo(nullptr, OTHER_FONT), qguitest::CControlsSurface::FONT_TALL);
	// Without a current font and none given there is nothing to tell.
	g_pTextMessage->SetFont(0);
	EXPECT_EQ(g_pTextMessage->GetFontInfo(spacings.data(), 0), 0);
	int nWide = -1, nTall = -1;
	// Measuring follows SetFont at once, with no paint between. The outputs start at -1, so the
	// zeros show that they are written even when there is no font.
	g_pTextMessage->GetTextLength(&nWide, &nTall, "abc");
	EXPECT_EQ(nWide, 0);
	EXPECT_EQ(nTall, 0);
	g_pTextMessage->SetFont(OTHER_FONT);
	g_pTextMessage->GetTextLength(&nWide, &nTall, "abc");
	EXPECT_EQ(nWide, 3 * CHAR_WIDE);
	EXPECT_EQ(nTall, qguitest::CControlsSurface::FONT_TALL);
}

// After Destroy the global object is still there to be called, only its panel is gone. Each call
// must then return quietly, and the measuring ones must still set their outputs to 0.
TEST_F(TextMessageTest, WithoutAPanelEveryOperationDoesNothing)
{
	g_pTextMessage->Destroy();
	EXPECT_EQ(Panel(), nullptr);
	EXPECT_TRUE(ChildrenNamed(Root(), "CTextMessagePanel").empty());
	g_pTextMessage->SetPosition(1, 1);
	g_pTextMessage->AddChar(1, 1, 1, 1, L'a');
	g_pTextMessage->SetFont(OTHER_FONT);
	g_pTextMessage->SetDefaultFont();
	int nWide = -1, nTall = -1;
	g_pTextMessage->GetTextLength(&nWide, &nTall, "abc");
	EXPECT_EQ(nWide, 0);
	EXPECT_EQ(nTall, 0);
	EXPECT_EQ(g_pTextMessage->GetFontInfo(nullptr, OTHER_FONT), 0);
	EXPECT_TRUE(CharsOfOneFrame().empty());
}
} // namespace
} // namespace panelservicestest
