// The credits: names and timing from "scripts/credits.txt"; intro names in
// waves of three with fades, the outro scrolling up until its last line stops
// at the centre, fades and sends "creditsdone", the logo's fade states, and
// the credits-showing flag the client mode reads.
#include "cl_dll/hud/hudviewportelementfixture.h"

#include "cl_dll/hud/hudcredits.h"
#include "cl_dll/hud/hudtestelements.h"
#include "interfaces/iqguilocalize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace hudcreditstest
{
using hudviewportelementtest::HudViewportElementTest;

const Color CREDITS_TEST_INTRO_COLOR(200, 100, 50, 240);

// One text drawn: where, in which font and colour.
struct CreditsText_t
{
	int x = 0;
	int y = 0;
	int m_nFont = 0;
	Color m_Color;
	std::wstring m_Text;
};

// Runs one credits element by hand: a test writes the script file, starts a kind of credits and
// calls Paint at times of its choice. What was drawn comes from m_Surface, and what was sent to
// the engine from m_Engine.
class HudCreditsTest : public HudViewportElementTest
{
protected:
	void SetUp() override
	{
		HudViewportElementTest::SetUp();
		// All three fonts are 16 tall, which is the row height behind the y positions in the
		// tests. The alpha of 255 in "FgColor" is what the outro starts from.
		WriteTestScheme("\"FgColor\" \"255 255 255 255\"",
						"\"Default\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
						"\"CreditsFont\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n"
						"\"WeaponIcons\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }");
		m_pCredits = std::make_unique<CHudCredits>("CHudCredits");
		// The scheme comes before Reset, since Reset reads the text colour's alpha and would
		// otherwise find no scheme value.
		m_pCredits->ApplySchemeSettingsIfNeeded();
		m_pCredits->Init();
		m_pCredits->Reset();
	}
	void TearDown() override
	{
		m_pCredits.reset();
		// The showing flag is not part of the element and outlives it. A test that ends in the
		// middle of an outro would leave it set for the next one.
		SetCreditsShowing(false);
		HudViewportElementTest::TearDown();
	}

	// "scripts/credits.txt" with these sections (key-value text).
	void WriteCredits(const std::string &sections)
	{
		// StartCredits reads the file anew each time, so a test may write it again between two
		// starts to try other values.
		WriteGameFile("scripts/credits.txt", "\"CreditsFile\"\n{\n" + sections + "\n}\n");
	}
	// Paints at that time (the frame lasting the given seconds) and returns the texts drawn.
	std::vector<CreditsText_t> PaintAt(float flTime, float flFrameTime = 0.0f)
	{
		SetTime(flTime);
		m_Globals.m_flFrameTime = flFrameTime;
		m_Surface.Forget();
		m_pCredits->Paint();
		std::vector<CreditsText_t> texts;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("PrintText"))
			texts.push_back({call.m_n[0], call.m_n[1], call.m_n[2], call.m_Color, call.m_Text});
		return texts;
	}
	int CommandCount(const std::string &command) const
	{
		int nCount = 0;
		for (const std::string &sent : m_Engine.m_Commands)
			nCount += sent == command ? 1 : 0;
		return nCount;
	}

	std::unique_ptr<CHudCredits> m_pCredits;
};

TEST_F(HudCreditsTest, TheElementIsAPanelOfTheViewportNamedHudCredits)
{
	// Both bases have a GetName, so each call has to say which one it means; the two names differ
	// by the leading C.
	EXPECT_STREQ(m_pCredits->CHudElement::GetName(), "CHudCredits");
	EXPECT_STREQ(m_pCredits->qgui::Panel::GetName(), "HudCredits");
	EXPECT_EQ(m_pCredits->GetParent(), m_pViewport.get());
	EXPECT_NE(CHudTestElementMaker::Find("CHudCredits"), nullptr);
	EXPECT_FALSE(m_pCredits->ShouldDraw());
	EXPECT_EQ(m_pCredits->GetLogoState(), CHudCredits::LOGO_DONE);
	// Reset takes the outro alpha from "TextColor" ("FgColor" of the scheme).
	EXPECT_EQ(m_pCredits->GetOutroAlpha(), 255);
}

TEST_F(HudCreditsTest, AMissingFileShowsNothing)
{
	// Without a file the outro isn't started at all, so it sends no "creditsdone" either: the
	// command list is still empty at the end.
	m_pCredits->StartCredits(CHudCredits::CREDITS_OUTRO);
	EXPECT_FALSE(m_pCredits->ShouldDraw());
	EXPECT_EQ(m_pCredits->GetLines().Count(), 0);
	m_pCredits->StartCredits(CHudCredits::CREDITS_INTRO);
	EXPECT_EQ(m_pCredits->GetLines().Count(), 0);
	EXPECT_TRUE(PaintAt(16.0f).empty());
	EXPECT_TRUE(m_Engine.m_Commands.empty());
}

TEST_F(HudCreditsTest, IntroNamesShowInWavesOfThreeAndTheElementResetsAfterTheLast)
{
	WriteCredits("\"IntroCreditsNames\" { \"Ilse Marrow\" \"CreditsFont\" \"Tovan Reed\" \"\" "
				 "\"Quill Asher\" \"CreditsFont\" \"Bram Holt\" \"CreditsFont\" \"Nessa Vale\" \"CreditsFont\" }\n"
				 "\"OutroCreditsNames\" { \"Elsewhere\" \"CreditsFont\" }\n"
				 "\"CreditsParams\" { \"posx\" \"64\" \"posy\" \"48\" \"color\" \"200 100 50 240\" }");
	SetTime(15.0f);
	m_pCredits->StartCredits(CHudCredits::CREDITS_INTRO);
	EXPECT_TRUE(m_pCredits->ShouldDraw());
	// Unlike the outro and the logo, the intro leaves the showing flag off.
	EXPECT_FALSE(AreCreditsShowing());
	// A reference to the element's own list, so the checks further down see what each PaintAt
	// changed in it.
	const CUtlVector<HudCreditLine_t> &lines = m_pCredits->GetLines();
	ASSERT_EQ(lines.Count(), 5);
	// The second name has an empty font in the file and falls back to "Default".
	EXPECT_STREQ(lines[1].m_szFontName, "Default");
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_TRUE(lines[i].m_bActive);
		EXPECT_EQ(lines[i].m_iSlot, i);
		EXPECT_FLOAT_EQ(lines[i].m_flStartTime, 15.0f);
		// Fade in 1 + hold 3 + fade out 2.
		EXPECT_FLOAT_EQ(lines[i].m_flEndTime, 21.0f);
		// The row follows the slot: 48, 64 and 80 for the three names.
		EXPECT_FLOAT_EQ(lines[i].m_flYPos, 48.0f + 16.0f * static_cast<float>(i));
	}
	for (int i = 3; i < 5; ++i)
	{
		EXPECT_FALSE(lines[i].m_bActive);
		EXPECT_FLOAT_EQ(lines[i].m_flEndTime, 0.0f);
	}
	// "logotime" 2 after the first wave's end.
	EXPECT_FLOAT_EQ(m_pCredits->GetNextWaveTime(), 23.0f);

	// Half faded in.
	std::vector<CreditsText_t> texts = PaintAt(15.5f);
	// Half a second into the one-second fade the alpha is half of the 240 in the file, 120.
	ASSERT_EQ(texts.size(), 3u);
	const wchar_t *firstWave[] = {L"Ilse Marrow", L"Tovan Reed", L"Quill Asher"};
	for (size_t i = 0; i < 3; ++i)
	{
		EXPECT_EQ(texts[i].m_Text, firstWave[i]);
		EXPECT_EQ(texts[i].x, 64);
		EXPECT_EQ(texts[i].y, 48 + 16 * static_cast<int>(i));
		EXPECT_EQ(texts[i].m_Color, Color(200, 100, 50, 120));
	}
	EXPECT_EQ(texts[0].m_nFont, static_cast<int>(SchemeFont("CreditsFont")));
	// Three seconds in, the names are in their hold, which lasts from 16 to 19.
	texts = PaintAt(18.0f);
	ASSERT_EQ(texts.size(), 3u);
	EXPECT_EQ(texts[0].m_Color.a(), 240);
	// The fade out runs from 19 to 21, so 20 is its middle and the alpha is 120 again.
	texts = PaintAt(20.0f);
	ASSERT_EQ(texts.size(), 3u);
	EXPECT_EQ(texts[0].m_Color.a(), 120);

	// Near their end, but before the next-wave time: no later name starts.
	PaintAt(22.0f);
	EXPECT_FALSE(lines[3].m_bActive);
	// Passing its end time of 21 doesn't make a name of this wave inactive; that happens when the
	// next wave starts at 23.
	EXPECT_TRUE(lines[0].m_bActive);

	// At the next-wave time names 4 and 5 take the rows of names 1 and 2.
	PaintAt(23.0f);
	for (int i = 0; i < 3; ++i)
		EXPECT_FALSE(lines[i].m_bActive) << i;
	ASSERT_TRUE(lines[3].m_bActive);
	ASSERT_TRUE(lines[4].m_bActive);
	EXPECT_EQ(lines[3].m_iSlot, 0);
	EXPECT_EQ(lines[4].m_iSlot, 1);
	EXPECT_FLOAT_EQ(lines[3].m_flStartTime, 23.0f);
	// In this last wave the names leave one after the other. Each lasts the usual 6 seconds plus
	// its extra time, so they end at 23 + 6 + 1 = 30 and 23 + 6 + 2 = 31.
	EXPECT_FLOAT_EQ(lines[3].m_flExtraTime, 1.0f);
	EXPECT_FLOAT_EQ(lines[4].m_flExtraTime, 2.0f);
	EXPECT_FLOAT_EQ(lines[3].m_flEndTime, 30.0f);
	EXPECT_FLOAT_EQ(lines[4].m_flEndTime, 31.0f);
	texts = PaintAt(27.0f);
	ASSERT_EQ(texts.size(), 2u);
	EXPECT_EQ(texts[0].m_Text, L"Bram Holt");
	EXPECT_EQ(texts[0].y, 48);
	EXPECT_EQ(texts[1].m_Text, L"Nessa Vale");
	EXPECT_EQ(texts[1].y, 64);
	// The extra time lengthens the hold: full at 1 + 2 + 3 - 0.5 s after the start.
	texts = PaintAt(28.5f);
	ASSERT_EQ(texts.size(), 2u);
	// Without its extra 2 seconds this name would have begun to fade at 27 and be down to a
	// quarter, alpha 60, by now.
	EXPECT_EQ(texts[1].m_Color.a(), 240);

	// The end time itself already counts as over: at exactly 30 the fourth name is inactive while
	// the fifth goes on for one more second.
	PaintAt(30.0f);
	EXPECT_FALSE(lines[3].m_bActive);
	EXPECT_TRUE(lines[4].m_bActive);
	EXPECT_TRUE(m_pCredits->ShouldDraw());
	PaintAt(31.0f);
	EXPECT_FALSE(m_pCredits->ShouldDraw());
	// The reset has emptied the list, so the elements of lines must not be read past this point.
	EXPECT_EQ(m_pCredits->GetLines().Count(), 0);
}

TEST_F(HudCreditsTest, TimingMissingFromTheFileTakesItsDefaults)
{
	WriteCredits("\"IntroCreditsNames\" { \"One\" \"CreditsFont\" }\n"
				 "\"CreditsParams\" { \"posx\" \"64\" \"posy\" \"48\" \"fadeintime\" \"4\" }");
	m_pCredits->StartCredits(CHudCredits::CREDITS_INTRO);
	ASSERT_EQ(m_pCredits->GetLines().Count(), 1);
	EXPECT_FLOAT_EQ(m_pCredits->GetLines()[0].m_flXPos, 64.0f);
	// Only the fade in is given; hold 3 and fade out 2 are filled in one by one, which makes 24.
	// The 15 is the fixture's starting time, as this test sets none.
	EXPECT_FLOAT_EQ(m_pCredits->GetLines()[0].m_flEndTime, 15.0f + 4.0f + 3.0f + 2.0f);

	// posx 2, posy 2, fade in 1, hold 3, fade out 2; no colour: transparent black.
	WriteCredits("\"IntroCreditsNames\" { \"One\" \"CreditsFont\" }");
	// A new start replaces the lines of the one before, so the count stays at 1.
	m_pCredits->StartCredits(CHudCredits::CREDITS_INTRO);
	ASSERT_EQ(m_pCredits->GetLines().Count(), 1);
	EXPECT_FLOAT_EQ(m_pCredits->GetLines()[0].m_flXPos, 2.0f);
	EXPECT_FLOAT_EQ(m_pCredits->GetLines()[0].m_flYPos, 2.0f);
	EXPECT_FLOAT_EQ(m_pCredits->GetLines()[0].m_flEndTime, 15.0f + 6.0f);
	// Two seconds in, the name is in its hold, so the alpha of 0 comes from the missing colour and
	// not from a fade.
	const std::vector<CreditsText_t> texts = PaintAt(17.0f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Color, Color(0, 0, 0, 0));
}

TEST_F(HudCreditsTest, TheOutroStopsItsLastLineAtTheCentreFadesItAndSendsCreditsDoneOnce)
{
	// A name beginning with # is a token looked up in the localisation, so the string has to be
	// added before the outro draws it.
	GuiLocalize().AddString("CreditsTest_Thanks", L"Thank you", "hudcreditstest");
	WriteCredits("\"OutroCreditsNames\" { \"Orla Finch\" \"CreditsFont\" \"Pell Dorran\" \"\" "
				 "\"#CreditsTest_Thanks\" \"CreditsFont\" }\n"
				 "\"CreditsParams\" { \"scrolltime\" \"10\" \"separation\" \"5\" }");
	SetTime(15.0f);
	m_pCredits->StartCredits(CHudCredits::CREDITS_OUTRO);
	ASSERT_TRUE(m_pCredits->ShouldDraw());
	EXPECT_TRUE(AreCreditsShowing());
	const CUtlVector<HudCreditLine_t> &lines = m_pCredits->GetLines();
	ASSERT_EQ(lines.Count(), 3);
	// The first line starts just below the 480-pixel screen. Each next one is 16 for the font plus
	// 5 separation lower, giving 501 and 522, and the total to scroll is 480 + 3 x 21 = 543.
	EXPECT_FLOAT_EQ(lines[0].m_flYPos, 480.0f);
	EXPECT_FLOAT_EQ(lines[1].m_flYPos, 501.0f);
	EXPECT_FLOAT_EQ(lines[2].m_flYPos, 522.0f);
	EXPECT_EQ(GetCreditsScrollHeight(), 543);

	// 543 pixels in 10 s: 5.43 a frame of 0.1 s. The last line's centre meets
	// the screen's when 240 >= 8 + y: after 54 frames, at 522 - 54 x 5.43.
	float flTime = 15.0f;
	int nFrames = 0;
	// The limit of 200 frames ends the loop if the line never arrives; the frame count below then
	// fails instead of the test hanging.
	while (!m_pCredits->IsLastLineInPlace() && nFrames < 200)
	{
		flTime += 0.1f;
		PaintAt(flTime, 0.1f);
		++nFrames;
	}
	EXPECT_EQ(nFrames, 54);
	// After 53 frames the line is at 234.21, still below the 232 it has to reach; the 54th brings
	// it to 228.78. It stops there, a little past the centre, and isn't moved back.
	EXPECT_NEAR(lines[2].m_flYPos, 522.0f - 54.0f * 5.43f, 0.01f);
	const float flStopped = lines[2].m_flYPos;
	const float flFirstY = lines[0].m_flYPos;
	std::vector<CreditsText_t> texts = PaintAt(flTime + 0.1f, 0.1f);
	EXPECT_FLOAT_EQ(lines[2].m_flYPos, flStopped);
	// Only the last line is held in place. The lines above it keep scrolling up and off the
	// screen.
	EXPECT_LT(lines[0].m_flYPos, flFirstY);
	// The token shown localised, centred, in full alpha while it holds.
	ASSERT_FALSE(texts.empty());
	EXPECT_EQ(texts.back().m_Text, L"Thank you");
	EXPECT_EQ(texts.back().x, (640 - 9 * 8) / 2);
	EXPECT_EQ(texts.back().m_Color, Color(255, 255, 255, 255));
	EXPECT_EQ(CommandCount("creditsdone"), 0);

	// 10 s later it fades by 2 x scrolltime = 20 a second.
	texts = PaintAt(flTime + 11.0f, 0.1f);
	ASSERT_FALSE(texts.empty());
	// The fade goes by the clock, not by frames painted: this single paint, one second after the
	// 10-second hold, already takes off 20, and 255 - 20 = 235.
	EXPECT_EQ(texts.back().m_Color.a(), 235);
	EXPECT_EQ(CommandCount("creditsdone"), 0);
	// From 255 at 20 a second the line is gone after 12.75 s, some 23 s after it stopped. Painting
	// goes on to 40 s so that a command sent again would be counted.
	for (float flLater = 11.0f; flLater < 40.0f; flLater += 0.1f)
		PaintAt(flTime + flLater, 0.1f);
	EXPECT_EQ(m_pCredits->GetOutroAlpha(), 0);
	EXPECT_FALSE(lines[2].m_bActive);
	EXPECT_EQ(CommandCount("creditsdone"), 1);
	EXPECT_EQ(m_Engine.m_Commands.size(), 1u);
}

TEST_F(HudCreditsTest, AScrollTimeOfZeroOrLessOrNoNumberEndsTheOutroAtOnce)
{
	// NaN needs its own case, because every ordered comparison with it is false and a check for
	// zero or less would let it through.
	for (const char *pszScrollTime : {"0", "-5", "nan"})
	{
		SCOPED_TRACE(pszScrollTime);
		// The engine keeps its commands across the passes, so they are cleared for each value to
		// have its own count.
		m_Engine.m_Commands.clear();
		WriteCredits("\"OutroCreditsNames\" { \"Only\" \"CreditsFont\" }\n"
					 "\"CreditsParams\" { \"scrolltime\" \"" +
					 std::string(pszScrollTime) + "\" }");
		m_pCredits->StartCredits(CHudCredits::CREDITS_OUTRO);
		ASSERT_EQ(m_pCredits->GetLines().Count(), 1);
		EXPECT_TRUE(PaintAt(16.0f, 0.1f).empty());
		PaintAt(16.1f, 0.1f);
		// The whole list is compared after two paints, so a second "creditsdone" or any other
		// command would fail here.
		EXPECT_EQ(m_Engine.m_Commands, (std::vector<std::string>{"creditsdone"}));
		EXPECT_TRUE(std::isfinite(m_pCredits->GetLines()[0].m_flYPos));
		// The line never left its starting place below the screen: no speed was worked out from
		// the bad time, which a division by 0 would have made infinite.
		EXPECT_FLOAT_EQ(m_pCredits->GetLines()[0].m_flYPos, 480.0f);
		EXPECT_EQ(m_pCredits->GetOutroAlpha(), 0);
	}
}

TEST_F(HudCreditsTest, TheLogoFadesInHoldsAndFadesOut)
{
	SetTime(15.0f);
	m_pCredits->StartCredits(CHudCredits::CREDITS_LOGO);
	EXPECT_TRUE(m_pCredits->ShouldDraw());
	EXPECT_TRUE(AreCreditsShowing());
	EXPECT_EQ(m_pCredits->GetOutroAlpha(), 0);
	struct Case_t
	{
		float flTime;
		int iState;
		int iAlpha;
	};
	// The rows must run in this order, since each paint may move the logo on to its next state.
	// Halves are cut off, not rounded: at 17.5 the alpha is -128 + 383 / 2 = 63.5, taken as 63,
	// and at 22 it is 127.5, taken as 127.
	const Case_t cases[] = {
		{15.0f, CHudCredits::LOGO_FADEIN, 0},	  // 5 s left: -128, not below 0
		{17.5f, CHudCredits::LOGO_FADEIN, 63},	  // half way from -128 to 255
		{20.0f, CHudCredits::LOGO_HOLD, 255},	  // faded in: holds 1 s
		{20.5f, CHudCredits::LOGO_HOLD, 255},
		{21.0f, CHudCredits::LOGO_FADEOUT, 255},  // fades out over 2 s
		{22.0f, CHudCredits::LOGO_FADEOUT, 127},
		{23.0f, CHudCredits::LOGO_DONE, 0},
	};
	for (const Case_t &c : cases)
	{
		SCOPED_TRACE(c.flTime);
		const std::vector<CreditsText_t> texts = PaintAt(c.flTime);
		EXPECT_EQ(m_pCredits->GetLogoState(), c.iState);
		EXPECT_EQ(m_pCredits->GetOutroAlpha(), c.iAlpha);
		// The text is drawn in every row, even with alpha 0, including the paint that reaches
		// LOGO_DONE. Drawing stops only with the paint after that one.
		ASSERT_EQ(texts.size(), 1u);
		EXPECT_EQ(texts[0].m_Text, L"QUENDREL'");
		EXPECT_EQ(texts[0].m_nFont, static_cast<int>(SchemeFont("WeaponIcons")));
		// Nine characters of 8 pixels are centred across the screen, so x is 284; y centres the
		// 16-pixel font at 232.
		EXPECT_EQ(texts[0].x, (640 - 9 * 8) / 2);
		EXPECT_EQ(texts[0].y, (480 - 16) / 2);
		EXPECT_EQ(texts[0].m_Color, Color(255, 255, 255, c.iAlpha));
	}
	EXPECT_FALSE(m_pCredits->ShouldDraw());
	EXPECT_FALSE(AreCreditsShowing());
	EXPECT_TRUE(PaintAt(24.0f).empty());
}

TEST_F(HudCreditsTest, TheCreditsMessageChoosesTheKind)
{
	// The message is a single byte holding the kind.
	const unsigned char logo[1] = {1};
	CBitReader reader(logo, sizeof(logo));
	m_pCredits->MsgFunc_CreditsMsg(reader);
	EXPECT_EQ(m_pCredits->GetCreditsKind(), CHudCredits::CREDITS_LOGO);
	EXPECT_EQ(m_pCredits->GetLogoState(), CHudCredits::LOGO_FADEIN);
	EXPECT_TRUE(m_pCredits->ShouldDraw());

	// An unknown kind, or a message without its byte, starts nothing.
	m_pCredits->Reset();
	// The Reset above has put the logo away, so anything shown from here on would come from these
	// two messages.
	const unsigned char unknown[1] = {9};
	CBitReader unknownReader(unknown, sizeof(unknown));
	m_pCredits->MsgFunc_CreditsMsg(unknownReader);
	// The same buffer with a length of 0, so the read finds no byte at all.
	CBitReader emptyReader(unknown, 0);
	m_pCredits->MsgFunc_CreditsMsg(emptyReader);
	EXPECT_FALSE(m_pCredits->ShouldDraw());
	EXPECT_TRUE(PaintAt(16.0f).empty());
}

TEST_F(HudCreditsTest, AnUnknownKindLeavesARunningOutroToFinish)
{
	WriteCredits("\"OutroCreditsNames\" { \"Only\" \"CreditsFont\" }\n\"CreditsParams\" { \"scrolltime\" \"10\" }");
	SetTime(15.0f);
	m_pCredits->StartCredits(CHudCredits::CREDITS_OUTRO);
	ASSERT_TRUE(m_pCredits->ShouldDraw());
	const unsigned char unknown[1] = {9};
	CBitReader reader(unknown, sizeof(unknown));
	m_pCredits->MsgFunc_CreditsMsg(reader);
	// The refused message changes nothing, not even the stored kind, which the running outro still
	// needs.
	EXPECT_EQ(m_pCredits->GetCreditsKind(), CHudCredits::CREDITS_OUTRO);
	// The outro scrolls on to its end (its one line at the centre after some 5 s,
	// faded out some 13 s later) and says so once.
	for (int i = 1; i <= 400; ++i)
		PaintAt(15.0f + 0.1f * static_cast<float>(i), 0.1f);
	// The 400 frames cover 40 seconds, well past the end of the fade, so the count would also show
	// a command sent twice.
	EXPECT_EQ(CommandCount("creditsdone"), 1);
}
} // namespace hudcreditstest
