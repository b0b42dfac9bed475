// Weather and ambience end to end through the host, in one run of the weather
// sample's command line (game/maps/weather_demo.map run by
// game/cfg/weather_demo.cfg), with the frame listed every 15 ticks
// ("draw_list_every 15") and the server classes the client lacks listed
// ("developer 1"). The level loads and runs without a complaint; the client
// has the classes of the rain, the wind, the dust, the embers, the screen
// overlay, the dissolve and the testers; the rain's streaks lie inside its
// volume; the dust motes stay by their brush; the embers come ten a second
// and live their 3 s; the overlay shows its first material for its 2 s, then
// its second for good; the victim darkens over a second from its kill (127
// half a second in) and is gone 2 s after it; the testers draw their lines to
// the walls, their boxes where the traces stop and where one leaves the wall
// it stands in; and the twenty hairballs the configuration makes draw their
// hundred strands each. Two more runs of the level with a small rain radius
// show that no drop falls under the shelter's roof while drops fall in the
// open beside it.
#include "support/processstreams.h"
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace weatherdemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;
using Point_t = std::array<double, 3>;

constexpr double WEATHER_TICK = 0.015;
constexpr int WEATHER_LIST_EVERY = 15;
// The configuration's ticks: two before the hairballs, 298 after them.
constexpr int WEATHER_LAST_TICK = 300;
// The ember volume of the level, its rate, the life of an ember, how far one
// rises in it (10 units a second) and how far it may stray sideways (launched
// with a spread of a unit a second, its heading wandering a little each step).
constexpr Point_t EMBERS_MINS = {512.0, 128.0, 16.0};
constexpr Point_t EMBERS_MAXS = {640.0, 256.0, 144.0};
constexpr double EMBERS_RATE = 10.0;
constexpr double EMBER_LIFETIME = 3.0;
constexpr double EMBER_RISE = 10.0 * EMBER_LIFETIME + 8.0;
constexpr double EMBER_DRIFT = 12.0;
// The client's clock runs a frame or two from the listing's tick, and an
// emission timer may carry one ember over.
constexpr double EMBER_COUNT_SLACK = 3.0;
// The overlay's entries: the first shown for 2 s, the second for good.
constexpr const char *OVERLAY_FIRST = "effects/vantira_inverted";
constexpr const char *OVERLAY_SECOND = "effects/vantira_emboss";
constexpr double OVERLAY_FIRST_SECONDS = 2.0;
// The configuration makes the hairballs at tick 2: twenty, a hundred strands each.
constexpr int HAIRBALL_TICK = 2;
constexpr int HAIRBALL_STRANDS = 20 * 100;
// The rain's volume. A drop starts inside it and is carried sideways at up
// to 130 units a second ("r_RainSideVel") while it falls from the top to the
// floor at 600 ("r_rainspeed"); its streak is a few units wide, and its tail
// reaches a fall's 0.1 s (60 units) behind it, under the floor at the end.
constexpr Point_t RAIN_MINS = {-1008.0, -1008.0, 0.0};
constexpr Point_t RAIN_MAXS = {1008.0, 0.0, 512.0};
constexpr double RAIN_SIDE_REACH = 130.0 * 512.0 / 600.0 + 8.0;
constexpr double RAIN_TOP_REACH = 8.0;
constexpr double RAIN_TAIL_REACH = 64.0;
// The shelter's roof, and a spot in the open rain beside it.
constexpr Point_t ROOF_MINS = {128.0, -384.0, 160.0};
constexpr Point_t ROOF_MAXS = {384.0, -128.0, 176.0};
constexpr Point_t OPEN_RAIN_SPOT = {256.0, -640.0, 1.0};
// The dust brush. Its motes live at most 3 s, carried by the wind's strongest
// gust (15 units a second) and their own speed (at most 4), and are drawn up
// to half their largest size (150) a ten-thousandth per unit of the distance
// (at most 1100 units) beyond where they are.
constexpr Point_t DUST_MINS = {128.0, 128.0, 16.0};
constexpr Point_t DUST_MAXS = {384.0, 384.0, 144.0};
constexpr double DUST_REACH = (15.0 + 4.0) * 3.0 + 150.0 * 0.0001 * 1100.0;
// The testers: the one in the open rain and where the right wall stops its
// trace; the one inside the left wall, where its trace leaves the wall (its
// origin) and where the right wall stops it. Their angles come over the
// network a little off (a few hundredths of a degree), which moves the far
// end of the 2,000-unit trace by about a unit.
constexpr Point_t OPEN_TESTER = {256.0, -200.0, 32.0};
constexpr Point_t OPEN_TESTER_HIT = {256.0, -1008.0, 32.0};
constexpr Point_t WALLED_TESTER = {-64.0, 1016.0, 64.0};
constexpr Point_t WALLED_TESTER_HIT = {-64.0, -1008.0, 64.0};
constexpr double TESTER_END_SLACK = 2.0;
constexpr const char *TESTER_MATERIAL = "shadertest/wireframevertexcolor";
// The half side of a tester's boxes.
constexpr double TESTER_BOX_HALF = 5.0;
// The victim, how near its model's boxes stand round it across the floor,
// and its dissolve: the level kills it about 1 s in; its body darkens over a
// second from the kill and the server removes it 2 s after the kill. The
// client's clock runs a frame or two from the listing's tick.
constexpr Point_t VICTIM = {0.0, 256.0, 0.0};
constexpr double VICTIM_REACH = 48.0;
constexpr double DISSOLVE_EARLIEST_START = 0.9;
constexpr double DISSOLVE_LATEST_START = 1.5;
constexpr double DISSOLVE_DARKEN_SECONDS = 1.0;
constexpr double DISSOLVE_REMOVED_AFTER = 2.0;
constexpr double DISSOLVE_CLOCK_SLACK = 3 * WEATHER_TICK;
// A rain batch's listing appears once the first drops have fallen a while.
constexpr double RAIN_SETTLED_TIME = 0.5;

std::string Lowered(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(),
				   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return text;
}

// Every listing of the output, in order, each tick once (a frame listed both
// by the periodic listing and by the configuration counts once).
std::vector<ListedDrawFrame_t> WeatherFrames(const std::string &output)
{
	std::vector<ListedDrawFrame_t> frames;
	for (size_t at = output.find("draw_list: frame "); at != std::string::npos;
		 at = output.find("draw_list: frame ", at + 1))
	{
		const size_t next = output.find("draw_list: frame ", at + 1);
		ListedDrawFrame_t frame =
			testsupport::ParseDrawList(output.substr(at, next == std::string::npos ? next : next - at));
		if (!frame.m_bFound || frame.Views3D().empty())
			continue;
		if (!frames.empty() && frames.back().m_nTick >= frame.m_nTick)
			continue;
		frames.push_back(std::move(frame));
	}
	return frames;
}

// The player's view: the frame's first 3-D view on the screen.
const ListedDrawView_t &MainView(const ListedDrawFrame_t &frame)
{
	for (const ListedDrawView_t *pView : frame.Views3D())
		if (pView->m_strTarget.empty())
			return *pView;
	return *frame.Views3D().front();
}

// The particle quads of the material the player's view drew, and their bounds.
struct WeatherQuads_t
{
	int m_nQuads = 0;
	Point_t m_Mins = {1e9, 1e9, 1e9};
	Point_t m_Maxs = {-1e9, -1e9, -1e9};
};

WeatherQuads_t ParticleQuadsOf(const ListedDrawFrame_t &frame, const std::string &material)
{
	WeatherQuads_t quads;
	for (const ListedDrawItem_t &item : MainView(frame).m_Items)
	{
		if (item.m_strScope != "CParticleEffectBinding::DrawModel" || item.m_strKind != "mesh" ||
			item.m_strMaterial != material)
			continue;
		quads.m_nQuads += item.m_nVertices / 6;
		for (int axis = 0; axis < 3; ++axis)
		{
			quads.m_Mins[axis] = std::min<double>(quads.m_Mins[axis], item.m_flMins[axis]);
			quads.m_Maxs[axis] = std::max<double>(quads.m_Maxs[axis], item.m_flMaxs[axis]);
		}
	}
	return quads;
}

// The materials of the screen overlay's passes in the frame, in lower case.
std::vector<std::string> OverlayPassesOf(const ListedDrawFrame_t &frame)
{
	std::vector<std::string> passes;
	for (const ListedDrawView_t &view : frame.m_Views)
		for (const ListedDrawItem_t &item : view.m_Items)
			if (item.m_strKind == "screen_pass" && item.m_strScope == "CViewRender::PerformScreenOverlay()")
				passes.push_back(Lowered(item.m_strMaterial));
	return passes;
}

// The meshes of the material the player's view drew with vertices.
std::vector<const ListedDrawItem_t *> MeshesOf(const ListedDrawFrame_t &frame, const std::string &material)
{
	std::vector<const ListedDrawItem_t *> meshes;
	for (const ListedDrawItem_t &item : MainView(frame).m_Items)
		if (item.m_strKind == "mesh" && item.m_strMaterial == material && item.m_nVertices > 0)
			meshes.push_back(&item);
	return meshes;
}

// Whether the item lies within the box widened by the reach on every side.
bool WithinBox(const ListedDrawItem_t &item, const Point_t &mins, const Point_t &maxs, double flReach)
{
	for (int axis = 0; axis < 3; ++axis)
		if (item.m_flMins[axis] < mins[axis] - flReach || item.m_flMaxs[axis] > maxs[axis] + flReach)
			return false;
	return true;
}

// Whether the item reaches from the one point to the other, within the slack.
bool JoinsPoints(const ListedDrawItem_t &item, const Point_t &from, const Point_t &to, double flSlack)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		const double flLow = std::min(from[axis], to[axis]);
		const double flHigh = std::max(from[axis], to[axis]);
		if (std::fabs(item.m_flMins[axis] - flLow) > flSlack || std::fabs(item.m_flMaxs[axis] - flHigh) > flSlack)
			return false;
	}
	return true;
}

// The faces of a tester's box round the point: outlines whose bounds lie on
// the cube of the box's side round it.
int TesterBoxFacesRound(const std::vector<const ListedDrawItem_t *> &items, const Point_t &point)
{
	int nFaces = 0;
	for (const ListedDrawItem_t *pItem : items)
		nFaces += pItem->m_nVertices >= 4 && WithinBox(*pItem, point, point, TESTER_BOX_HALF + TESTER_END_SLACK);
	return nFaces;
}

// The colour modulation of the victim's model in the frame (its red), or -1
// when the frame does not draw it.
double VictimModulation(const ListedDrawFrame_t &frame)
{
	for (const ListedDrawItem_t &item : MainView(frame).m_Items)
	{
		if (item.m_strKind != "studio_model" ||
			std::hypot((item.m_flMins[0] + item.m_flMaxs[0]) / 2 - VICTIM[0],
					   (item.m_flMins[1] + item.m_flMaxs[1]) / 2 - VICTIM[1]) > VICTIM_REACH)
			continue;
		const size_t at = item.m_strLine.find(" modulation ");
		return at == std::string::npos ? -1.0 : std::stod(item.m_strLine.substr(at + 12));
	}
	return -1.0;
}

// The strips of "cable/cable" the player's view drew.
int CableStripsOf(const ListedDrawFrame_t &frame)
{
	int nStrips = 0;
	for (const ListedDrawItem_t &item : MainView(frame).m_Items)
		nStrips += item.m_strKind == "mesh" && item.m_strMaterial == "cable/cable" && item.m_nVertices > 0;
	return nStrips;
}

class WeatherDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		// The sample's own command line (the probe names the game directory),
		// with a listing every 15 ticks and the classes the client lacks.
		s_Result = s_pProbe->Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+developer", "1",
								  "+draw_list_every", std::to_string(WEATHER_LIST_EVERY), "+map", "weather_demo",
								  "+exec", "weather_demo.cfg"});
		s_strAll = s_Result.m_Output + s_Result.m_Errors;
		s_Frames = WeatherFrames(s_Result.m_Output);
	}
	static void TearDownTestSuite() { s_pProbe.reset(); }

	void SetUp() override
	{
		ASSERT_EQ(s_pProbe->Failure(), "");
		ASSERT_EQ(s_Result.m_nExitCode, 0) << s_strAll;
		ASSERT_FALSE(s_Frames.empty()) << s_strAll;
	}

	static std::unique_ptr<testsupport::CRenderProbe> s_pProbe;
	static testsupport::StreamsResult s_Result;
	static std::string s_strAll;
	static std::vector<ListedDrawFrame_t> s_Frames;
};

std::unique_ptr<testsupport::CRenderProbe> WeatherDemoTest::s_pProbe;
testsupport::StreamsResult WeatherDemoTest::s_Result;
std::string WeatherDemoTest::s_strAll;
std::vector<ListedDrawFrame_t> WeatherDemoTest::s_Frames;

TEST_F(WeatherDemoTest, RunsCleanly)
{
	EXPECT_NE(s_Result.m_Output.find("Level weather_demo started"), std::string::npos) << s_strAll;
	for (const char *pszComplaint : {"unknown entity class", "Unknown command", "not found", "maps/weather_demo.map:",
									 "cfg/weather_demo.cfg", "couldn't find overlay", "has no overlays", "refused"})
		EXPECT_EQ(s_strAll.find(pszComplaint), std::string::npos) << pszComplaint << "\n" << s_strAll;
	// The configuration's two pictures (where OpenGL can draw them) and
	// listings, the last at its last tick.
	const bool bPictures = s_strAll.find("no OpenGL context") == std::string::npos;
	for (const char *pszPicture : {"weather_dissolve", "weather"})
		EXPECT_EQ(s_Result.m_Output.find(std::string("screenshots/") + pszPicture + ".png") != std::string::npos,
				  bPictures)
			<< pszPicture << "\n" << s_Result.m_Output;
	EXPECT_EQ(s_Frames.back().m_nTick, WEATHER_LAST_TICK + 1) << s_Result.m_Output;
	EXPECT_GE(s_Frames.size(), static_cast<size_t>(WEATHER_LAST_TICK / WEATHER_LIST_EVERY));
}

TEST_F(WeatherDemoTest, TheClientHasTheWeatherClasses)
{
	// "developer 1" lists the server classes the client has no class for.
	ASSERT_NE(s_Result.m_Output.find("net: no client class for server class "), std::string::npos)
		<< s_Result.m_Output;
	for (const char *pszClass : {"CPrecipitation", "CEnvWind", "CFunc_Dust", "CEmbers", "CEnvScreenOverlay",
								 "CEntityDissolve", "CTestTraceline"})
		EXPECT_EQ(s_Result.m_Output.find(std::string("net: no client class for server class ") + pszClass + "\n"),
				  std::string::npos)
			<< pszClass;
}

// Each frame draws the rain in one batch of streaks, two triangles each, that
// lies inside the rain's volume but for the drops' drift: over the right half
// of the yard alone.
TEST_F(WeatherDemoTest, TheRainsStreaksLieInsideItsVolume)
{
	int nJudged = 0;
	for (const ListedDrawFrame_t &frame : s_Frames)
	{
		if (frame.m_nTick * WEATHER_TICK < RAIN_SETTLED_TIME)
			continue;
		++nJudged;
		const std::vector<const ListedDrawItem_t *> rain = MeshesOf(frame, "particle/rain");
		ASSERT_EQ(rain.size(), 1u) << "tick " << frame.m_nTick;
		const ListedDrawItem_t &streaks = *rain[0];
		EXPECT_EQ(streaks.m_nVertices % 6, 0) << streaks.m_strLine;
		for (int axis = 0; axis < 2; ++axis)
		{
			EXPECT_GE(streaks.m_flMins[axis], RAIN_MINS[axis] - RAIN_SIDE_REACH) << streaks.m_strLine;
			EXPECT_LE(streaks.m_flMaxs[axis], RAIN_MAXS[axis] + RAIN_SIDE_REACH) << streaks.m_strLine;
		}
		EXPECT_GE(streaks.m_flMins[2], RAIN_MINS[2] - RAIN_TAIL_REACH) << streaks.m_strLine;
		EXPECT_LE(streaks.m_flMaxs[2], RAIN_MAXS[2] + RAIN_TOP_REACH) << streaks.m_strLine;
	}
	EXPECT_GE(nJudged, 15);
}

// From the first second on the motes are drawn, all of them by their brush:
// none reaches the rain's half of the yard.
TEST_F(WeatherDemoTest, TheDustMotesStayByTheirBrush)
{
	int nJudged = 0;
	for (const ListedDrawFrame_t &frame : s_Frames)
	{
		if (frame.m_nTick * WEATHER_TICK < 1.0)
			continue;
		++nJudged;
		const std::vector<const ListedDrawItem_t *> motes = MeshesOf(frame, "particle/sparkles");
		ASSERT_FALSE(motes.empty()) << "tick " << frame.m_nTick;
		for (const ListedDrawItem_t *pMotes : motes)
		{
			EXPECT_TRUE(WithinBox(*pMotes, DUST_MINS, DUST_MAXS, DUST_REACH)) << pMotes->m_strLine;
			EXPECT_GT(pMotes->m_flMins[1], 0.0) << pMotes->m_strLine;
		}
	}
	EXPECT_GE(nJudged, 10);
}

// The testers draw in the last frame: each its line from its origin to where
// the right wall stops its trace, a box there, and a box round the origin of
// the one whose trace leaves the wall it stands in; none round the other's.
TEST_F(WeatherDemoTest, TheTestersDrawTheirLinesAndBoxes)
{
	const std::vector<const ListedDrawItem_t *> items = MeshesOf(s_Frames.back(), TESTER_MATERIAL);
	std::vector<const ListedDrawItem_t *> segments;
	for (const ListedDrawItem_t *pItem : items)
		if (pItem->m_nVertices == 2)
			segments.push_back(pItem);
	ASSERT_EQ(segments.size(), 2u) << s_Result.m_Output;
	int nOpenLines = 0;
	int nWalledLines = 0;
	for (const ListedDrawItem_t *pSegment : segments)
	{
		nOpenLines += JoinsPoints(*pSegment, OPEN_TESTER, OPEN_TESTER_HIT, TESTER_END_SLACK);
		nWalledLines += JoinsPoints(*pSegment, WALLED_TESTER, WALLED_TESTER_HIT, TESTER_END_SLACK);
	}
	EXPECT_EQ(nOpenLines, 1);
	EXPECT_EQ(nWalledLines, 1);
	EXPECT_EQ(TesterBoxFacesRound(items, OPEN_TESTER_HIT), 6);
	EXPECT_EQ(TesterBoxFacesRound(items, WALLED_TESTER_HIT), 6);
	EXPECT_EQ(TesterBoxFacesRound(items, WALLED_TESTER), 6);
	EXPECT_EQ(TesterBoxFacesRound(items, OPEN_TESTER), 0);
	EXPECT_EQ(items.size(), segments.size() + 18u);
}

// Ten embers a second from the start, each living 3 s: the count rises by ten
// a second to thirty and stays there, all of them in their volume or above it.
TEST_F(WeatherDemoTest, EmbersComeTenASecondAndLiveTheirLifetime)
{
	int nJudged = 0;
	for (const ListedDrawFrame_t &frame : s_Frames)
	{
		const double flTime = frame.m_nTick * WEATHER_TICK;
		const WeatherQuads_t embers = ParticleQuadsOf(frame, "particle/fire");
		EXPECT_NEAR(embers.m_nQuads, EMBERS_RATE * std::min(flTime, EMBER_LIFETIME), EMBER_COUNT_SLACK)
			<< "tick " << frame.m_nTick;
		if (embers.m_nQuads == 0)
			continue;
		++nJudged;
		for (int axis = 0; axis < 3; ++axis)
		{
			const double flBelow = axis == 2 ? 1.0 : EMBER_DRIFT;
			const double flAbove = axis == 2 ? EMBER_RISE : EMBER_DRIFT;
			EXPECT_GE(embers.m_Mins[axis], EMBERS_MINS[axis] - flBelow)
				<< "axis " << axis << ", tick " << frame.m_nTick;
			EXPECT_LE(embers.m_Maxs[axis], EMBERS_MAXS[axis] + flAbove)
				<< "axis " << axis << ", tick " << frame.m_nTick;
		}
	}
	EXPECT_GE(nJudged, 15);
}

// The logic_auto starts the overlay at once: the first listings draw the first
// material, which gives way to the second 2 s later; the second then stays.
TEST_F(WeatherDemoTest, TheOverlaySwitchesMaterialAfterTwoSecondsAndStays)
{
	const ListedDrawFrame_t *pFirstShown = nullptr;
	for (const ListedDrawFrame_t &frame : s_Frames)
		if (!pFirstShown && !OverlayPassesOf(frame).empty())
			pFirstShown = &frame;
	ASSERT_NE(pFirstShown, nullptr) << s_Result.m_Output;
	EXPECT_LE(pFirstShown->m_nTick, 2 * WEATHER_LIST_EVERY);
	int nFirst = 0;
	int nSecond = 0;
	for (const ListedDrawFrame_t &frame : s_Frames)
	{
		if (frame.m_nTick < pFirstShown->m_nTick)
			continue;
		// The overlay started after the listing before the first that shows it.
		const double flShownAtLeast = (frame.m_nTick - pFirstShown->m_nTick) * WEATHER_TICK;
		const double flShownAtMost = flShownAtLeast + WEATHER_LIST_EVERY * WEATHER_TICK;
		const std::vector<std::string> passes = OverlayPassesOf(frame);
		ASSERT_EQ(passes.size(), 1u) << "tick " << frame.m_nTick;
		if (flShownAtMost < OVERLAY_FIRST_SECONDS)
		{
			EXPECT_EQ(passes[0], OVERLAY_FIRST) << "tick " << frame.m_nTick;
			++nFirst;
		}
		else if (flShownAtLeast > OVERLAY_FIRST_SECONDS + 2 * WEATHER_TICK)
		{
			EXPECT_EQ(passes[0], OVERLAY_SECOND) << "tick " << frame.m_nTick;
			++nSecond;
		}
	}
	EXPECT_GE(nFirst, 6);
	EXPECT_GE(nSecond, 8);
}

// The victim is drawn in full colour until its kill about 1 s in; from then
// its colour falls by the time since the kill over a second, so that it is
// 127 half a second in, and black after; 2 s after the kill it is gone. The
// kill's time comes from the first darkened frame.
TEST_F(WeatherDemoTest, TheVictimDarkensOverASecondFromItsKillAndIsGoneAfterTwo)
{
	const ListedDrawFrame_t *pFirstDark = nullptr;
	for (const ListedDrawFrame_t &frame : s_Frames)
		if (!pFirstDark && VictimModulation(frame) >= 0.0 && VictimModulation(frame) < 1.0)
			pFirstDark = &frame;
	ASSERT_NE(pFirstDark, nullptr) << s_Result.m_Output;
	const double flKill =
		pFirstDark->m_nTick * WEATHER_TICK - (1.0 - VictimModulation(*pFirstDark)) * DISSOLVE_DARKEN_SECONDS;
	EXPECT_GE(flKill, DISSOLVE_EARLIEST_START);
	EXPECT_LE(flKill, DISSOLVE_LATEST_START);
	int nDarkening = 0;
	double flNearestHalf = 1.0;
	double flAtHalf = -1.0;
	for (const ListedDrawFrame_t &frame : s_Frames)
	{
		const double flSince = frame.m_nTick * WEATHER_TICK - flKill;
		const double flModulation = VictimModulation(frame);
		if (flSince < -DISSOLVE_CLOCK_SLACK)
			EXPECT_EQ(flModulation, 1.0) << "tick " << frame.m_nTick;
		else if (flSince < DISSOLVE_REMOVED_AFTER - DISSOLVE_CLOCK_SLACK)
		{
			ASSERT_GE(flModulation, 0.0) << "drawn at tick " << frame.m_nTick;
			const double flExpected = std::clamp(1.0 - flSince / DISSOLVE_DARKEN_SECONDS, 0.0, 1.0);
			EXPECT_NEAR(flModulation, flExpected, DISSOLVE_CLOCK_SLACK / DISSOLVE_DARKEN_SECONDS)
				<< "tick " << frame.m_nTick;
			nDarkening += flSince > 0.0 && flSince < DISSOLVE_DARKEN_SECONDS;
			if (std::fabs(flSince - 0.5) < flNearestHalf)
			{
				flNearestHalf = std::fabs(flSince - 0.5);
				flAtHalf = flModulation + (flSince - 0.5) / DISSOLVE_DARKEN_SECONDS;
			}
		}
		else if (flSince > DISSOLVE_REMOVED_AFTER + DISSOLVE_CLOCK_SLACK)
		{
			EXPECT_LT(flModulation, 0.0) << "still drawn at tick " << frame.m_nTick;
		}
	}
	EXPECT_GE(nDarkening, 4);
	// The nearest frame to half a second in, carried along the fall to it.
	EXPECT_NEAR(flAtHalf * 255.0, 127.0, 5.0);
}

// The first listing after "CreateHairball" draws all twenty creatures.
TEST_F(WeatherDemoTest, TwentyHairballsDrawTheirStrands)
{
	const ListedDrawFrame_t *pFirstAfter = nullptr;
	for (const ListedDrawFrame_t &frame : s_Frames)
	{
		if (frame.m_nTick <= HAIRBALL_TICK)
			EXPECT_EQ(CableStripsOf(frame), 0) << "tick " << frame.m_nTick;
		else if (!pFirstAfter)
			pFirstAfter = &frame;
	}
	ASSERT_NE(pFirstAfter, nullptr);
	EXPECT_EQ(CableStripsOf(*pFirstAfter), HAIRBALL_STRANDS) << "tick " << pFirstAfter->m_nTick;
}

// The level with rain drops made only within 64 units of the player (and ten
// times as many), played by a script that puts the player under the middle
// of the shelter's roof or in the open rain beside it: under the roof no drop
// falls, so no streak is drawn; in the open they are.
class WeatherShelterTest : public ::testing::Test
{
protected:
	static std::vector<const ListedDrawItem_t *> RainSeenFrom(const Point_t &spot, ListedDrawFrame_t &frame,
															  std::string &output)
	{
		testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
		EXPECT_EQ(probe.Failure(), "");
		std::ofstream(probe.GameDir() / "input" / "weather_spot.txt")
			<< "cmd setpos " << spot[0] << " " << spot[1] << " " << spot[2] << "\n70\n";
		const testsupport::StreamsResult result =
			probe.Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+sv_cheats", "1", "+r_RainRadius",
					   "128", "+r_raindensity", "0.01", "+map", "weather_demo", "+input_play", "weather_spot",
					   "+player_state", "1", "+draw_list", "+quit"});
		output = result.m_Output + result.m_Errors;
		EXPECT_EQ(result.m_nExitCode, 0) << output;
		frame = testsupport::ParseDrawList(result.m_Output);
		EXPECT_TRUE(frame.m_bFound && !frame.Views3D().empty()) << output;
		if (!frame.m_bFound || frame.Views3D().empty())
			return {};
		return MeshesOf(frame, "particle/rain");
	}

	static std::string StandsAt(const Point_t &spot)
	{
		return "player_state 1: origin (" + std::to_string(static_cast<int>(spot[0])) + " " +
			   std::to_string(static_cast<int>(spot[1])) + " ";
	}
};

TEST_F(WeatherShelterTest, NoDropFallsUnderTheRoofWhileTheOpenBesideItGetsRain)
{
	const Point_t underRoof = {(ROOF_MINS[0] + ROOF_MAXS[0]) / 2, (ROOF_MINS[1] + ROOF_MAXS[1]) / 2, 1.0};
	ListedDrawFrame_t frame;
	std::string output;
	const std::vector<const ListedDrawItem_t *> sheltered = RainSeenFrom(underRoof, frame, output);
	ASSERT_NE(output.find(StandsAt(underRoof)), std::string::npos) << output;
	EXPECT_TRUE(sheltered.empty()) << output;

	const std::vector<const ListedDrawItem_t *> open = RainSeenFrom(OPEN_RAIN_SPOT, frame, output);
	ASSERT_NE(output.find(StandsAt(OPEN_RAIN_SPOT)), std::string::npos) << output;
	ASSERT_EQ(open.size(), 1u) << output;
	EXPECT_GT(open[0]->m_nVertices, 0);
}
} // namespace weatherdemotest
