// The host's pictures of recorded frames, end to end on the small movement
// level: "screenshot NAME" writes screenshots/NAME.png at the screen's size
// with its one line; names that would leave screenshots/ are refused;
// "draw_list FILTER" lists only the matching items; -width and -height set the
// screen the client draws its view on, and bad values are refused.
#include "platform/engine/hostprocessfixture.h"

#include "engine/render/rendercontext.h"
#include "support/renderprobe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace hostpicturestest
{
namespace fs = std::filesystem;

class HostPicturesTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::create_directories(m_Dir.Path() / "game" / "maps");
		fs::copy_file(fs::path(VANTIRA_GAME_DIR) / "maps" / "move_demo.map",
					  m_Dir.Path() / "game" / "maps" / "move_demo.map");
	}

	// The level run two ticks with the options before and the commands after.
	testsupport::ProcessResult Run(std::vector<std::string> options, const std::vector<std::string> &commands) const
	{
		options.insert(options.end(), {"+map", "move_demo", "-ticks", "2"});
		options.insert(options.end(), commands.begin(), commands.end());
		return Host(options);
	}

	fs::path Screenshots() const { return m_Dir.Path() / "game" / "screenshots"; }
};

// The lines of the output that start with the text.
std::vector<std::string> LinesStartingWith(const std::string &output, const std::string &start)
{
	std::vector<std::string> lines;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
		if (line.rfind(start, 0) == 0)
			lines.push_back(line);
	return lines;
}

TEST_F(HostPicturesTest, ScreenshotWritesTheNewestFrameAtTheScreensSize)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	const testsupport::ProcessResult result = Run({"-width", "96", "-height", "64"}, {"+screenshot", "shot"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_TRUE(std::regex_search(result.m_Output, std::regex("\nscreenshot: screenshots/shot\\.png 96 x 64, [0-9]+ "
															  "items\n")))
		<< result.m_Output;
	testsupport::ProbePicture_t picture;
	std::string error;
	ASSERT_TRUE(testsupport::ReadPngPicture(Screenshots() / "shot.png", picture, error)) << error;
	EXPECT_EQ(picture.m_nWidth, 96);
	EXPECT_EQ(picture.m_nHeight, 64);
	EXPECT_EQ(picture.Rgba(0, 0)[3], 255);
}

// -screenshots N: a picture at each tick that is a multiple of N, named after
// the level and the tick.
TEST_F(HostPicturesTest, ScreenshotsOptionWritesAPictureEveryNTicks)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	const testsupport::ProcessResult result =
		Host({"-width", "32", "-height", "24", "-screenshots", "2", "+map", "move_demo", "-ticks", "4"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	std::vector<std::string> files;
	for (const fs::directory_entry &entry : fs::directory_iterator(Screenshots()))
		files.push_back(entry.path().filename().string());
	std::sort(files.begin(), files.end());
	EXPECT_EQ(files, (std::vector<std::string>{"move_demo_0002.png", "move_demo_0004.png"})) << result.m_Output;
	EXPECT_EQ(LinesStartingWith(result.m_Output, "screenshot: screenshots/move_demo_").size(), 2u) << result.m_Output;
}

// Where GL cannot be had (its driver kept out of reach), one line says why,
// no picture is written, and the run goes on.
TEST_F(HostPicturesTest, WithoutOpenGlNoPictureIsWrittenAndTheRunGoesOn)
{
	const testsupport::ProcessResult result =
		Host({"LIBGL_DRIVERS_PATH=/nonexistent", testsupport::BinDir() + "/vantira", "-width", "32", "-height", "24",
			  "+map", "move_demo", "-ticks", "2", "+screenshot", "first", "+screenshot", "second", "+draw_list"},
			 "/usr/bin/env");
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	if (result.m_Output.find("screenshot: screenshots/") != std::string::npos)
		GTEST_SKIP() << "this GL finds its driver anyway";
	EXPECT_EQ(testsupport::CountOf(result.m_Output, "render: no OpenGL context ("), 1) << result.m_Output;
	EXPECT_EQ(LinesStartingWith(result.m_Output, "screenshot: no picture: no OpenGL context (").size(), 2u)
		<< result.m_Output;
	EXPECT_FALSE(fs::exists(Screenshots() / "first.png"));
	EXPECT_EQ(LinesStartingWith(result.m_Output, "draw_list: frame ").size(), 1u) << result.m_Output;
	EXPECT_NE(result.m_Output.find("Run summary:"), std::string::npos) << result.m_Output;
}

TEST_F(HostPicturesTest, NamesLeavingTheScreenshotsDirectoryAreRefused)
{
	const char *names[] = {"../escape", "a/b", "/tmp/absolute", "..", "\"\""};
	std::vector<std::string> commands;
	for (const char *pszName : names)
		commands.insert(commands.end(), {"+screenshot", pszName});
	const testsupport::ProcessResult result = Run({}, commands);
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(LinesStartingWith(result.m_Output, "screenshot: \"").size(), std::size(names)) << result.m_Output;
	for (const char *pszName : {"\"../escape\"", "\"a/b\"", "\"/tmp/absolute\"", "\"..\"", "\"\""})
		EXPECT_NE(result.m_Output.find(std::string("screenshot: ") + pszName + " is refused"), std::string::npos)
			<< pszName << "\n"
			<< result.m_Output;
	EXPECT_FALSE(fs::exists(m_Dir.Path() / "game" / "escape.png"));
	EXPECT_FALSE(fs::exists(Screenshots() / "a"));
	EXPECT_FALSE(fs::exists("/tmp/absolute.png"));
	EXPECT_EQ(result.m_Output.find("screenshot: screenshots/"), std::string::npos) << result.m_Output;
}

// The filtered listing is the full one's items of that kind, scope or
// material, each view still listed.
TEST_F(HostPicturesTest, DrawListFilterListsTheMatchingItems)
{
	const testsupport::ProcessResult result =
		Run({}, {"+echo", "==all", "+draw_list", "+echo", "==floor", "+draw_list", "stone/floor", "+echo", "==none",
				 "+draw_list", "no_such_thing"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::vector<std::string> all = LinesStartingWith(OutputSection(result.m_Output, "all"), "  item ");
	const std::vector<std::string> floor = LinesStartingWith(OutputSection(result.m_Output, "floor"), "  item ");
	std::vector<std::string> expected;
	for (const std::string &line : all)
		if (line.find("stone/floor") != std::string::npos)
			expected.push_back(line);
	ASSERT_FALSE(expected.empty()) << result.m_Output;
	EXPECT_LT(expected.size(), all.size()) << result.m_Output;
	EXPECT_EQ(floor, expected);
	const std::string none = OutputSection(result.m_Output, "none");
	EXPECT_TRUE(LinesStartingWith(none, "  item ").empty()) << none;
	EXPECT_EQ(LinesStartingWith(none, "view ").size(),
			  LinesStartingWith(OutputSection(result.m_Output, "all"), "view ").size());
	EXPECT_NE(none.find(", 0 match \"no_such_thing\""), std::string::npos) << none;
}

struct ScreenCase_t
{
	std::vector<std::string> m_Options;
	const char *m_pszScreen;
	// The lines refusing the values, in order.
	std::vector<std::string> m_Refusals;
};

// The screen's size reaches the client, which draws its view over all of it.
TEST_F(HostPicturesTest, WidthAndHeightSetTheScreenTheClientDrawsOn)
{
	const ScreenCase_t cases[] = {
		{{}, "1024 x 768", {}},
		{{"-width", "320", "-height", "200"}, "320 x 200", {}},
		{{"-width", "0", "-height", "tall"},
		 "1024 x 768",
		 {"vantira: -width needs pixels from 1 to 4096, not \"0\"; using 1024",
		  "vantira: -height needs pixels from 1 to 4096, not \"tall\"; using 768"}},
		{{"-width", "4097", "-height", "-5"},
		 "1024 x 768",
		 {"vantira: -height takes no negative value, not \"-5\"; using its default",
		  "vantira: -width needs pixels from 1 to 4096, not \"4097\"; using 1024"}},
	};
	for (const ScreenCase_t &screenCase : cases)
	{
		const testsupport::ProcessResult result = Run(screenCase.m_Options, {"+draw_list"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const std::string screen = screenCase.m_pszScreen;
		EXPECT_NE(result.m_Output.find(", screen " + screen + ", "), std::string::npos) << screen << result.m_Output;
		const std::vector<std::string> views = LinesStartingWith(result.m_Output, "view ");
		const std::string viewport =
			" viewport 0 0 " + screen.substr(0, screen.find(' ')) + " " + screen.substr(screen.rfind(' ') + 1) + " ";
		// Views into textures (the shadow atlas, when a shadow is in sight) come
		// before the screen's.
		const auto screenView = std::find_if(views.begin(), views.end(), [](const std::string &view) {
			return view.find(" target \"\" ") != std::string::npos;
		});
		ASSERT_NE(screenView, views.end()) << result.m_Output;
		EXPECT_NE(screenView->find(viewport), std::string::npos) << *screenView;
		EXPECT_EQ(LinesStartingWith(result.m_Output, "vantira: -"), screenCase.m_Refusals) << result.m_Output;
	}
}
} // namespace hostpicturestest
