// The view renderer end to end through the host, on the view sample level
// (game/maps/view_demo.map run by game/cfg/view_demo.cfg on a 640 x 480
// screen): every frame draws the monitor's camera into "_rt_Camera", then the
// water's refraction into "_rt_WaterRefraction", then the player's view on the
// screen; the far wall is fogged by the linear formula (against a run with the
// fog switched off); the far pane is drawn before the near one and their
// overlap blends in that order; a second after the fade began its colour lies
// over the frame by the fade formula; while the view shakes its origin moves
// by no more than the shake's amplitude; "getpos" run as input gives the same
// "getpos". Then light_demo: its world fog from 100 to 2000 and its red fade
// over the frame at the last tick.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace viewdemotest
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

#define SKIP_WITHOUT_PICTURES()                                                                                        \
	if (!CRenderContext::Get().Available())                                                                            \
	GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure()

// Every "draw_list" listing of the output, in order.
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

// Whether the view draws anything: an item with vertices, or a clear.
bool DrawsSomething(const ListedDrawView_t &view)
{
	return std::any_of(view.m_Items.begin(), view.m_Items.end(), [](const ListedDrawItem_t &item) {
		return item.m_nVertices > 0 || item.m_strKind == "clear";
	});
}

// The player's view: the last 3-D view on the screen that draws anything
// (the views set up before it on the screen draw nothing, or the water's
// passes for it).
const ListedDrawView_t *MainViewOf(const ListedDrawFrame_t &frame)
{
	const ListedDrawView_t *pMain = nullptr;
	for (const ListedDrawView_t &view : frame.m_Views)
		if (!view.m_b2D && view.m_strTarget.empty() && DrawsSomething(view))
			pMain = &view;
	return pMain;
}

// The targets of the frame's 3-D views that draw anything, in order, a run
// of views into the same target counted once.
std::vector<std::string> CollapsedTargets(const ListedDrawFrame_t &frame)
{
	std::vector<std::string> targets;
	for (const ListedDrawView_t &view : frame.m_Views)
		if (!view.m_b2D && DrawsSomething(view) && (targets.empty() || targets.back() != view.m_strTarget))
			targets.push_back(view.m_strTarget);
	return targets;
}

// The tick of the first "usermsg_log" line of the fade that lasts (not the
// level's instant start-dark fade); -1 without one.
int FadeMessageTick(const std::string &output)
{
	std::smatch match;
	const std::regex line("tick (\\d+) user Fade to \\d+: duration=[1-9]");
	return std::regex_search(output, match, line) ? std::stoi(match[1]) : -1;
}

// The number after "KEY=" on the first "usermsg_log" line of the message; 0
// without one.

float LoggedNumber(const std::string &output, const std::string &message, const std::string &key)
{
	std::smatch match;
	const std::regex line("user " + message + " to [^\\n]*" + key + "=([-0-9.e]+)");
	return std::regex_search(output, match, line) ? std::stof(match[1]) : 0.0f;
}

// The last "setpos X Y Z;setang P Y R" line "getpos" printed; empty without.
std::string GetposLine(const std::string &output)
{
	const std::regex line("setpos [-0-9.]+ [-0-9.]+ [-0-9.]+;\\s*setang [-0-9.]+ [-0-9.]+ [-0-9.]+");
	std::string found;
	for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
		found = it->str();
	return found;
}

std::vector<float> NumbersOf(const std::string &text)
{
	std::vector<float> numbers;
	const std::regex number("-?[0-9]+(\\.[0-9]+)?");
	for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
		numbers.push_back(std::stof(it->str()));
	return numbers;
}

// The material system's fog in force when the frame's main view draws its
// first item, as the text after " fog " of the fog item that set it ("linear
// START END R G B"; fog set in earlier views holds); empty when none was set.
std::string FogInForceOf(const ListedDrawFrame_t &frame)
{
	const ListedDrawView_t *pMain = MainViewOf(frame);
	std::string fog;
	for (const ListedDrawView_t &view : frame.m_Views)
		for (const ListedDrawItem_t &item : view.m_Items)
		{
			if (&view == pMain && item.m_nVertices > 0)
				return fog;
			const size_t at = item.m_strLine.find("text \"\" fog ");
			if (item.m_strKind == "fog" && at != std::string::npos)
				fog = item.m_strLine.substr(at + 12);
		}
	return fog;
}

struct ScreenPoint_t
{
	int m_nX;
	int m_nY;
};

// Where a world point shows in a view looking along +x (angles 0 0 0), in
// pixels from the top-left.
ScreenPoint_t ProjectToScreen(const ListedDrawView_t &view, float x, float y, float z)
{
	const float flFocal = 0.5f * WIDTH / std::tan(view.m_flFov * 0.5f * 3.14159265f / 180.0f);
	const float flAhead = x - view.m_flOrigin[0];
	return {static_cast<int>(std::lround(0.5f * WIDTH - flFocal * (y - view.m_flOrigin[1]) / flAhead)),
			static_cast<int>(std::lround(0.5f * HEIGHT - flFocal * (z - view.m_flOrigin[2]) / flAhead))};
}

// A rectangle of pixels, ends included.
struct ScreenRect_t
{
	int m_nLeft;
	int m_nTop;
	int m_nRight;
	int m_nBottom;
};

// The screen rectangle of an upright face at depth x spanning y and z.
ScreenRect_t RectOf(const ListedDrawView_t &view, float x, float y0, float y1, float z0, float z1)
{
	const ScreenPoint_t topLeft = ProjectToScreen(view, x, y1, z1);
	const ScreenPoint_t bottomRight = ProjectToScreen(view, x, y0, z0);
	return {topLeft.m_nX, topLeft.m_nY, bottomRight.m_nX, bottomRight.m_nY};
}

std::string PixelText(const std::array<int, 4> &rgba)
{
	return "(" + std::to_string(rgba[0]) + ", " + std::to_string(rgba[1]) + ", " + std::to_string(rgba[2]) + ")";
}

// The alpha of a fade-out of 255 over 2 s the given seconds after it began.
int FadeAlphaAt(float flElapsed)
{
	const float flSpeed = -255.0f / 2.0f;
	const int nAlpha = static_cast<int>((2.0f - flElapsed) * flSpeed) + 255;
	return std::clamp(nAlpha, 0, 255);
}

// Whether each channel of the pixel lies between the two expected colours,
// give or take the tolerance.
bool BetweenWithin(const std::array<int, 4> &pixel, const std::array<double, 3> &a, const std::array<double, 3> &b)
{
	for (int i = 0; i < 3; ++i)
	{
		const double flLow = std::min(a[i], b[i]) - TOLERANCE, flHigh = std::max(a[i], b[i]) + TOLERANCE;
		if (pixel[i] < flLow || pixel[i] > flHigh)
			return false;
	}
	return true;
}

// The scene's colour with the fade's colour over it at the alpha (0 to 255).
std::array<double, 3> FadedOver(const std::array<double, 3> &scene, const std::array<int, 3> &fade, int nAlpha)
{
	std::array<double, 3> out{};
	for (int i = 0; i < 3; ++i)
		out[i] = (fade[i] * nAlpha + scene[i] * (255 - nAlpha)) / 255.0;
	return out;
}

// A colour seen through linear fog: the share kept of it, the rest fog.
std::array<double, 3> Fogged(const std::array<int, 4> &clear, const std::array<double, 3> &fog, double flKept)
{
	std::array<double, 3> out{};
	for (int i = 0; i < 3; ++i)
		out[i] = clear[i] * flKept + fog[i] * (1.0 - flKept);
	return out;
}

double KeptShare(double flStart, double flEnd, double flDepth)
{
	return std::clamp((flEnd - flDepth) / (flEnd - flStart), 0.0, 1.0);
}

// One run of the host on its own copy of the game, with its listings and pictures.
struct ViewDemoRun_t
{
	std::unique_ptr<testsupport::CRenderProbe> m_pProbe;
	testsupport::StreamsResult m_Result;
	std::string m_strAll;
	std::vector<ListedDrawFrame_t> m_Frames;

	void Start(const std::vector<std::string> &args)
	{
		m_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		EXPECT_EQ(m_pProbe->Failure(), "");
		std::vector<std::string> all = {"-width", std::to_string(WIDTH), "-height", std::to_string(HEIGHT),
										"+mat_bloom", "0"};
		all.insert(all.end(), args.begin(), args.end());
		m_Result = m_pProbe->Run(all);
		m_strAll = m_Result.m_Output + m_Result.m_Errors;
		m_Frames = ParseDrawLists(m_Result.m_Output);
	}
	ProbePicture_t Picture(const std::string &name, std::string &error) const
	{
		ProbePicture_t picture;
		m_pProbe->Picture(name, picture, error);
		return picture;
	}
};

class ViewDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pRun = std::make_unique<ViewDemoRun_t>();
		s_pRun->Start({"+map", "view_demo", "+exec", "view_demo.cfg"});
		s_pFogless = std::make_unique<ViewDemoRun_t>();
		s_pFogless->Start(
			{"+map", "view_demo", "+sv_cheats", "1", "+fog_override", "1", "+fog_enable", "0", "+exec", "view_demo.cfg"});
	}
	static void TearDownTestSuite()
	{
		s_pRun.reset();
		s_pFogless.reset();
	}

	void SetUp() override
	{
		ASSERT_EQ(Run().m_Result.m_nExitCode, 0) << Run().m_strAll;
		// The configuration lists seven frames: one still, five shaking, one faded.
		ASSERT_EQ(Run().m_Frames.size(), 7u) << Run().m_strAll;
		for (const ListedDrawFrame_t &frame : Run().m_Frames)
			ASSERT_TRUE(frame.m_bFound && MainViewOf(frame)) << Run().m_strAll;
	}

	static const ViewDemoRun_t &Run() { return *s_pRun; }
	static const ListedDrawView_t &StillView() { return *MainViewOf(Run().m_Frames.front()); }

	static std::unique_ptr<ViewDemoRun_t> s_pRun;
	static std::unique_ptr<ViewDemoRun_t> s_pFogless;
};

std::unique_ptr<ViewDemoRun_t> ViewDemoTest::s_pRun;
std::unique_ptr<ViewDemoRun_t> ViewDemoTest::s_pFogless;

// The far wall's inner face, and the panes (faces towards the player).
constexpr float PLASTER_X = 384.0f;
constexpr float FAR_PANE_X = 300.0f;
constexpr float NEAR_PANE_X = 130.0f;
constexpr float PANE_ALPHA = 0.5f;

TEST_F(ViewDemoTest, EachFrameDrawsTheCameraThenTheRefractionThenTheScreen)
{
	const std::vector<std::string> expected = {"_rt_Camera", "_rt_WaterRefraction", ""};
	for (const ListedDrawFrame_t &frame : Run().m_Frames)
		EXPECT_EQ(CollapsedTargets(frame), expected) << "frame " << frame.m_nFrame << " at tick " << frame.m_nTick;
}

TEST_F(ViewDemoTest, TheFarWallIsFoggedByTheLinearFormula)
{
	EXPECT_EQ(FogInForceOf(Run().m_Frames.front()), "linear 200 900 1 0.501961 0") << StillView().m_strLine;
	SKIP_WITHOUT_PICTURES();
	ASSERT_EQ(s_pFogless->m_Result.m_nExitCode, 0) << s_pFogless->m_strAll;
	std::string error;
	const ProbePicture_t fogged = Run().Picture("view_demo", error);
	ASSERT_EQ(error, "") << Run().m_strAll;
	const ProbePicture_t clear = s_pFogless->Picture("view_demo", error);
	ASSERT_EQ(error, "") << s_pFogless->m_strAll;
	const ListedDrawView_t &view = StillView();
	ASSERT_NEAR(view.m_flAngles[1], 0.0f, 0.01f) << view.m_strLine;
	const double flKept = KeptShare(200.0, 900.0, PLASTER_X - view.m_flOrigin[0]);
	const std::array<double, 3> orange = {255.0, 128.0, 0.0};
	// The middle of the view, and low on the wall to the left.
	const ScreenPoint_t points[] = {{WIDTH / 2, HEIGHT / 2}, ProjectToScreen(view, PLASTER_X, 150.0f, 10.0f)};
	for (const ScreenPoint_t &point : points)
	{
		const std::array<int, 4> pixel = fogged.Rgba(point.m_nX, point.m_nY);
		const std::array<double, 3> expected = Fogged(clear.Rgba(point.m_nX, point.m_nY), orange, flKept);
		EXPECT_TRUE(BetweenWithin(pixel, expected, expected))
			<< "at (" << point.m_nX << ", " << point.m_nY << "): " << PixelText(pixel) << ", without fog "
			<< PixelText(clear.Rgba(point.m_nX, point.m_nY)) << ", kept " << flKept;
		EXPECT_NE(pixel, clear.Rgba(point.m_nX, point.m_nY)) << "the fog shows";
	}
}

TEST_F(ViewDemoTest, TheFarPaneIsDrawnBeforeTheNearOneAndTheirOverlapBlendsSo)
{
	const ListedDrawView_t &view = StillView();
	int nLastFar = -1, nFirstNear = -1;
	for (size_t i = 0; i < view.m_Items.size(); ++i)
	{
		if (view.m_Items[i].m_strMaterial == "glass/tint_red")
			nLastFar = static_cast<int>(i);
		if (view.m_Items[i].m_strMaterial == "glass/tint_blue" && nFirstNear < 0)
			nFirstNear = static_cast<int>(i);
	}
	ASSERT_GE(nLastFar, 0) << "the far pane is drawn\n" << Run().m_strAll;
	ASSERT_GE(nFirstNear, 0) << "the near pane is drawn\n" << Run().m_strAll;
	EXPECT_LT(nLastFar, nFirstNear) << view.m_Items[static_cast<size_t>(nLastFar)].m_strLine << "\n"
									<< view.m_Items[static_cast<size_t>(nFirstNear)].m_strLine;
	EXPECT_EQ(view.m_Items[static_cast<size_t>(nFirstNear)].m_strMode, "alpha");

	SKIP_WITHOUT_PICTURES();
	std::string error;
	const ProbePicture_t picture = Run().Picture("view_demo", error);
	ASSERT_EQ(error, "") << Run().m_strAll;
	const ScreenRect_t farPane = RectOf(view, FAR_PANE_X, -100, 20, 80, 160);
	const ScreenRect_t nearPane = RectOf(view, NEAR_PANE_X, -20, 100, 90, 170);
	// Inside the overlap, in the near pane left of the far one, in the far
	// pane under the near one (left of the monitor), and the bare wall.
	const ScreenPoint_t both = {(farPane.m_nLeft + nearPane.m_nRight) / 2, (farPane.m_nTop + nearPane.m_nBottom) / 2};
	const ScreenPoint_t nearOnly = {(nearPane.m_nLeft + farPane.m_nLeft) / 2, (nearPane.m_nTop + farPane.m_nTop) / 2};
	const ScreenPoint_t farOnly = {farPane.m_nLeft + 8, (nearPane.m_nBottom + farPane.m_nBottom) / 2};
	ASSERT_LT(farPane.m_nLeft + 4, nearPane.m_nRight) << "the panes overlap";
	ASSERT_LT(farPane.m_nTop + 4, nearPane.m_nBottom) << "the panes overlap";
	const std::array<int, 4> wall = picture.Rgba(WIDTH / 2, HEIGHT / 2);
	const std::array<int, 4> overNear = picture.Rgba(nearOnly.m_nX, nearOnly.m_nY);
	const std::array<int, 4> overFar = picture.Rgba(farOnly.m_nX, farOnly.m_nY);
	const std::array<int, 4> overBoth = picture.Rgba(both.m_nX, both.m_nY);
	// Each pane alone is its colour c at alpha a over the wall: c a + wall (1 - a).
	// Far first, then near: c_near a + (c_far a + wall (1 - a)) (1 - a).
	std::array<double, 3> inOrder{}, reversed{};
	for (int i = 0; i < 3; ++i)
	{
		inOrder[i] = overNear[i] + (overFar[i] - wall[i]) * (1.0 - PANE_ALPHA);
		reversed[i] = overFar[i] + (overNear[i] - wall[i]) * (1.0 - PANE_ALPHA);
	}
	EXPECT_TRUE(BetweenWithin(overBoth, inOrder, inOrder))
		<< "overlap " << PixelText(overBoth) << ", far pane " << PixelText(overFar) << ", near pane "
		<< PixelText(overNear) << ", wall " << PixelText(wall) << "; near over far would be (" << inOrder[0] << ", "
		<< inOrder[1] << ", " << inOrder[2] << "), far over near (" << reversed[0] << ", " << reversed[1] << ", "
		<< reversed[2] << ")";
	EXPECT_GT(overNear[2], wall[2] + TOLERANCE) << "the blue pane adds blue to the wall";
	EXPECT_LT(overFar[2], wall[2] - TOLERANCE) << "the red pane takes blue from the wall";
	double flApart = 0.0;
	for (int i = 0; i < 3; ++i)
		flApart = std::max(flApart, std::fabs(inOrder[i] - reversed[i]));
	EXPECT_GT(flApart, 3.0 * TOLERANCE) << "the two orders give colours the picture tells apart";
}

TEST_F(ViewDemoTest, TheFadesColourLiesOverTheFrameByTheFadeFormula)
{
	const ListedDrawFrame_t &faded = Run().m_Frames.back();
	const int nFadeTick = FadeMessageTick(Run().m_strAll);
	ASSERT_GE(nFadeTick, 0) << Run().m_strAll;
	bool bFadeDrawn = false;
	for (const ListedDrawView_t &view : faded.m_Views)
		for (const ListedDrawItem_t &item : view.m_Items)
			bFadeDrawn = bFadeDrawn || (view.m_b2D && item.m_strLine.find("text \"screen fade\"") != std::string::npos);
	EXPECT_TRUE(bFadeDrawn) << "the fade is drawn over the screen at tick " << faded.m_nTick;

	SKIP_WITHOUT_PICTURES();
	std::string error;
	const ProbePicture_t still = Run().Picture("view_demo", error);
	ASSERT_EQ(error, "") << Run().m_strAll;
	const ProbePicture_t picture = Run().Picture("view_demo_fade", error);
	ASSERT_EQ(error, "") << Run().m_strAll;
	// The client sees the message within a tick of its sending.
	const int nTicks = faded.m_nTick - nFadeTick;
	const int nAlphaEarly = FadeAlphaAt((nTicks - 1) * TICK_SECONDS);
	const int nAlphaLate = FadeAlphaAt((nTicks + 1) * TICK_SECONDS);
	EXPECT_EQ(FadeAlphaAt(1.0f), 128) << "1 s into a 2 s fade-out";
	const std::array<int, 3> blue = {0, 0, 255};
	for (const ScreenPoint_t &point : {ScreenPoint_t{WIDTH / 2, HEIGHT / 2}, ScreenPoint_t{40, HEIGHT - 40}})
	{
		const std::array<int, 4> under = still.Rgba(point.m_nX, point.m_nY);
		const std::array<double, 3> scene = {static_cast<double>(under[0]), static_cast<double>(under[1]),
											 static_cast<double>(under[2])};
		const std::array<int, 4> pixel = picture.Rgba(point.m_nX, point.m_nY);
		EXPECT_TRUE(BetweenWithin(pixel, FadedOver(scene, blue, nAlphaEarly), FadedOver(scene, blue, nAlphaLate)))
			<< "at (" << point.m_nX << ", " << point.m_nY << "): " << PixelText(pixel) << " over "
			<< PixelText(under) << ", alpha " << nAlphaEarly << " to " << nAlphaLate << ", " << nTicks
			<< " ticks after the fade";
	}
}

TEST_F(ViewDemoTest, TheShakeMovesTheViewByAtMostItsAmplitude)
{
	const float flAmplitude = LoggedNumber(Run().m_strAll, "Shake", "amplitude");
	ASSERT_GT(flAmplitude, 0.0f) << Run().m_strAll;
	const ListedDrawView_t &still = StillView();
	float flLargest = 0.0f;
	for (size_t i = 1; i + 1 < Run().m_Frames.size(); ++i)
	{
		const ListedDrawView_t &view = *MainViewOf(Run().m_Frames[i]);
		for (int axis = 0; axis < 3; ++axis)
		{
			const float flOffset = std::fabs(view.m_flOrigin[axis] - still.m_flOrigin[axis]);
			EXPECT_LE(flOffset, flAmplitude + 0.01f) << view.m_strLine << "\nstill: " << still.m_strLine;
			flLargest = std::max(flLargest, flOffset);
		}
	}
	EXPECT_GT(flLargest, 0.01f) << "the view shook";
	const ListedDrawView_t &after = *MainViewOf(Run().m_Frames.back());
	for (int axis = 0; axis < 3; ++axis)
		EXPECT_NEAR(after.m_flOrigin[axis], still.m_flOrigin[axis], 0.01f)
			<< "after the shake the view is still again: " << after.m_strLine;
}

TEST_F(ViewDemoTest, GetposRunAsInputGivesTheSameGetpos)
{
	const std::string first = GetposLine(Run().m_strAll);
	ASSERT_NE(first, "") << Run().m_strAll;
	ViewDemoRun_t again;
	again.m_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
	std::ofstream(again.m_pProbe->GameDir() / "cfg" / "getpos_again.cfg") << first << "\n";
	again.m_Result = again.m_pProbe->Run({"+map", "view_demo", "+sv_cheats", "1", "+run_ticks", "50", "+exec",
										  "getpos_again.cfg", "+run_ticks", "2", "+getpos"});
	again.m_strAll = again.m_Result.m_Output + again.m_Result.m_Errors;
	ASSERT_EQ(again.m_Result.m_nExitCode, 0) << again.m_strAll;
	const std::string second = GetposLine(again.m_strAll);
	ASSERT_NE(second, "") << again.m_strAll;
	const std::vector<float> before = NumbersOf(first), after = NumbersOf(second);
	ASSERT_EQ(before.size(), 6u) << first;
	ASSERT_EQ(after.size(), 6u) << second;
	for (size_t i = 0; i < 6; ++i)
		EXPECT_NEAR(after[i], before[i], 0.05f) << first << "\n" << second;
}

// light_demo with its fader fired at the start, 100 ticks on (fogged from 100
// to 2000 in (128, 128, 160), faded to red), beside the same run without the
// fade and one without the fade or the fog.
class LightDemoViewTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pRun = std::make_unique<ViewDemoRun_t>();
		s_pRun->Start({"+map", "light_demo", "+sv_cheats", "1", "+ent_fire", "fader", "Fade", "-ticks", "100",
					   "+screenshot", "light", "+draw_list", "+usermsg_log"});
		s_pFogged = std::make_unique<ViewDemoRun_t>();
		s_pFogged->Start({"+map", "light_demo", "-ticks", "100", "+screenshot", "light", "+draw_list"});
		s_pPlain = std::make_unique<ViewDemoRun_t>();
		s_pPlain->Start({"+map", "light_demo", "+sv_cheats", "1", "+fog_override", "1", "+fog_enable", "0", "-ticks",
						 "100", "+screenshot", "light", "+draw_list"});
	}
	static void TearDownTestSuite()
	{
		s_pRun.reset();
		s_pFogged.reset();
		s_pPlain.reset();
	}
	void SetUp() override
	{
		for (const ViewDemoRun_t *pRun : {s_pRun.get(), s_pFogged.get(), s_pPlain.get()})
		{
			ASSERT_EQ(pRun->m_Result.m_nExitCode, 0) << pRun->m_strAll;
			ASSERT_EQ(pRun->m_Frames.size(), 1u) << pRun->m_strAll;
			ASSERT_NE(MainViewOf(pRun->m_Frames.back()), nullptr) << pRun->m_strAll;
		}
	}

	static const ListedDrawView_t &View() { return *MainViewOf(s_pRun->m_Frames.back()); }
	// How far ahead the floor (z = 0) lies at a row of the picture.
	static double FloorDepthAt(int y)
	{
		const double flFocal = 0.5 * WIDTH / std::tan(View().m_flFov * 0.5 * 3.14159265 / 180.0);
		return View().m_flOrigin[2] * flFocal / (y + 0.5 - 0.5 * HEIGHT);
	}
	static ProbePicture_t PictureOf(const ViewDemoRun_t &run)
	{
		std::string error;
		ProbePicture_t picture = run.Picture("light", error);
		EXPECT_EQ(error, "") << run.m_strAll;
		return picture;
	}

	static std::unique_ptr<ViewDemoRun_t> s_pRun;
	static std::unique_ptr<ViewDemoRun_t> s_pFogged;
	static std::unique_ptr<ViewDemoRun_t> s_pPlain;
};

std::unique_ptr<ViewDemoRun_t> LightDemoViewTest::s_pRun;
std::unique_ptr<ViewDemoRun_t> LightDemoViewTest::s_pFogged;
std::unique_ptr<ViewDemoRun_t> LightDemoViewTest::s_pPlain;

// Floor pixels at the picture's sides (clear of the spotlight's beam in the
// middle), far and near.
const ScreenPoint_t s_LightDemoFloor[] = {{20, 280}, {620, 284}, {20, 330}, {620, 400}};

TEST_F(LightDemoViewTest, TheWorldFogComesFromTheLocalData)
{
	EXPECT_EQ(FogInForceOf(s_pRun->m_Frames.back()), "linear 100 2000 0.501961 0.501961 0.627451") << View().m_strLine;
}

TEST_F(LightDemoViewTest, TheFloorIsFoggedByTheLinearFormula)
{
	SKIP_WITHOUT_PICTURES();
	ASSERT_NEAR(View().m_flAngles[0], 0.0f, 0.01f) << View().m_strLine;
	ASSERT_NEAR(View().m_flAngles[1], 0.0f, 0.01f) << View().m_strLine;
	const ProbePicture_t fogged = PictureOf(*s_pFogged), plain = PictureOf(*s_pPlain);
	const std::array<double, 3> fogColour = {128.0, 128.0, 160.0};
	for (const ScreenPoint_t &point : s_LightDemoFloor)
	{
		const double flDepth = FloorDepthAt(point.m_nY);
		const std::array<double, 3> expected =
			Fogged(plain.Rgba(point.m_nX, point.m_nY), fogColour, KeptShare(100.0, 2000.0, flDepth));
		const std::array<int, 4> pixel = fogged.Rgba(point.m_nX, point.m_nY);
		EXPECT_TRUE(BetweenWithin(pixel, expected, expected))
			<< "at (" << point.m_nX << ", " << point.m_nY << "), " << flDepth << " ahead: " << PixelText(pixel)
			<< ", without fog " << PixelText(plain.Rgba(point.m_nX, point.m_nY));
	}
	// The farthest floor pixel shows the fog plainly.
	const ScreenPoint_t far = s_LightDemoFloor[0];
	EXPECT_NE(fogged.Rgba(far.m_nX, far.m_nY), plain.Rgba(far.m_nX, far.m_nY));
}

TEST_F(LightDemoViewTest, TheRedFadeLiesOverTheFrameByTheFadeFormulaAtTheLastTick)
{
	SKIP_WITHOUT_PICTURES();
	const ProbePicture_t picture = PictureOf(*s_pRun), unfaded = PictureOf(*s_pFogged);
	const int nFadeTick = FadeMessageTick(s_pRun->m_strAll);
	ASSERT_GE(nFadeTick, 0) << s_pRun->m_strAll;
	const int nTicks = s_pRun->m_Frames.back().m_nTick - nFadeTick;
	const int nAlphaEarly = FadeAlphaAt((nTicks - 1) * TICK_SECONDS);
	const int nAlphaLate = FadeAlphaAt((nTicks + 1) * TICK_SECONDS);
	const std::array<int, 3> red = {255, 0, 0};
	for (const ScreenPoint_t &point :
		 {s_LightDemoFloor[0], s_LightDemoFloor[3], ScreenPoint_t{WIDTH / 2, 40}, ScreenPoint_t{WIDTH / 2, HEIGHT / 2}})
	{
		const std::array<int, 4> under = unfaded.Rgba(point.m_nX, point.m_nY);
		const std::array<double, 3> scene = {static_cast<double>(under[0]), static_cast<double>(under[1]),
											 static_cast<double>(under[2])};
		const std::array<int, 4> pixel = picture.Rgba(point.m_nX, point.m_nY);
		EXPECT_TRUE(BetweenWithin(pixel, FadedOver(scene, red, nAlphaEarly), FadedOver(scene, red, nAlphaLate)))
			<< "at (" << point.m_nX << ", " << point.m_nY << "): " << PixelText(pixel) << " over " << PixelText(under)
			<< ", alpha " << nAlphaEarly << " to " << nAlphaLate << ", " << nTicks << " ticks after the fade";
	}
}
} // namespace viewdemotest
