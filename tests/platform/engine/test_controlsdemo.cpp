// The UI controls' sample end to end through the host: game/maps/ui_demo.map
// with the test dialog opened from game/resource/ui/controls_demo.res (two
// labels, three buttons, OK the default button), the title's "FadeIn" of
// game/scripts/ui_demo_anims.txt played on it, and game/input/controls_demo.txt
// (Tab twice, Enter, a click on the second button). The dialog's own lines
// tell the focus order, the commands it received and the title's alpha and
// position over time; the layout it writes back holds every key of the file it
// read; the picture shows the focused default button's border and the title.
// Wrong uses of the commands print what is wrong and change nothing.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/renderprobe.h"
#include "testdialogrun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace controlsdemotest
{
using testdialogrun::IsLightPixel;
using testsupport::ProbePicture_t;

// The dialog is centred on the 1024 x 768 screen: c-200 c-120, 400 x 240.
constexpr int DIALOG_X = 312;
constexpr int DIALOG_Y = 264;
// The buttons' rectangles inside the dialog (all 100 x 32, 180 down).
constexpr int BUTTON_Y = 180, BUTTON_WIDE = 100, BUTTON_TALL = 32;
constexpr int OK_X = 20, APPLY_X = 150, CANCEL_X = 280;
// The title: from 20 to the script's 50 of the 640 x 480 base, 80 pixels on a
// 768-line screen, and from alpha 0 to 255, both over one second.
constexpr int TITLE_START_X = 20, TITLE_END_X = 80, TITLE_Y = 16, TITLE_WIDE = 240, TITLE_TALL = 24;
// "FocusCyan" of the scheme, the lines of "ButtonKeyFocusBorder".
constexpr int FOCUS_RED = 0, FOCUS_GREEN = 200, FOCUS_BLUE = 255;
// A frame of the host is a tick, 0.015 s.
constexpr double FRAME_SECONDS = 0.015;

// The run, with the layout file it read and the one it wrote.
struct ControlsDemoRun_t : testdialogrun::TestDialogRun_t
{
	std::string m_strSaved;
	std::string m_strSource;
};

// The words after "WORD " of the lines that start with it.
std::vector<std::string> LinesAfter(const std::vector<std::string> &lines, const std::string &word)
{
	std::vector<std::string> found;
	for (const std::string &line : lines)
		if (line.compare(0, word.size() + 1, word + " ") == 0)
			found.push_back(line.substr(word.size() + 1));
	return found;
}

// One "anim" line of a child.
struct AnimSample_t
{
	double m_flTime = 0.0;
	int m_nAlpha = 0;
	int m_nX = 0;
	int m_nY = 0;
};

std::vector<AnimSample_t> AnimSamples(const std::vector<std::string> &lines, const std::string &child)
{
	const std::regex sample("t=(-?[0-9.]+) " + child + " alpha=(-?[0-9]+) x=(-?[0-9]+) y=(-?[0-9]+)");
	std::vector<AnimSample_t> samples;
	for (const std::string &line : LinesAfter(lines, "anim"))
	{
		std::smatch match;
		if (std::regex_match(line, match, sample))
			samples.push_back({std::stod(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])});
	}
	return samples;
}

// The sample in force at the time: the last one logged at or before it (a
// child is logged only when it changes).
const AnimSample_t *SampleAt(const std::vector<AnimSample_t> &samples, double flTime)
{
	const AnimSample_t *pFound = nullptr;
	for (const AnimSample_t &sample : samples)
		if (sample.m_flTime <= flTime + 1e-6)
			pFound = &sample;
	return pFound;
}

std::string ReadFile(const std::filesystem::path &path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}

int CountOccurrences(const std::string &text, const std::string &part)
{
	int nCount = 0;
	for (size_t nAt = text.find(part); nAt != std::string::npos; nAt = text.find(part, nAt + part.size()))
		++nCount;
	return nCount;
}

bool IsFocusCyan(const std::array<int, 4> &rgba)
{
	return std::abs(rgba[0] - FOCUS_RED) <= 8 && std::abs(rgba[1] - FOCUS_GREEN) <= 8 &&
		   std::abs(rgba[2] - FOCUS_BLUE) <= 8;
}

// How many pixels of the button's top and left outer lines are the focus colour.
int FocusPixelsOnEdge(const ProbePicture_t &picture, int nButtonX)
{
	const int x0 = DIALOG_X + nButtonX, y0 = DIALOG_Y + BUTTON_Y;
	int nFocus = 0;
	for (int x = x0 + 4; x < x0 + BUTTON_WIDE - 4; ++x)
		nFocus += IsFocusCyan(picture.Rgba(x, y0)) ? 1 : 0;
	for (int y = y0 + 4; y < y0 + BUTTON_TALL - 4; ++y)
		nFocus += IsFocusCyan(picture.Rgba(x0, y)) ? 1 : 0;
	return nFocus;
}

class ControlsDemoTest : public testdialogrun::CTestDialogSuite<ControlsDemoRun_t>
{
protected:
	static void SetUpTestSuite()
	{
		ControlsDemoRun_t &run =
			StartRun({"+map", "ui_demo", "+sv_cheats", "1", "+ui_testdialog", "resource/ui/controls_demo.res",
					  "scripts/ui_demo_anims.txt", "FadeIn", "+input_play", "controls_demo", "-ticks", "90",
					  "+ui_tree", "+ui_testdialog_save", "resource/ui/controls_out.res", "+screenshot",
					  "controls_demo"},
					 "controls_demo");
		run.m_strSource = ReadFile(Probe().GameDir() / "resource/ui/controls_demo.res");
		run.m_strSaved = ReadFile(Probe().GameDir() / "resource/ui/controls_out.res");
	}
};

TEST_F(ControlsDemoTest, RunsCleanAndHangsTheDialogWithItsControls)
{
	const std::string &all = Run().m_strAll;
	const std::string &output = Run().m_Result.m_Output;
	ASSERT_TRUE(testdialogrun::RanClean(Run().m_Result));
	EXPECT_TRUE(std::regex_search(
		output, std::regex("ui_testdialog: opened panel [0-9]+ \"controls_demo\" from resource/ui/controls_demo.res")))
		<< all;
	// A popup below the client's root panel, its controls one level further.
	EXPECT_TRUE(std::regex_search(output, std::regex("\\n    panel [0-9]+ \"controls_demo\" class EditablePanel bounds "
													 "312 264 400 240 visible 1 popup 1 z 0 alpha 255\\n")))
		<< output;
	for (const char *pszLine : {"\"HintLabel\" class Label bounds 20 64 360 24 visible 1 popup 0 z 0 alpha 255",
								"\"OkButton\" class Button bounds 20 180 100 32 visible 1 popup 0 z 0 alpha 255",
								"\"ApplyButton\" class Button bounds 150 180 100 32 visible 1 popup 0 z 0 alpha 255",
								"\"CancelButton\" class Button bounds 280 180 100 32 visible 1 popup 0 z 0 alpha 255",
								"\"TitleLabel\" class Label bounds 80 16 240 24 visible 1 popup 0 z 0 alpha 255"})
		EXPECT_TRUE(std::regex_search(output, std::regex("\\n      panel [0-9]+ " + std::string(pszLine) + "\\n")))
			<< pszLine << "\n"
			<< output;
}

TEST_F(ControlsDemoTest, TabMovesTheFocusInTabOrderAndTheClickTakesIt)
{
	// The buttons in the order they took the focus.
	std::vector<std::string> buttons;
	for (const std::string &name : LinesAfter(Lines(), "focus"))
		if (name.size() > 6 && name.compare(name.size() - 6, 6, "Button") == 0)
			buttons.push_back(name);
	EXPECT_EQ(buttons, (std::vector<std::string>{"OkButton", "ApplyButton", "CancelButton", "ApplyButton"}))
		<< Run().m_strAll;
}

TEST_F(ControlsDemoTest, EnterPressesTheFocusedButtonAndTheClickTheSecond)
{
	// Each "Command" the buttons sent the dialog: the command and the sender.
	// (Key names print as the key-value system first met them: either case.)
	const std::regex command("Command [Cc]ommand=([A-Za-z]+) panel=([A-Za-z]+)");
	std::vector<std::string> commands;
	for (const std::string &line : Lines())
	{
		std::smatch match;
		if (line.compare(0, 8, "Command ") == 0)
			commands.push_back(std::regex_match(line, match, command) ? match.str(1) + " " + match.str(2) : line);
	}
	// Enter on the focused Cancel presses it (through its own key press and, as
	// the dialog's current default button, through the dialog's "Hotkey"); then
	// the click presses Apply once. Nothing else sends a command.
	ASSERT_GE(commands.size(), 2u) << Run().m_strAll;
	EXPECT_EQ(commands.front(), "Cancel CancelButton") << Run().m_strAll;
	EXPECT_EQ(commands.back(), "Apply ApplyButton") << Run().m_strAll;
	EXPECT_EQ(std::count(commands.begin(), commands.end(), "Apply ApplyButton"), 1) << Run().m_strAll;
	for (size_t i = 0; i + 1 < commands.size(); ++i)
		EXPECT_EQ(commands[i], "Cancel CancelButton") << i;
}

TEST_F(ControlsDemoTest, TheTitleFadesInAndSlidesOverOneSecond)
{
	const std::vector<AnimSample_t> samples = AnimSamples(Lines(), "TitleLabel");
	ASSERT_FALSE(samples.empty()) << Run().m_strAll;
	// At the start: invisible, where the file put it.
	const AnimSample_t *pStart = SampleAt(samples, 0.0);
	ASSERT_NE(pStart, nullptr) << Run().m_strAll;
	EXPECT_EQ(pStart->m_nAlpha, 0);
	EXPECT_EQ(pStart->m_nX, TITLE_START_X);
	EXPECT_EQ(pStart->m_nY, TITLE_Y);
	// Halfway and at the end, linearly from the start: the sample in force was
	// logged at most a frame before.
	for (const double flTime : {0.5, 1.0})
	{
		const AnimSample_t *pSample = SampleAt(samples, flTime);
		ASSERT_NE(pSample, nullptr) << flTime;
		EXPECT_GE(pSample->m_flTime, flTime - FRAME_SECONDS - 1e-3) << flTime;
		const double p = std::min(1.0, pSample->m_flTime);
		EXPECT_NEAR(pSample->m_nAlpha, 255.0 * p, 1.0) << flTime;
		EXPECT_NEAR(pSample->m_nX, TITLE_START_X + (TITLE_END_X - TITLE_START_X) * p, 1.0) << flTime;
		EXPECT_EQ(pSample->m_nY, TITLE_Y) << flTime;
	}
	// The last change sets the end values, once the second has passed.
	EXPECT_GE(samples.back().m_flTime, 1.0 - 1e-3);
	EXPECT_LT(samples.back().m_flTime, 1.0 + 2 * FRAME_SECONDS);
	EXPECT_EQ(samples.back().m_nAlpha, 255);
	EXPECT_EQ(samples.back().m_nX, TITLE_END_X);
}

TEST_F(ControlsDemoTest, TheSavedLayoutHoldsEveryKeyOfTheFileItRead)
{
	ASSERT_NE(Run().m_strSaved, "") << Run().m_strAll;
	EXPECT_NE(Run().m_Result.m_Output.find("ui_testdialog_save: wrote resource/ui/controls_out.res"),
			  std::string::npos);
	KeyValues *pSource = new KeyValues("source");
	KeyValues *pSaved = new KeyValues("saved");
	ASSERT_TRUE(pSource->LoadFromBuffer("controls_demo.res", Run().m_strSource.c_str()));
	ASSERT_TRUE(pSaved->LoadFromBuffer("controls_out.res", Run().m_strSaved.c_str()));
	// What the run changed: the title slid to the script's position, and the
	// clicked Apply became the default button in OK's place.
	const std::vector<std::array<std::string, 3>> changed = {
		{"TitleLabel", "xpos", std::to_string(TITLE_END_X)},
		{"OkButton", "default", "0"},
		{"ApplyButton", "default", "1"}};
	int nSections = 0;
	for (KeyValues *pSection = pSource->GetFirstBlock(); pSection; pSection = pSection->GetNextBlock())
	{
		++nSections;
		KeyValues *pOut = pSaved->FindKey(pSection->GetName());
		ASSERT_NE(pOut, nullptr) << pSection->GetName() << "\n" << Run().m_strSaved;
		for (KeyValues *pKey = pSection->GetFirstValueKey(); pKey; pKey = pKey->GetNextValueKey())
		{
			std::string expected = pKey->GetString();
			for (const auto &[section, key, value] : changed)
				if (section == pSection->GetName() && key == pKey->GetName())
					expected = value;
			EXPECT_EQ(std::string(pOut->GetString(pKey->GetName(), "(absent)")), expected)
				<< pSection->GetName() << " " << pKey->GetName();
		}
		for (const auto &[section, key, value] : changed)
		{
			if (section == pSection->GetName())
			{
				EXPECT_EQ(std::string(pOut->GetString(key.c_str(), "(absent)")), value) << section << " " << key;
			}
		}
	}
	EXPECT_EQ(nSections, 6);
	// Only the dialog and its named controls: as many sections as were read.
	int nSavedSections = 0;
	for (KeyValues *pSection = pSaved->GetFirstBlock(); pSection; pSection = pSection->GetNextBlock())
		++nSavedSections;
	EXPECT_EQ(nSavedSections, nSections) << Run().m_strSaved;
	pSource->Destroy();
	pSaved->Destroy();
}

TEST_F(ControlsDemoTest, ThePictureShowsTheFocusedDefaultButtonsBorderAndTheTitle)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	ASSERT_TRUE(Run().m_strPictureError.empty()) << Run().m_strPictureError;
	const ProbePicture_t &picture = Run().m_Picture;
	ASSERT_EQ(picture.m_nWidth, 1024);
	ASSERT_EQ(picture.m_nHeight, 768);
	// Apply, clicked last, has the focus and is the current default button:
	// its outer lines are the key-focus border's; OK and Cancel keep the plain one.
	const int nEdge = (BUTTON_WIDE - 8) + (BUTTON_TALL - 8);
	EXPECT_EQ(FocusPixelsOnEdge(picture, APPLY_X), nEdge);
	EXPECT_EQ(FocusPixelsOnEdge(picture, OK_X), 0);
	EXPECT_EQ(FocusPixelsOnEdge(picture, CANCEL_X), 0);
	// The title, fully faded in at its end position: light text in its rectangle.
	int nLight = 0;
	for (int y = DIALOG_Y + TITLE_Y; y < DIALOG_Y + TITLE_Y + TITLE_TALL; ++y)
		for (int x = DIALOG_X + TITLE_END_X; x < DIALOG_X + TITLE_END_X + TITLE_WIDE; ++x)
			nLight += IsLightPixel(picture.Rgba(x, y)) ? 1 : 0;
	EXPECT_GE(nLight, 40);
	// Where the title started, left of its end position, nothing of it is left.
	int nLightLeft = 0;
	for (int y = DIALOG_Y + TITLE_Y; y < DIALOG_Y + TITLE_Y + TITLE_TALL; ++y)
		for (int x = DIALOG_X + TITLE_START_X; x < DIALOG_X + TITLE_END_X; ++x)
			nLightLeft += IsLightPixel(picture.Rgba(x, y)) ? 1 : 0;
	EXPECT_EQ(nLightLeft, 0);
}
TEST(ControlsDemoCommandsTest, WrongUsesPrintWhatIsWrongAndTheRunGoesOn)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result = probe.Run(
		{"+map", "ui_demo", "+ui_testdialog", "resource/ui/controls_demo.res", "+sv_cheats", "1",
		 "+ui_testdialog_save", "out.res", "+ui_testdialog_close", "+ui_testdialog", "nosuch.res", "+ui_testdialog",
		 "resource/ui/controls_demo.res", "extra", "+ui_testdialog", "resource/ui/controls_demo.res", "nosuch.txt",
		 "FadeIn", "+ui_testdialog", "resource/ui/controls_demo.res", "scripts/ui_demo_anims.txt", "NoSuchEvent",
		 "+ui_testdialog_save", "../outside.res", "+ui_testdialog_close", "+ui_testdialog_close", "-ticks", "3"});
	const std::string all = result.m_Output + result.m_Errors;
	ASSERT_TRUE(testdialogrun::RanClean(result));
	// In the order of the command line, and no line more often than here.
	const std::vector<std::string> expected = {
		"Can't use cheat \"ui_testdialog\" while sv_cheats is 0",
		"ui_testdialog_save: no test dialog is open",
		"ui_testdialog_close: no test dialog is open",
		"ui_testdialog: cannot find nosuch.res",
		"ui_testdialog FILE [SCRIPT EVENT]: a resource file, optionally an animation script and one of its events",
		"ui_testdialog: cannot load the animation script nosuch.txt",
		"ui_testdialog: scripts/ui_demo_anims.txt has no event \"NoSuchEvent\"",
		"ui_testdialog_save: cannot write ../outside.res",
		"ui_testdialog_close: closed",
		"ui_testdialog_close: no test dialog is open"};
	ASSERT_TRUE(testdialogrun::PrintedInOrder(result, expected));
	for (const std::string &line : expected)
		EXPECT_EQ(CountOccurrences(result.m_Output, line + "\n"),
				  static_cast<int>(std::count(expected.begin(), expected.end(), line)))
			<< line;
	// The dialog opened twice (with the missing script and the unknown event),
	// never from the missing file, and nothing was written.
	EXPECT_EQ(CountOccurrences(result.m_Output, "ui_testdialog: opened panel"), 2) << all;
	EXPECT_FALSE(std::filesystem::exists(probe.GameDir() / "out.res"));
	EXPECT_FALSE(std::filesystem::exists(probe.GameDir().parent_path() / "outside.res"));
}
} // namespace controlsdemotest
