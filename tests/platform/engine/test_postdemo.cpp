// The screen-space passes end to end through the host, on the view sample
// level (game/maps/view_demo.map run by game/cfg/post_demo.cfg on a 640 x 480
// screen, all before the level's fade): the frame copies and screen passes of
// each listed frame in order (none on the plain frames; the radial blur of
// "shader_set 1 4"; bloom's bright pass, eight iterations and tone map; the
// Sobel-and-blend pass after the player killed itself, with bloom still on);
// the radial blur keeping the centre of the picture and smoothing its edges;
// bloom brightening only what lies near pixels above the bright threshold;
// the frame's edges in the Sobel target and half the frame under them; and
// the pulsing pane's alpha at two ticks by the "Sine" proxy's formula.
#include "engine/render/rendercontext.h"
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace postdemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;
using testsupport::ProbePicture_t;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr float TICK_SECONDS = 0.015f;
// Channels of a picture may differ from the formula by this many steps.
constexpr int TOLERANCE = 2;
// The bright pass's threshold on luminance (vantira_brightpass_ps20.frag).
constexpr double BRIGHT_THRESHOLD = 0.75 * 255.0;
// How far bloom spreads a bright pixel, in screen pixels: eight iterations of
// five taps on a quarter-size image, two taps either side, 1, 1, 2, 2, 3, 3,
// 4 and 4 quarter texels apart (vantira_bloom_vs20.vert).
constexpr int BLOOM_REACH = 4 * 2 * (1 + 1 + 2 + 2 + 3 + 3 + 4 + 4) + 8;

#define SKIP_WITHOUT_PICTURES()                                                                                        \
	if (!CRenderContext::Get().Available())                                                                            \
	GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure()

// The listed frames, in the order the configuration lists them.
enum PostDemoFrame_t
{
	FRAME_PLAIN,
	FRAME_PLAIN_LATER,
	FRAME_RADIAL,
	FRAME_BLOOM,
	FRAME_DEAD,
	FRAME_COUNT,
};

std::vector<ListedDrawFrame_t> ParseDrawLists(const std::string &output)
{
	std::vector<ListedDrawFrame_t> frames;
	size_t start = output.find("draw_list: frame ");
	while (start != std::string::npos)
	{
		const size_t next = output.find("draw_list: frame ", start + 1);
		frames.push_back(testsupport::ParseDrawList(output.substr(start, next - start)));
		start = next;
	}
	return frames;
}

// The quoted text at the end of an item's line.
std::string ItemText(const ListedDrawItem_t &item)
{
	const size_t at = item.m_strLine.rfind(" text \"");
	return at == std::string::npos ? "" : item.m_strLine.substr(at + 7, item.m_strLine.size() - at - 8);
}

// The frame's copies and screen passes in order: "copy TARGET <- VIEW TARGET",
// "pass MATERIAL -> VIEW TARGET".
std::string PassStepsOf(const ListedDrawFrame_t &frame)
{
	std::string steps;
	for (const ListedDrawView_t &view : frame.m_Views)
		for (const ListedDrawItem_t &item : view.m_Items)
		{
			const std::string into = "\"" + view.m_strTarget + "\"";
			if (item.m_strKind == "frame_copy")
			{
				const std::string target = ItemText(item);
				steps += "copy " + (target.empty() ? std::string("_rt_FullFrameFB") : target) + " <- " + into + "\n";
			}
			else if (item.m_strKind == "screen_pass")
				steps += "pass " + item.m_strMaterial + " -> " + into + "\n";
		}
	return steps;
}

double Luminance(const std::array<int, 4> &rgba)
{
	return 0.299 * rgba[0] + 0.587 * rgba[1] + 0.114 * rgba[2];
}

int ChannelSum(const std::array<int, 4> &rgba)
{
	return rgba[0] + rgba[1] + rgba[2];
}

std::string PixelText(const std::array<int, 4> &rgba)
{
	return "(" + std::to_string(rgba[0]) + ", " + std::to_string(rgba[1]) + ", " + std::to_string(rgba[2]) + ")";
}

// The sum of the differences between neighbouring pixels over a square: how
// much detail it holds.
long long DetailOf(const ProbePicture_t &picture, int nLeft, int nTop, int nSide)
{
	long long sum = 0;
	for (int y = nTop; y < nTop + nSide; ++y)
		for (int x = nLeft; x < nLeft + nSide; ++x)
		{
			const std::array<int, 4> here = picture.Rgba(x, y);
			const std::array<int, 4> right = picture.Rgba(x + 1, y);
			const std::array<int, 4> below = picture.Rgba(x, y + 1);
			for (int i = 0; i < 3; ++i)
				sum += std::abs(here[i] - right[i]) + std::abs(here[i] - below[i]);
		}
	return sum;
}

// The "Sine" proxy of materials/demo/pulse.qmt at level time t.
double PulseAlphaAt(double t)
{
	constexpr double flPi = 3.14159265358979;
	return 0.2 + (std::sin(t * 2.0 * flPi / 2.0) * 0.5 + 0.5) * (0.8 - 0.2);
}

// Where a world point shows in a view looking along +x (angles 0 0 0), in
// pixels from the top-left.
std::array<int, 2> ProjectToScreen(const ListedDrawView_t &view, float x, float y, float z)
{
	const float flFocal = 0.5f * WIDTH / std::tan(view.m_flFov * 0.5f * 3.14159265f / 180.0f);
	const float flAhead = x - view.m_flOrigin[0];
	return {static_cast<int>(std::lround(0.5f * WIDTH - flFocal * (y - view.m_flOrigin[1]) / flAhead)),
			static_cast<int>(std::lround(0.5f * HEIGHT - flFocal * (z - view.m_flOrigin[2]) / flAhead))};
}

// The player's view: the last 3-D view on the screen that draws a world face.
const ListedDrawView_t *MainViewOf(const ListedDrawFrame_t &frame)
{
	const ListedDrawView_t *pMain = nullptr;
	for (const ListedDrawView_t &view : frame.m_Views)
		if (!view.m_b2D && view.m_strTarget.empty() && view.CountOf("world_face") > 0)
			pMain = &view;
	return pMain;
}

class PostDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		s_Result = s_pProbe->Run({"-width", std::to_string(WIDTH), "-height", std::to_string(HEIGHT), "+mat_bloom",
								  "0", "+map", "view_demo", "+exec", "post_demo.cfg"});
		s_strAll = s_Result.m_Output + s_Result.m_Errors;
		s_Frames = ParseDrawLists(s_Result.m_Output);
	}
	static void TearDownTestSuite() { s_pProbe.reset(); }

	void SetUp() override
	{
		ASSERT_EQ(s_pProbe->Failure(), "");
		ASSERT_EQ(s_Result.m_nExitCode, 0) << s_strAll;
		ASSERT_EQ(s_Frames.size(), static_cast<size_t>(FRAME_COUNT)) << s_strAll;
		for (const ListedDrawFrame_t &frame : s_Frames)
			ASSERT_TRUE(frame.m_bFound && MainViewOf(frame)) << s_strAll;
	}

	static ProbePicture_t Picture(const std::string &name)
	{
		ProbePicture_t picture;
		std::string error;
		EXPECT_TRUE(s_pProbe->Picture(name, picture, error)) << error << "\n" << s_strAll;
		EXPECT_EQ(picture.m_nWidth > 0, true) << name;
		return picture;
	}

	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static testsupport::StreamsResult s_Result;
	static std::string s_strAll;
	static std::vector<ListedDrawFrame_t> s_Frames;
};

std::unique_ptr<testsupport::CRenderProbe> PostDemoTest::s_pProbe;
testsupport::StreamsResult PostDemoTest::s_Result;
std::string PostDemoTest::s_strAll;
std::vector<ListedDrawFrame_t> PostDemoTest::s_Frames;

std::string BloomSteps()
{
	std::string steps = "copy _rt_FullFrameFB <- \"\"\n"
						"pass Effects/vantira_brightpass -> \"_rt_QuarterFrame0\"\n"
						"copy _rt_QuarterFrame0 <- \"_rt_QuarterFrame0\"\n";
	for (int i = 0; i < 8; ++i)
	{
		const std::string target = i % 2 == 0 ? "_rt_QuarterFrame1" : "_rt_QuarterFrame0";
		steps += "pass Effects/vantira_bloom -> \"" + target + "\"\ncopy " + target + " <- \"" + target + "\"\n";
	}
	return steps + "pass Effects/vantira_tonemap -> \"\"\n";
}

TEST_F(PostDemoTest, EachFramesPassesComeInOrder)
{
	const std::string expected[FRAME_COUNT] = {
		"",
		"",
		"copy _rt_FullFrameFB <- \"\"\npass Effects/vantira_radialblur -> \"\"\n",
		BloomSteps(),
		"copy _rt_FullFrameFB <- \"\"\n"
		"pass Effects/vantira_sobel -> \"_rt_FullFrameFB1\"\n"
		"copy _rt_FullFrameFB1 <- \"_rt_FullFrameFB1\"\n"
		"pass Effects/Tank_Glass001 -> \"_rt_FullFrameFB2\"\n"
		"copy _rt_FullFrameFB2 <- \"_rt_FullFrameFB2\"\n"
		"pass Effects/vantira_blend3 -> \"\"\n",
	};
	for (int i = 0; i < FRAME_COUNT; ++i)
		EXPECT_EQ(PassStepsOf(s_Frames[static_cast<size_t>(i)]), expected[i]) << "frame " << i;
	EXPECT_NE(s_strAll.find("Setting stage 1 to Effects/vantira_radialblur"), std::string::npos) << s_strAll;
	EXPECT_NE(s_strAll.find("4 - Effects/vantira_radialblur\n"), std::string::npos) << s_strAll;
}

TEST_F(PostDemoTest, TheRadialBlurKeepsTheCentreAndSmoothsTheEdges)
{
	SKIP_WITHOUT_PICTURES();
	const ProbePicture_t plain = Picture("post_plain_later");
	const ProbePicture_t radial = Picture("post_radial");
	const std::array<int, 4> centre = radial.Rgba(WIDTH / 2, HEIGHT / 2);
	const std::array<int, 4> centreBefore = plain.Rgba(WIDTH / 2, HEIGHT / 2);
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(centre[i], centreBefore[i], TOLERANCE) << PixelText(centre) << " " << PixelText(centreBefore);
	// The corners on the left, away from the pulsing pane on the right.
	for (const std::array<int, 2> &corner : {std::array<int, 2>{4, 4}, std::array<int, 2>{4, HEIGHT - 68}})
	{
		const long long flBefore = DetailOf(plain, corner[0], corner[1], 64);
		const long long flAfter = DetailOf(radial, corner[0], corner[1], 64);
		EXPECT_GT(flBefore, 0) << "the corner holds detail to smooth";
		EXPECT_LT(flAfter, flBefore) << "at (" << corner[0] << ", " << corner[1] << ")";
	}
}

TEST_F(PostDemoTest, BloomBrightensOnlyWhatLiesNearPixelsAboveTheBrightThreshold)
{
	SKIP_WITHOUT_PICTURES();
	const ProbePicture_t plain = Picture("post_plain_later");
	const ProbePicture_t bloom = Picture("post_bloom");
	std::vector<int> bright(static_cast<size_t>(WIDTH * HEIGHT), 0);
	int nBright = 0;
	for (int y = 0; y < HEIGHT; ++y)
		for (int x = 0; x < WIDTH; ++x)
			if (Luminance(plain.Rgba(x, y)) > BRIGHT_THRESHOLD)
			{
				bright[static_cast<size_t>(y * WIDTH + x)] = 1;
				++nBright;
			}
	ASSERT_GT(nBright, 0) << "the level shows something bright";
	int nChecked = 0;
	int nBrightened = 0;
	int nChanged = 0;
	std::string firstChanged;
	for (int y = 0; y < HEIGHT; y += 4)
		for (int x = 0; x < WIDTH; x += 4)
		{
			bool bNear = false;
			for (int yy = std::max(0, y - BLOOM_REACH); yy < std::min(HEIGHT, y + BLOOM_REACH) && !bNear; yy += 2)
				for (int xx = std::max(0, x - BLOOM_REACH); xx < std::min(WIDTH, x + BLOOM_REACH) && !bNear; xx += 2)
					bNear = bright[static_cast<size_t>(yy * WIDTH + xx)] != 0;
			const std::array<int, 4> before = plain.Rgba(x, y);
			const std::array<int, 4> after = bloom.Rgba(x, y);
			if (!bNear)
			{
				++nChecked;
				bool bSame = true;
				for (int i = 0; i < 3; ++i)
					bSame = bSame && std::abs(after[i] - before[i]) <= TOLERANCE;
				if (!bSame && nChanged++ == 0)
					firstChanged = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + PixelText(after) +
								   " was " + PixelText(before);
			}
			else if (bright[static_cast<size_t>(y * WIDTH + x)] != 0)
			{
				EXPECT_GE(ChannelSum(after), ChannelSum(before) - TOLERANCE) << x << ", " << y;
				nBrightened += ChannelSum(after) > ChannelSum(before) + TOLERANCE;
			}
		}
	EXPECT_EQ(nChanged, 0) << "of " << nChecked << " pixels far from anything bright; the first at " << firstChanged;
	EXPECT_GT(nChecked, 0) << "some of the picture is far from anything bright";
	EXPECT_GT(nBrightened, 0) << "bloom brightens the bright parts";
}

TEST_F(PostDemoTest, AfterDeathTheEdgesShowOverHalfTheFrame)
{
	SKIP_WITHOUT_PICTURES();
	const ProbePicture_t edges = Picture("post_dead_edges");
	const ProbePicture_t plain = Picture("post_plain_later");
	const ProbePicture_t dead = Picture("post_dead");
	const ListedDrawView_t &view = *MainViewOf(s_Frames[FRAME_DEAD]);
	// The blue pane's left edge against the wall, and the bare wall between the
	// panes and the monitor.
	const std::array<int, 2> edge = ProjectToScreen(view, 130.0f, 100.0f, 130.0f);
	int nBrightest = 0;
	for (int x = edge[0] - 3; x <= edge[0] + 3; ++x)
		nBrightest = std::max(nBrightest, edges.Rgba(x, edge[1])[0]);
	EXPECT_GT(nBrightest, 40) << "the pane's edge at (" << edge[0] << ", " << edge[1] << ")";
	const std::array<int, 4> flat = edges.Rgba(WIDTH / 2, HEIGHT / 2 + 60);
	EXPECT_LT(flat[0], 16) << "the bare wall " << PixelText(flat);
	// Where there is no edge the blend is the frame at its exponent 0.5.
	const std::array<int, 4> before = plain.Rgba(WIDTH / 2, HEIGHT / 2 + 60);
	const std::array<int, 4> after = dead.Rgba(WIDTH / 2, HEIGHT / 2 + 60);
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(after[i], before[i] * 0.5 + flat[i], TOLERANCE + 1) << PixelText(after) << " over "
																	 << PixelText(before);
}

TEST_F(PostDemoTest, ThePulsingPanesAlphaFollowsTheSineAtTwoTicks)
{
	SKIP_WITHOUT_PICTURES();
	const ProbePicture_t first = Picture("post_plain");
	const ProbePicture_t later = Picture("post_plain_later");
	const ListedDrawView_t &view = *MainViewOf(s_Frames[FRAME_PLAIN]);
	// The middle of the pane (x 150, y -80 .. -50, z 2 .. 32): black at alpha a
	// over what lies behind it leaves (1 - a) of it. The orange fog over the
	// pane adds no blue, so the blue channel keeps just that share.
	const std::array<int, 2> centre = ProjectToScreen(view, 150.0f, -65.0f, 17.0f);
	long long nFirst = 0;
	long long nLater = 0;
	for (int y = centre[1] - 2; y <= centre[1] + 2; ++y)
		for (int x = centre[0] - 2; x <= centre[0] + 2; ++x)
		{
			nFirst += first.Rgba(x, y)[2];
			nLater += later.Rgba(x, y)[2];
		}
	ASSERT_GT(nLater, 0);
	const double flRatio = static_cast<double>(nFirst) / static_cast<double>(nLater);
	// The client draws a tick's frame at a time within a tick of the tick's.
	double flLow = 1e9;
	double flHigh = -1e9;
	for (const int dFirst : {-1, 0, 1})
		for (const int dLater : {-1, 0, 1})
		{
			const double t0 = (s_Frames[FRAME_PLAIN].m_nTick + dFirst) * TICK_SECONDS;
			const double t1 = (s_Frames[FRAME_PLAIN_LATER].m_nTick + dLater) * TICK_SECONDS;
			const double flExpected = (1.0 - PulseAlphaAt(t0)) / (1.0 - PulseAlphaAt(t1));
			flLow = std::min(flLow, flExpected);
			flHigh = std::max(flHigh, flExpected);
		}
	// 25 pixels, each within a step of the formula.
	const double flSlack = 25.0 / static_cast<double>(nLater) * 2.0;
	EXPECT_GE(flRatio, flLow - flSlack) << nFirst << " / " << nLater;
	EXPECT_LE(flRatio, flHigh + flSlack) << nFirst << " / " << nLater;
	EXPECT_GT(std::fabs(flRatio - 1.0), 0.1) << "the pane's alpha changed between the ticks";
}
} // namespace postdemotest
