// The renderer end to end: the movement course (move_demo) run three ticks
// on a 640 x 480 screen, a picture taken of its newest frame and that frame's
// draw lists printed. The picture has the screen's size; the frame has one
// 3-D view, from the local player's eye, without the player's own model;
// below the picture's centre lies the floor in its shaded colour, above the
// level the view's clear colour. On the animation level, where the player
// holds a pistol, the floor's faces are drawn before the models and the view
// model last. With "mat_stub" 1 the 3-D part draws nothing but its clear.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;
using testsupport::ProbePicture_t;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// The player's eye stands this high over its origin.
constexpr float EYE_HEIGHT = 64.0f;
constexpr const char *FLOOR_MATERIAL = "stone/floor";

// One run of the level with a picture and the listings.
struct DemoRun_t
{
	testsupport::StreamsResult m_Result;
	ListedDrawFrame_t m_Frame;
	ProbePicture_t m_Picture;
	std::string m_strPictureError;
	Vector m_vecPlayer{0.0f, 0.0f, 0.0f};
	bool m_bPlayerListed = false;
	// The floor's texture as the game has it.
	ProbePicture_t m_FloorTexture;
	std::string m_strFloorTextureError;
};

std::unique_ptr<DemoRun_t> RunDemo(const std::vector<std::string> &settings)
{
	auto pRun = std::make_unique<DemoRun_t>();
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	EXPECT_EQ(probe.Failure(), "");
	std::vector<std::string> args = {"-width", std::to_string(WIDTH), "-height", std::to_string(HEIGHT),
									 "+mat_bloom", "0"};
	args.insert(args.end(), settings.begin(), settings.end());
	for (const char *pszArg :
		 {"+map", "move_demo", "-ticks", "3", "+screenshot", "move_demo", "+draw_list", "+entities"})
		args.emplace_back(pszArg);
	pRun->m_Result = probe.Run(args);
	pRun->m_Frame = testsupport::ParseDrawList(pRun->m_Result.m_Output);
	probe.Picture("move_demo", pRun->m_Picture, pRun->m_strPictureError);
	pRun->m_bPlayerListed = ListedOrigin(pRun->m_Result.m_Output, {"player"}, pRun->m_vecPlayer);
	testsupport::ReadPngPicture(probe.GameDir() / "materials" / "stone" / "floor.png", pRun->m_FloorTexture,
								pRun->m_strFloorTextureError);
	return pRun;
}

class RenderDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { s_pRun = RunDemo({}); }
	static void TearDownTestSuite() { s_pRun.reset(); }

	void SetUp() override
	{
		ASSERT_EQ(Run().m_Result.m_nExitCode, 0) << Output();
		ASSERT_TRUE(Run().m_Frame.m_bFound) << "no draw_list listing\n" << Output();
	}

	static const DemoRun_t &Run() { return *s_pRun; }
	static std::string Output() { return s_pRun->m_Result.m_Output + s_pRun->m_Result.m_Errors; }

	// The one 3-D view of the frame (fails the test when there is not exactly one).
	static const ListedDrawView_t *MainView()
	{
		const std::vector<const ListedDrawView_t *> views = Run().m_Frame.Views3D();
		EXPECT_EQ(views.size(), 1u) << Output();
		return views.size() == 1 ? views[0] : nullptr;
	}

	static std::unique_ptr<DemoRun_t> s_pRun;
};

std::unique_ptr<DemoRun_t> RenderDemoTest::s_pRun;

std::string RgbaText(const std::array<int, 4> &rgba)
{
	return "(" + std::to_string(rgba[0]) + ", " + std::to_string(rgba[1]) + ", " + std::to_string(rgba[2]) + ", " +
		   std::to_string(rgba[3]) + ")";
}

// The view's clear colour in bytes.
std::array<int, 4> ClearColourOf(const ListedDrawView_t &view)
{
	std::array<int, 4> rgba{};
	for (int i = 0; i < 4; ++i)
		rgba[i] = static_cast<int>(std::lround(std::clamp(view.m_flClearColour[i], 0.0f, 1.0f) * 255.0f));
	return rgba;
}

// The index of the first entity of the class in an "entities" listing; -1 when none is listed.
int ListedIndex(const std::string &listing, const std::string &className)
{
	std::istringstream lines(listing);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream words(line);
		int index = -1;
		long serial = 0;
		std::string listedClass;
		if (words >> index >> serial >> listedClass && listedClass == className)
			return index;
	}
	return -1;
}

// Pictures need a GL context, which a machine without EGL does not have (the
// host then says why and writes none); the draw lists are there either way.
#define SKIP_WITHOUT_PICTURES()                                                                                        \
	if (!CRenderContext::Get().Available())                                                                            \
	GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure()

bool NearRgb(const std::array<int, 4> &a, const std::array<int, 4> &b, int nTolerance)
{
	for (int i = 0; i < 3; ++i)
		if (std::abs(a[i] - b[i]) > nTolerance)
			return false;
	return true;
}

// The mean red, green and blue of the picture's box (x0, y0) to (x1, y1), ends excluded.
std::array<double, 3> MeanRgb(const ProbePicture_t &picture, int x0, int y0, int x1, int y1)
{
	std::array<double, 3> sum{};
	int count = 0;
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x, ++count)
			for (int i = 0; i < 3; ++i)
				sum[i] += picture.Rgba(x, y)[i];
	for (double &channel : sum)
		channel /= std::max(count, 1);
	return sum;
}

TEST_F(RenderDemoTest, ThePictureAndTheFrameHaveTheScreensSize)
{
	SKIP_WITHOUT_PICTURES();
	ASSERT_EQ(Run().m_strPictureError, "") << Output();
	EXPECT_EQ(Run().m_Picture.m_nWidth, WIDTH);
	EXPECT_EQ(Run().m_Picture.m_nHeight, HEIGHT);
	EXPECT_EQ(Run().m_Frame.m_nScreenWidth, WIDTH);
	EXPECT_EQ(Run().m_Frame.m_nScreenHeight, HEIGHT);
	EXPECT_NE(Run().m_Result.m_Output.find("screenshot: screenshots/move_demo.png 640 x 480, "), std::string::npos)
		<< Output();
}

TEST_F(RenderDemoTest, OneThreeDViewLooksFromThePlayersEyeOverTheWholeScreen)
{
	const ListedDrawView_t *pView = MainView();
	ASSERT_NE(pView, nullptr);
	ASSERT_TRUE(Run().m_bPlayerListed) << Output();
	const Vector eye = Run().m_vecPlayer + Vector(0.0f, 0.0f, EYE_HEIGHT);
	EXPECT_NEAR(pView->m_flOrigin[0], eye.x, 1.0f) << pView->m_strLine;
	EXPECT_NEAR(pView->m_flOrigin[1], eye.y, 1.0f) << pView->m_strLine;
	EXPECT_NEAR(pView->m_flOrigin[2], eye.z, 1.0f) << pView->m_strLine;
	EXPECT_EQ(pView->m_strTarget, "") << "drawn on the screen: " << pView->m_strLine;
	EXPECT_EQ((std::vector<int>(pView->m_nViewport, pView->m_nViewport + 4)), (std::vector<int>{0, 0, WIDTH, HEIGHT}))
		<< pView->m_strLine;
	EXPECT_EQ(pView->m_strClear, "colour+depth") << pView->m_strLine;
}

TEST_F(RenderDemoTest, ThePlayersOwnModelIsLeftOutOfTheViewFromItsEyes)
{
	const ListedDrawView_t *pView = MainView();
	ASSERT_NE(pView, nullptr);
	const int player = ListedIndex(Run().m_Result.m_Output, "player");
	ASSERT_GE(player, 1) << Output();
	for (const ListedDrawItem_t &item : pView->m_Items)
		EXPECT_FALSE(item.m_strKind == "studio_model" && item.m_nEntity == player) << item.m_strLine;
}

TEST_F(RenderDemoTest, TheFloorShowsInItsShadedColourBelowTheCentre)
{
	SKIP_WITHOUT_PICTURES();
	const ListedDrawView_t *pView = MainView();
	ASSERT_NE(pView, nullptr);
	ASSERT_EQ(Run().m_strPictureError, "") << Output();
	ASSERT_EQ(Run().m_strFloorTextureError, "");
	const ProbePicture_t &picture = Run().m_Picture;
	const ProbePicture_t &texture = Run().m_FloorTexture;
	// A level look meets the floor 128 units ahead on the row halfway between
	// the centre and the bottom; a box there spans floor tiles and their grout.
	const int x0 = WIDTH / 2 - 40, y0 = HEIGHT * 3 / 4 - 10, x1 = WIDTH / 2 + 40, y1 = HEIGHT * 3 / 4 + 10;
	const std::array<double, 3> seen = MeanRgb(picture, x0, y0, x1, y1);
	const std::array<double, 3> texel = MeanRgb(texture, 0, 0, texture.m_nWidth, texture.m_nHeight);
	const std::array<int, 4> centreBelow = picture.Rgba(WIDTH / 2, HEIGHT * 3 / 4);
	EXPECT_FALSE(NearRgb(centreBelow, ClearColourOf(*pView), 2)) << "the clear colour " << RgbaText(centreBelow);
	// The light and the sun scale the texture's colour: each channel by about
	// the same share, neither black nor washed out ...
	const double flShade = seen[0] / texel[0];
	EXPECT_GT(flShade, 0.2) << RgbaText(centreBelow);
	EXPECT_LT(flShade, 1.6) << RgbaText(centreBelow);
	for (int i = 1; i < 3; ++i)
		EXPECT_NEAR(seen[i] / texel[i], flShade, 0.15 * flShade)
			<< "channel " << i << ": seen " << seen[i] << ", texture " << texel[i] << "; red " << seen[0] << " / "
			<< texel[0];
	// ... and the tiles stand out from their dark grout.
	int darkest = 255, brightest = 0;
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x)
		{
			darkest = std::min(darkest, picture.Rgba(x, y)[0]);
			brightest = std::max(brightest, picture.Rgba(x, y)[0]);
		}
	EXPECT_LT(darkest * 4, brightest * 3) << "red from " << darkest << " to " << brightest;
}

TEST_F(RenderDemoTest, TheClearColourShowsAboveTheLevel)
{
	SKIP_WITHOUT_PICTURES();
	const ListedDrawView_t *pView = MainView();
	ASSERT_NE(pView, nullptr);
	ASSERT_EQ(Run().m_strPictureError, "") << Output();
	// Near the top of the middle column the view looks over the low ceiling's
	// block into the sky, which draws nothing.
	const std::array<int, 4> top = Run().m_Picture.Rgba(WIDTH / 2, 8);
	EXPECT_TRUE(NearRgb(top, ClearColourOf(*pView), 1))
		<< "top " << RgbaText(top) << ", clear " << RgbaText(ClearColourOf(*pView)) << "\n" << pView->m_strLine;
}

TEST_F(RenderDemoTest, TheRunPrintsNoWarningAndTakesTheBloomSetting)
{
	// Without pictures the host warns that it writes none.
	SKIP_WITHOUT_PICTURES();
	EXPECT_EQ(Run().m_Result.m_Errors, "");
	// The client's own variable takes it: no bloom pass is drawn.
	EXPECT_EQ(Run().m_Result.m_Output.find("Unknown command \"mat_bloom\""), std::string::npos) << Output();
	EXPECT_EQ(Run().m_Result.m_Output.find("vantira_brightpass"), std::string::npos) << Output();
	EXPECT_NE(Run().m_Result.m_Output.find("draw_list: frame "), std::string::npos) << Output();
}

// On the animation level the player holds a pistol: its view model is drawn,
// last, after the floor.
TEST(RenderDemoViewModelTest, TheFloorsFacesAreDrawnBeforeTheModelsAndTheViewModelLast)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result =
		probe.Run({"+map", "anim_demo", "-ticks", "3", "+draw_list", "+entities"});
	const std::string output = result.m_Output + result.m_Errors;
	ASSERT_EQ(result.m_nExitCode, 0) << output;
	const ListedDrawFrame_t frame = testsupport::ParseDrawList(result.m_Output);
	const std::vector<const ListedDrawView_t *> views = frame.Views3D();
	ASSERT_EQ(views.size(), 1u) << output;
	const ListedDrawView_t &view = *views[0];
	int lastFloor = -1;
	for (size_t i = 0; i < view.m_Items.size(); ++i)
		if (view.m_Items[i].m_strKind == "world_face" && view.m_Items[i].m_strMaterial == FLOOR_MATERIAL)
			lastFloor = static_cast<int>(i);
	ASSERT_GE(lastFloor, 0) << "no face of " << FLOOR_MATERIAL << "\n" << output;
	const int firstModel = view.FirstOf("studio_model");
	ASSERT_GE(firstModel, 0) << output;
	EXPECT_LT(lastFloor, firstModel) << view.m_Items[static_cast<size_t>(firstModel)].m_strLine;
	const int viewModel = ListedIndex(result.m_Output, "viewmodel");
	ASSERT_GE(viewModel, 1) << output;
	const int lastModel = view.LastOf("studio_model");
	EXPECT_EQ(view.m_Items[static_cast<size_t>(lastModel)].m_nEntity, viewModel)
		<< view.m_Items[static_cast<size_t>(lastModel)].m_strLine;
}

TEST(RenderDemoStubTest, WithMatStubTheThreeDPartDrawsNothingButItsClear)
{
	SKIP_WITHOUT_PICTURES();
	const std::unique_ptr<DemoRun_t> pRun = RunDemo({"+sv_cheats", "1", "+mat_stub", "1"});
	const std::string output = pRun->m_Result.m_Output + pRun->m_Result.m_Errors;
	ASSERT_EQ(pRun->m_Result.m_nExitCode, 0) << output;
	ASSERT_EQ(pRun->m_strPictureError, "") << output;
	const std::vector<const ListedDrawView_t *> views = pRun->m_Frame.Views3D();
	ASSERT_EQ(views.size(), 1u) << output;
	EXPECT_EQ(views[0]->CountOf("world_face"), 0) << output;
	const std::array<int, 4> clear = ClearColourOf(*views[0]);
	const ProbePicture_t &picture = pRun->m_Picture;
	int other = 0;
	for (int y = 0; y < picture.m_nHeight; y += 4)
		for (int x = 0; x < picture.m_nWidth; x += 4)
			other += !NearRgb(picture.Rgba(x, y), clear, 1);
	EXPECT_EQ(other, 0) << "pixels not of the clear colour " << RgbaText(clear) << "; below the centre "
						<< RgbaText(picture.Rgba(WIDTH / 2, HEIGHT * 3 / 4));
}
} // namespace
