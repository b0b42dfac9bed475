// The UI sample end to end through the host: game/maps/ui_demo.map with a test
// panel "box" hung at 100 100, 200 x 80 pixels, played with
// game/input/ui_demo.txt (the cursor onto the panel, a left click, "ab"
// typed). The panel tree lists the panel below the root; the panel hears the
// cursor enter, the press and the release of the left button and the two
// characters in order; the picture shows its background inside its
// rectangle, its name in light text at its top left and the room outside.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace uidemotest
{
using testsupport::ProbePicture_t;

// The test panel's rectangle on the screen, as the command line hangs it.
constexpr int BOX_X = 100;
constexpr int BOX_Y = 100;
constexpr int BOX_WIDE = 200;
constexpr int BOX_TALL = 80;
// The test panel's background and text colours.
constexpr int BOX_RED = 32, BOX_GREEN = 96, BOX_BLUE = 160;
// The corner of the box the name is written in, and its part the name never reaches.
constexpr int NAME_AREA_WIDE = 60, NAME_AREA_TALL = 30;

struct UiDemoRun_t
{
	testsupport::StreamsResult m_Result;
	std::string m_strAll;
	ProbePicture_t m_Picture;
	std::string m_strPictureError;
};

// The messages the test panel "box" printed, each "Name key=value ...", in order.
std::vector<std::string> BoxMessages(const std::string &output)
{
	const std::string prefix = "ui_testpanel box: ";
	std::vector<std::string> messages;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.compare(0, prefix.size(), prefix) == 0)
			messages.push_back(line.substr(prefix.size()));
	}
	return messages;
}

// The index of the first message that is the text or starts with it and a space; -1 for none.
int IndexOf(const std::vector<std::string> &messages, const std::string &text)
{
	for (size_t i = 0; i < messages.size(); ++i)
	{
		if (messages[i] == text || messages[i].compare(0, text.size() + 1, text + " ") == 0)
			return static_cast<int>(i);
	}
	return -1;
}

int CountOf(const std::vector<std::string> &messages, const std::string &name)
{
	int nCount = 0;
	for (const std::string &message : messages)
		nCount += message == name || message.compare(0, name.size() + 1, name + " ") == 0 ? 1 : 0;
	return nCount;
}

bool IsBoxBackground(const std::array<int, 4> &rgba)
{
	return std::abs(rgba[0] - BOX_RED) <= 8 && std::abs(rgba[1] - BOX_GREEN) <= 8 && std::abs(rgba[2] - BOX_BLUE) <= 8;
}

bool IsLight(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 160 && rgba[1] >= 160 && rgba[2] >= 160;
}

class UiDemoTest : public HostProcessTest
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		s_pRun = std::make_unique<UiDemoRun_t>();
		UiDemoRun_t &run = *s_pRun;
		run.m_Result = s_pProbe->Run({"+map", "ui_demo", "+sv_cheats", "1", "+ui_testpanel", "box",
									  std::to_string(BOX_X), std::to_string(BOX_Y), std::to_string(BOX_WIDE),
									  std::to_string(BOX_TALL), "+input_play", "ui_demo", "-ticks", "30", "+ui_tree",
									  "+screenshot", "ui_demo"});
		run.m_strAll = run.m_Result.m_Output + run.m_Result.m_Errors;
		if (CRenderContext::Get().Available())
			s_pProbe->Picture("ui_demo", run.m_Picture, run.m_strPictureError);
	}
	static void TearDownTestSuite()
	{
		s_pRun.reset();
		s_pProbe.reset();
	}

	static const UiDemoRun_t &Run() { return *s_pRun; }

private:
	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static std::unique_ptr<UiDemoRun_t> s_pRun;
};

std::unique_ptr<testsupport::CRenderProbe> UiDemoTest::s_pProbe;
std::unique_ptr<UiDemoRun_t> UiDemoTest::s_pRun;

TEST_F(UiDemoTest, RunsCleanAndListsTheBoxBelowTheRoot)
{
	const std::string &all = Run().m_strAll;
	ASSERT_EQ(Run().m_Result.m_nExitCode, 0) << all;
	EXPECT_EQ(all.find("ERROR: AddressSanitizer"), std::string::npos) << all;
	EXPECT_EQ(all.find("runtime error"), std::string::npos) << all;
	// One level below the root: indented by two. Whether it is a popup is the
	// test panel's choice.
	const std::regex boxLine(
		"(^|\\n)  panel [0-9]+ \"box\" class TestPanel bounds 100 100 200 80 visible 1 popup [01] z 0 alpha 255\\n");
	EXPECT_TRUE(std::regex_search(Run().m_Result.m_Output, boxLine)) << Run().m_Result.m_Output;
}

TEST_F(UiDemoTest, TheBoxHearsTheCursorTheClickAndTheTypedCharacters)
{
	const std::vector<std::string> messages = BoxMessages(Run().m_Result.m_Output);
	const int nEntered = IndexOf(messages, "CursorEntered");
	const int nPressed = IndexOf(messages, "MousePressed code=0");
	const int nReleased = IndexOf(messages, "MouseReleased code=0");
	const int nTypedA = IndexOf(messages, "KeyTyped unichar=97");
	const int nTypedB = IndexOf(messages, "KeyTyped unichar=98");
	ASSERT_GE(nEntered, 0) << Run().m_strAll;
	EXPECT_LT(nEntered, nPressed) << Run().m_strAll;
	EXPECT_LT(nPressed, nReleased) << Run().m_strAll;
	EXPECT_LT(nReleased, nTypedA) << Run().m_strAll;
	EXPECT_LT(nTypedA, nTypedB) << Run().m_strAll;
	EXPECT_EQ(CountOf(messages, "MousePressed"), 1) << Run().m_strAll;
	EXPECT_EQ(CountOf(messages, "MouseReleased"), 1) << Run().m_strAll;
	EXPECT_EQ(CountOf(messages, "KeyTyped"), 2) << Run().m_strAll;
	EXPECT_EQ(CountOf(messages, "CursorExited"), 0) << Run().m_strAll;
}

TEST_F(UiDemoTest, ThePictureShowsTheBoxsBackgroundAndItsName)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	ASSERT_TRUE(Run().m_strPictureError.empty()) << Run().m_strPictureError;
	const ProbePicture_t &picture = Run().m_Picture;
	ASSERT_GE(picture.m_nWidth, BOX_X + BOX_WIDE);
	ASSERT_GE(picture.m_nHeight, BOX_Y + BOX_TALL);
	// Away from the name the box is its background, edge to edge.
	int nNotBackground = 0;
	for (int y = BOX_Y + NAME_AREA_TALL; y < BOX_Y + BOX_TALL; y += 3)
		for (int x = BOX_X; x < BOX_X + BOX_WIDE; x += 3)
			nNotBackground += IsBoxBackground(picture.Rgba(x, y)) ? 0 : 1;
	for (int y = BOX_Y; y < BOX_Y + NAME_AREA_TALL; y += 3)
		for (int x = BOX_X + NAME_AREA_WIDE; x < BOX_X + BOX_WIDE; x += 3)
			nNotBackground += IsBoxBackground(picture.Rgba(x, y)) ? 0 : 1;
	EXPECT_EQ(nNotBackground, 0);
	// The name: light pixels in the top left corner, on the background.
	int nLight = 0, nBackground = 0;
	for (int y = BOX_Y; y < BOX_Y + NAME_AREA_TALL; ++y)
		for (int x = BOX_X; x < BOX_X + NAME_AREA_WIDE; ++x)
		{
			nLight += IsLight(picture.Rgba(x, y)) ? 1 : 0;
			nBackground += IsBoxBackground(picture.Rgba(x, y)) ? 1 : 0;
		}
	EXPECT_GE(nLight, 20);
	EXPECT_GE(nBackground, NAME_AREA_WIDE * NAME_AREA_TALL / 2);
	// Outside the box: the room, not the box.
	for (const auto &[x, y] : {std::pair{BOX_X - 3, BOX_Y + 40}, std::pair{BOX_X + BOX_WIDE + 2, BOX_Y + 40},
							   std::pair{BOX_X + 100, BOX_Y - 3}, std::pair{BOX_X + 100, BOX_Y + BOX_TALL + 2}})
		EXPECT_FALSE(IsBoxBackground(picture.Rgba(x, y))) << x << " " << y;
}
} // namespace uidemotest
