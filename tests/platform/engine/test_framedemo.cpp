// The frame sample end to end through the host: game/maps/ui_demo.map with the
// test frame opened from game/resource/ui/frame_demo.res (a label "hello", a
// progress bar on the dialog variable "progress", set to 63, and a button
// opening a message box), played by game/input/frame_demo.txt. The frame's
// lines tell its bounds after the title-bar drag (snapped to the screen's left
// edge) and the corner-grip drag, the message box's coming and going and the
// close; the resource file of the run's copy of the game directory holds the
// label text the build mode dialog saved; a picture taken every 50 ticks
// shows the title bar and the progress bar's segments before the close.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"
#include "testdialogrun.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace framedemotest
{
using testsupport::ProbePicture_t;

// The frame's bounds: opened at 200 150, 400 x 300; dragged by the title bar
// to 6 pixels from the left edge, where it snaps to 0; then 200 wider and 150
// taller by its bottom-right grip.
constexpr int OPEN_X = 200, OPEN_Y = 150, OPEN_WIDE = 400, OPEN_TALL = 300;
constexpr int FINAL_WIDE = 600, FINAL_TALL = 450;
// The title-bar colour of the scheme, "TitleBlue"; the title text is white.
constexpr int TITLE_RED = 60, TITLE_GREEN = 84, TITLE_BLUE = 120;
// A stretch of the title bar, in the frame, between the title text and the
// close button (the only title-bar button of a frame with a parent).
constexpr int BAR_X0 = 200, BAR_X1 = 400, BAR_Y0 = 12, BAR_Y1 = 24;
// Where the title text is written: from the title inset of 28, below the top.
constexpr int TEXT_X0 = 28, TEXT_X1 = 140, TEXT_Y0 = 9, TEXT_Y1 = 28;
// The progress bar in the frame (20 80, 240 x 24): segments 8 wide with a gap
// of 4 before each, 20 of them; 63 % fills the first 12 (12.6 segments, cut), in "Orange".
constexpr int BAR_LEFT = 20, BAR_TOP = 80, BAR_TALL = 24;
constexpr int SEGMENT_STEP = 12, SEGMENT_GAP = 4, SEGMENT_WIDE = 8, SEGMENTS = 20, FILLED_SEGMENTS = 12;
constexpr int FILL_RED = 255, FILL_GREEN = 155, FILL_BLUE = 0;
// Every this many ticks the run writes a picture, ui_demo_TICK.png.
constexpr const char *PICTURE_EVERY_TICKS = "50";
// The close fades the frame out over "Frame.TransitionEffectTime" seconds.
constexpr double FADE_SECONDS = 0.5;

struct FrameRun_t : testdialogrun::TestDialogRun_t
{
	// The last picture written before the frame began to close, and the reason there is none.
	ProbePicture_t m_OpenPicture;
	std::string m_strOpenPictureError;
};

// The frame's lines, without "ui_testframe: ", in order.
std::vector<std::string> FrameLines(const std::string &output)
{
	return testdialogrun::PrefixedLines(output, "ui_testframe: ");
}

// The bounds of the lines that begin with that prefix ("bounds ", "MessageBox bounds "), in order.
std::vector<std::array<int, 4>> BoundsLines(const std::vector<std::string> &lines, const std::string &prefix)
{
	std::vector<std::array<int, 4>> found;
	const std::regex bounds("(-?[0-9]+) (-?[0-9]+) ([0-9]+) ([0-9]+)");
	for (const std::string &line : lines)
	{
		std::smatch match;
		const std::string rest = line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size()) : "";
		if (!rest.empty() && std::regex_match(rest, match, bounds))
			found.push_back({std::stoi(match.str(1)), std::stoi(match.str(2)), std::stoi(match.str(3)),
							 std::stoi(match.str(4))});
	}
	return found;
}

// The engine time a line "WORD t=SECONDS" gives; -1 without one.
double TimeOf(const std::vector<std::string> &lines, const std::string &word)
{
	for (const std::string &line : lines)
		if (line.compare(0, word.size() + 3, word + " t=") == 0)
			return std::atof(line.c_str() + word.size() + 3);
	return -1.0;
}

// Where in the lines the first one equal to that text stands; -1 when none does.
int IndexOf(const std::vector<std::string> &lines, const std::string &text)
{
	for (size_t i = 0; i < lines.size(); ++i)
		if (lines[i] == text)
			return static_cast<int>(i);
	return -1;
}

std::string ReadWholeFile(const std::filesystem::path &path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}

// The value of a key inside the named control's block of a resource file; empty when absent.
std::string ControlValue(const std::string &resource, const std::string &control, const std::string &key)
{
	const std::regex block("\"" + control + "\"\\s*\\{([^}]*)\\}");
	std::smatch match;
	if (!std::regex_search(resource, match, block))
		return "";
	const std::string body = match.str(1);
	const std::regex value("\"" + key + "\"\\s*\"([^\"]*)\"", std::regex::icase);
	std::smatch found;
	return std::regex_search(body, found, value) ? found.str(1) : "";
}

bool IsColour(const std::array<int, 4> &rgba, int r, int g, int b)
{
	return std::abs(rgba[0] - r) <= 3 && std::abs(rgba[1] - g) <= 3 && std::abs(rgba[2] - b) <= 3;
}

// The pixels of a rectangle of the frame, from x0 y0 to x1 y1 in the frame, that pass the
// test; the frame stands at the screen's left edge by then.
template <class TTest> int FramePixels(const ProbePicture_t &picture, int x0, int y0, int x1, int y1, TTest test)
{
	int nCount = 0;
	for (int y = OPEN_Y + y0; y < OPEN_Y + y1; ++y)
		for (int x = x0; x < x1; ++x)
			nCount += test(picture.Rgba(x, y)) ? 1 : 0;
	return nCount;
}

class FrameDemoTest : public testdialogrun::CTestDialogSuite<FrameRun_t>
{
protected:
	static void SetUpTestSuite()
	{
		FrameRun_t &run = StartRun({"-screenshots", PICTURE_EVERY_TICKS, "+map", "ui_demo", "+sv_cheats", "1",
									"+ui_testframe", "resource/ui/frame_demo.res", "+ui_testframe_variable",
									"progress", "63", "+input_play", "frame_demo", "-ticks", "60", "+ui_tree",
									"+screenshot", "frame_demo"},
								   "frame_demo");
		// The run's pictures come in order with its lines: the last one before the close.
		const std::string &output = run.m_Result.m_Output;
		const size_t nClose = output.find("ui_testframe: closing");
		const std::regex picture("screenshot: screenshots/(ui_demo_[0-9]+)\\.png ");
		std::string name;
		for (std::sregex_iterator it(output.begin(), output.end(), picture), end; it != end; ++it)
			if (nClose != std::string::npos && static_cast<size_t>(it->position()) < nClose)
				name = it->str(1);
		if (name.empty())
			run.m_strOpenPictureError = "no picture was written before the close";
		else if (CRenderContext::Get().Available())
			Probe().Picture(name, run.m_OpenPicture, run.m_strOpenPictureError);
	}
};

TEST_F(FrameDemoTest, RunsCleanAndOpensTheFrameOfTheFile)
{
	ASSERT_TRUE(testdialogrun::RanClean(Run().m_Result));
	const std::string &output = Run().m_Result.m_Output;
	EXPECT_TRUE(std::regex_search(output, std::regex("ui_testframe: opened panel [0-9]+ \"frame_demo\" from "
													 "resource/ui/frame_demo.res\\n")))
		<< Run().m_strAll;
	EXPECT_NE(output.find("ui_testframe_variable: progress = \"63\"\n"), std::string::npos) << Run().m_strAll;
	const std::vector<std::array<int, 4>> bounds = BoundsLines(FrameLines(output), "bounds ");
	ASSERT_FALSE(bounds.empty()) << Run().m_strAll;
	EXPECT_EQ(bounds.front(), (std::array<int, 4>{OPEN_X, OPEN_Y, OPEN_WIDE, OPEN_TALL})) << Run().m_strAll;
}

TEST_F(FrameDemoTest, TheTitleBarDragSnapsToTheLeftEdgeAndTheGripResizes)
{
	const std::vector<std::array<int, 4>> bounds = BoundsLines(FrameLines(Run().m_Result.m_Output), "bounds ");
	ASSERT_FALSE(bounds.empty()) << Run().m_strAll;
	// Dragged to x 6, within the snap range of 10: the frame never stands there.
	bool bSnapped = false;
	for (const std::array<int, 4> &line : bounds)
	{
		EXPECT_NE(line[0], 6) << Run().m_strAll;
		bSnapped = bSnapped || line == std::array<int, 4>{0, OPEN_Y, OPEN_WIDE, OPEN_TALL};
	}
	EXPECT_TRUE(bSnapped) << Run().m_strAll;
	EXPECT_EQ(bounds.back(), (std::array<int, 4>{0, OPEN_Y, FINAL_WIDE, FINAL_TALL})) << Run().m_strAll;
}

TEST_F(FrameDemoTest, TheButtonOpensAMessageBoxOverTheFrameWhichOkCloses)
{
	const std::vector<std::string> lines = FrameLines(Run().m_Result.m_Output);
	const int nMade = IndexOf(lines, "MessageBox made");
	const int nClosed = IndexOf(lines, "command MessageClosed");
	const int nDeleted = IndexOf(lines, "MessageBox deleted");
	ASSERT_GE(nMade, 0) << Run().m_strAll;
	EXPECT_GT(IndexOf(lines, "command ShowMessage"), -1) << Run().m_strAll;
	EXPECT_GT(nClosed, nMade) << Run().m_strAll;
	EXPECT_GT(nDeleted, nMade) << Run().m_strAll;
	// Centred over the frame as it stood then, not over the screen.
	const std::vector<std::array<int, 4>> boxes = BoundsLines(lines, "MessageBox bounds ");
	ASSERT_FALSE(boxes.empty()) << Run().m_strAll;
	const std::array<int, 4> &box = boxes.back();
	EXPECT_NEAR(box[0], (FINAL_WIDE - box[2]) / 2, 1) << Run().m_strAll;
	EXPECT_NEAR(box[1], OPEN_Y + (FINAL_TALL - box[3]) / 2, 1) << Run().m_strAll;
	// Nothing of the box is left in the tree at the end.
	EXPECT_EQ(Run().m_Result.m_Output.find("class MessageBox"), std::string::npos) << Run().m_Result.m_Output;
}

TEST_F(FrameDemoTest, BuildModeSavesTheChangedLabelIntoTheRunsCopyOnly)
{
	const std::string saved = ReadWholeFile(Probe().GameDir() / "resource/ui/frame_demo.res");
	ASSERT_FALSE(saved.empty()) << Run().m_strAll;
	EXPECT_EQ(ControlValue(saved, "HelloLabel", "labelText"), "changed") << saved << Run().m_strAll;
	// The other controls are written back as they stood.
	EXPECT_EQ(ControlValue(saved, "DemoProgress", "variable"), "progress") << saved;
	EXPECT_EQ(ControlValue(saved, "MessageButton", "command"), "ShowMessage") << saved;
	const std::string original =
		ReadWholeFile(std::filesystem::path(VANTIRA_GAME_DIR) / "resource/ui/frame_demo.res");
	EXPECT_EQ(ControlValue(original, "HelloLabel", "labelText"), "hello");
}

TEST_F(FrameDemoTest, TheClosedFrameFadesOutAndIsDeletedHalfASecondLater)
{
	const std::vector<std::string> lines = FrameLines(Run().m_Result.m_Output);
	const double flClosing = TimeOf(lines, "closing");
	const double flDeleted = TimeOf(lines, "deleted");
	ASSERT_GE(flClosing, 0.0) << Run().m_strAll;
	ASSERT_GE(flDeleted, 0.0) << Run().m_strAll;
	EXPECT_GE(flDeleted - flClosing, FADE_SECONDS - 0.02) << Run().m_strAll;
	EXPECT_LE(flDeleted - flClosing, FADE_SECONDS + 0.1) << Run().m_strAll;
	EXPECT_EQ(Run().m_Result.m_Output.find("\"frame_demo\" class"), std::string::npos) << Run().m_Result.m_Output;
}

TEST_F(FrameDemoTest, ThePictureBeforeTheCloseShowsTheTitleBarAndTheFilledSegments)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	ASSERT_TRUE(Run().m_strOpenPictureError.empty()) << Run().m_strOpenPictureError << Run().m_strAll;
	const ProbePicture_t &picture = Run().m_OpenPicture;
	ASSERT_EQ(picture.m_nWidth, 1024);
	const auto isTitle = [](const std::array<int, 4> &rgba) {
		return IsColour(rgba, TITLE_RED, TITLE_GREEN, TITLE_BLUE);
	};
	// The focused frame's title bar, whole between its text and its close button.
	EXPECT_EQ(FramePixels(picture, BAR_X0, BAR_Y0, BAR_X1, BAR_Y1, isTitle), (BAR_X1 - BAR_X0) * (BAR_Y1 - BAR_Y0));
	// Its title, "Frame demo", written in white on it.
	EXPECT_GE(FramePixels(picture, TEXT_X0, TEXT_Y0, TEXT_X1, TEXT_Y1, testdialogrun::IsLightPixel), 40);
	// Each filled segment's middle column is orange, each empty one's is not.
	const auto isFill = [](const std::array<int, 4> &rgba) { return IsColour(rgba, FILL_RED, FILL_GREEN, FILL_BLUE); };
	for (int i = 0; i < SEGMENTS; ++i)
	{
		const int x = BAR_LEFT + i * SEGMENT_STEP + SEGMENT_GAP + SEGMENT_WIDE / 2;
		const int nMiddle = BAR_TOP + BAR_TALL / 2;
		const int nFilled = FramePixels(picture, x, nMiddle - 2, x + 1, nMiddle + 2, isFill);
		EXPECT_EQ(nFilled, i < FILLED_SEGMENTS ? 4 : 0) << "segment " << i;
	}
	// Once the frame has gone the last picture shows no title bar there.
	ASSERT_TRUE(Run().m_strPictureError.empty()) << Run().m_strPictureError;
	EXPECT_EQ(FramePixels(Run().m_Picture, BAR_X0, BAR_Y0, BAR_X1, BAR_Y1, isTitle), 0);
}
} // namespace framedemotest
