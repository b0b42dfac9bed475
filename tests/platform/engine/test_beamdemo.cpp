// Beams, sprites and glows end to end through the host, on the beam sample
// level (game/maps/beam_demo.map on a 640 x 480 screen, the beam manager's
// pool log on): the run is clean; the red env_beam's pixels lie along the
// projected segment between its two targets, and the green laser's along its
// own; the red beam is drawn every frame while the pool holds no record for
// it; the tesla's arcs take pool records at its burst and give them back once
// their life is over; the glow sprite is not drawn while the cover hides it
// and grows brighter once the cover has risen (the host measures occlusion
// queries only by drawing pictures and answers "visible" until then, so the
// run that shows it takes one every 10 ticks); the sprite trail's strip holds
// at most its 64 points and the head. Then emitter_demo's tesla burst, seen by
// a player turned towards it, and light_demo's spotlight end, whose light
// stays 5 units above it and which the spotlight's cone reaches.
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

namespace beamdemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;
using testsupport::ProbePicture_t;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr double TICK_SECONDS = 0.015;
constexpr double PI = 3.14159265358979;

// What the level holds (see its header).
constexpr std::array<float, 3> BEAM_START = {150.0f, 80.0f, 140.0f};
constexpr std::array<float, 3> BEAM_END = {150.0f, -80.0f, 140.0f};
constexpr float BEAM_WIDTH = 4.0f;
constexpr std::array<float, 3> LASER_START = {100.0f, -160.0f, 30.0f};
constexpr std::array<float, 3> LASER_TARGET = {100.0f, 160.0f, 30.0f};
constexpr std::array<float, 3> GLOW_ORIGIN = {250.0f, -140.0f, 70.0f};
constexpr double TESLA_BURST_SECONDS = 0.5;
constexpr double TESLA_ARC_LIFE = 0.3;
constexpr int TESLA_ARCS = 4;
// The spinner's axis and how far the trail rides from it.
constexpr std::array<float, 3> SPINNER_AXIS = {200.0f, 60.0f, 8.0f};
constexpr float TRAIL_RADIUS = 76.0f;
constexpr int TRAIL_POINTS = 64;
// The cover opens 2 s in and has left the glow's line of sight 0.4 s later,
// before the picture of tick 160 lets the queries see the glow.
constexpr int COVERED_TICK = 120;
constexpr int UNCOVERED_FROM_TICK = 160;
constexpr int PICTURE_EVERY_TICKS = 10;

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

const ListedDrawView_t *MainViewOf(const ListedDrawFrame_t &frame)
{
	const std::vector<const ListedDrawView_t *> views = frame.Views3D();
	return views.empty() ? nullptr : views.front();
}

// The meshes of the material that draw anything.
std::vector<const ListedDrawItem_t *> MeshesOf(const ListedDrawView_t &view, const std::string &material)
{
	std::vector<const ListedDrawItem_t *> meshes;
	for (const ListedDrawItem_t &item : view.m_Items)
		if (item.m_strKind == "mesh" && item.m_strMaterial == material && item.m_nVertices > 0)
			meshes.push_back(&item);
	return meshes;
}

// One line of the beam manager's pool log: "beam pool: N live, time T".
struct PoolReport_t
{
	int m_nLive = 0;
	double m_flTime = 0.0;
};

std::vector<PoolReport_t> PoolReports(const std::string &output)
{
	std::vector<PoolReport_t> reports;
	const std::regex line("beam pool: (\\d+) live, time ([-0-9.e]+)");
	for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
		reports.push_back({std::stoi((*it)[1]), std::stod((*it)[2])});
	return reports;
}

std::string ReportsText(const std::vector<PoolReport_t> &reports)
{
	std::ostringstream text;
	for (const PoolReport_t &report : reports)
		text << " " << report.m_nLive << "@" << report.m_flTime;
	return text.str();
}

struct ScreenPoint_t
{
	double m_flX = 0.0;
	double m_flY = 0.0;
	// False for a point behind the eye.
	bool m_bAhead = false;
};

// Where a world point shows in the view, in pixels from the top-left (the
// view's pitch and yaw; no roll).
ScreenPoint_t ProjectToScreen(const ListedDrawView_t &view, const std::array<float, 3> &point)
{
	const double flPitch = view.m_flAngles[0] * PI / 180.0, flYaw = view.m_flAngles[1] * PI / 180.0;
	const double forward[3] = {std::cos(flPitch) * std::cos(flYaw), std::cos(flPitch) * std::sin(flYaw),
							   -std::sin(flPitch)};
	const double right[3] = {std::sin(flYaw), -std::cos(flYaw), 0.0};
	const double up[3] = {std::sin(flPitch) * std::cos(flYaw), std::sin(flPitch) * std::sin(flYaw),
						  std::cos(flPitch)};
	double flAhead = 0.0, flRight = 0.0, flUp = 0.0;
	for (int axis = 0; axis < 3; ++axis)
	{
		const double d = point[axis] - view.m_flOrigin[axis];
		flAhead += d * forward[axis];
		flRight += d * right[axis];
		flUp += d * up[axis];
	}
	const double flFocal = 0.5 * WIDTH / std::tan(view.m_flFov * 0.5 * PI / 180.0);
	if (flAhead <= 1.0)
		return {};
	return {0.5 * WIDTH + flFocal * flRight / flAhead, 0.5 * HEIGHT - flFocal * flUp / flAhead, true};
}

// The screen rectangle (left, top, right, bottom, within the screen) of an
// item's world bounds; empty when a corner lies behind the eye.
std::array<int, 4> ScreenRectOf(const ListedDrawView_t &view, const ListedDrawItem_t &item)
{
	double flLeft = WIDTH, flTop = HEIGHT, flRight = -1.0, flBottom = -1.0;
	for (int corner = 0; corner < 8; ++corner)
	{
		const std::array<float, 3> point = {(corner & 1) ? item.m_flMaxs[0] : item.m_flMins[0],
											(corner & 2) ? item.m_flMaxs[1] : item.m_flMins[1],
											(corner & 4) ? item.m_flMaxs[2] : item.m_flMins[2]};
		const ScreenPoint_t screen = ProjectToScreen(view, point);
		if (!screen.m_bAhead)
			return {0, 0, -1, -1};
		flLeft = std::min(flLeft, screen.m_flX);
		flRight = std::max(flRight, screen.m_flX);
		flTop = std::min(flTop, screen.m_flY);
		flBottom = std::max(flBottom, screen.m_flY);
	}
	return {std::max(0, static_cast<int>(std::floor(flLeft))), std::max(0, static_cast<int>(std::floor(flTop))),
			std::min(WIDTH - 1, static_cast<int>(std::ceil(flRight))),
			std::min(HEIGHT - 1, static_cast<int>(std::ceil(flBottom)))};
}

// Red on the black sky.
bool IsRed(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 128 && rgba[1] <= 64 && rgba[2] <= 64;
}

// Green added to whatever lies behind: well above red and blue.
bool IsGreen(const std::array<int, 4> &rgba)
{
	return rgba[1] >= 128 && rgba[1] >= std::max(rgba[0], rgba[2]) + 80;
}

// Whether a pixel within two rows or one column of the point passes the test.
template <typename Test> bool Near(const ProbePicture_t &picture, const ScreenPoint_t &point, Test test)
{
	const int nX = static_cast<int>(std::floor(point.m_flX));
	const int nY = static_cast<int>(std::floor(point.m_flY));
	for (int dy = -2; dy <= 2; ++dy)
		for (int dx = -1; dx <= 1; ++dx)
			if (test(picture.Rgba(nX + dx, nY + dy)))
				return true;
	return false;
}

bool RedNear(const ProbePicture_t &picture, const ScreenPoint_t &point)
{
	return Near(picture, point, IsRed);
}

// The points of a segment between a tenth and nine tenths of the way (clear
// of its ends) where the picture fails the test, each as "(X, Y)".
template <typename Test>
std::vector<std::string> MissesAlong(const ProbePicture_t &picture, const ListedDrawView_t &view,
									 const std::array<float, 3> &start, const std::array<float, 3> &end, int nSamples,
									 Test test)
{
	std::vector<std::string> misses;
	for (int i = 0; i < nSamples; ++i)
	{
		const float flAlong = 0.1f + 0.8f * i / (nSamples - 1);
		std::array<float, 3> point{};
		for (int axis = 0; axis < 3; ++axis)
			point[axis] = start[axis] + (end[axis] - start[axis]) * flAlong;
		const ScreenPoint_t screen = ProjectToScreen(view, point);
		if (!screen.m_bAhead || !Near(picture, screen, test))
		{
			const std::array<int, 4> rgba =
				picture.Rgba(static_cast<int>(screen.m_flX), static_cast<int>(screen.m_flY));
			misses.push_back("(" + std::to_string(static_cast<int>(screen.m_flX)) + ", " +
							 std::to_string(static_cast<int>(screen.m_flY)) + ") " + std::to_string(rgba[0]) + " " +
							 std::to_string(rgba[1]) + " " + std::to_string(rgba[2]));
		}
	}
	return misses;
}

std::string Joined(const std::vector<std::string> &parts)
{
	std::string text;
	for (const std::string &part : parts)
		text += " " + part;
	return text;
}

// The sum of every channel but alpha over the rectangle.
long Brightness(const ProbePicture_t &picture, const std::array<int, 4> &rect)
{
	long nSum = 0;
	for (int y = rect[1]; y <= rect[3]; ++y)
		for (int x = rect[0]; x <= rect[2]; ++x)
		{
			const std::array<int, 4> rgba = picture.Rgba(x, y);
			nSum += rgba[0] + rgba[1] + rgba[2];
		}
	return nSum;
}

std::string PictureName(int nTick)
{
	char name[32];
	std::snprintf(name, sizeof(name), "beam_demo_%04d", nTick);
	return name;
}

// One run of the host on its own copy of the game, with its listings and log.
struct BeamDemoRun_t
{
	std::unique_ptr<testsupport::CRenderProbe> m_pProbe;
	testsupport::StreamsResult m_Result;
	std::string m_strAll;
	std::vector<ListedDrawFrame_t> m_Frames;
	std::vector<PoolReport_t> m_Reports;

	void Start(const std::vector<std::string> &args)
	{
		m_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		EXPECT_EQ(m_pProbe->Failure(), "");
		StartPrepared(args);
	}
	// Runs on the copy made (and perhaps added to) before.
	void StartPrepared(const std::vector<std::string> &args)
	{
		std::vector<std::string> all = {"-width", std::to_string(WIDTH), "-height", std::to_string(HEIGHT),
										"+mat_bloom", "0"};
		all.insert(all.end(), args.begin(), args.end());
		m_Result = m_pProbe->Run(all);
		m_strAll = m_Result.m_Output + m_Result.m_Errors;
		m_Frames = ParseDrawLists(m_Result.m_Output);
		m_Reports = PoolReports(m_Result.m_Output);
	}
	ProbePicture_t Picture(const std::string &name, std::string &error) const
	{
		ProbePicture_t picture;
		m_pProbe->Picture(name, picture, error);
		return picture;
	}
	const ListedDrawFrame_t *FrameAt(int nTick) const
	{
		for (const ListedDrawFrame_t &frame : m_Frames)
			if (frame.m_bFound && frame.m_nTick == nTick)
				return &frame;
		return nullptr;
	}
};

// Whether the output says nothing of missing or broken materials, dropped
// items or unknown commands (but the bloom switch the host keeps for a
// variable to come).
void ExpectClean(const BeamDemoRun_t &run)
{
	const std::string &all = run.m_strAll;
	EXPECT_EQ(run.m_Result.m_nExitCode, 0) << all;
	EXPECT_EQ(all.find("not found"), std::string::npos) << all;
	EXPECT_EQ(all.find("error material"), std::string::npos) << all;
	EXPECT_EQ(all.find("error texture"), std::string::npos) << all;
	EXPECT_EQ(all.find("is dropped"), std::string::npos) << all;
	EXPECT_EQ(all.find("not a number"), std::string::npos) << all;
	EXPECT_EQ(testsupport::CountOf(all, "Unknown command"), testsupport::CountOf(all, "Unknown command \"mat_bloom\""))
		<< all;
}

class BeamDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// The level's own command line.
		s_pRun = std::make_unique<BeamDemoRun_t>();
		s_pRun->Start({"+cl_beam_pool_log", "1", "+map", "beam_demo", "-ticks", "300", "+screenshot", "beams",
					   "+draw_list"});
		// The same level listed along the way, with a picture every 10 ticks.
		s_pTimeline = std::make_unique<BeamDemoRun_t>();
		s_pTimeline->Start({"-screenshots", std::to_string(PICTURE_EVERY_TICKS), "+cl_beam_pool_log", "1", "+map",
							"beam_demo", "+run_ticks", "45", "+draw_list", "+run_ticks",
							std::to_string(COVERED_TICK - 45), "+draw_list", "+run_ticks",
							std::to_string(300 - COVERED_TICK), "+draw_list"});
	}
	static void TearDownTestSuite()
	{
		s_pRun.reset();
		s_pTimeline.reset();
	}

	void SetUp() override
	{
		ASSERT_EQ(Run().m_Result.m_nExitCode, 0) << Run().m_strAll;
		ASSERT_FALSE(Run().m_Frames.empty()) << Run().m_strAll;
		ASSERT_TRUE(Run().m_Frames.back().m_bFound && MainView()) << Run().m_strAll;
	}

	static const BeamDemoRun_t &Run() { return *s_pRun; }
	static const BeamDemoRun_t &Timeline() { return *s_pTimeline; }
	static const ListedDrawView_t *MainView() { return MainViewOf(Run().m_Frames.back()); }
	static double EndTime() { return Run().m_Frames.back().m_nTick * TICK_SECONDS; }

	static std::unique_ptr<BeamDemoRun_t> s_pRun;
	static std::unique_ptr<BeamDemoRun_t> s_pTimeline;
};

std::unique_ptr<BeamDemoRun_t> BeamDemoTest::s_pRun;
std::unique_ptr<BeamDemoRun_t> BeamDemoTest::s_pTimeline;

TEST_F(BeamDemoTest, BothRunsAreClean)
{
	ExpectClean(Run());
	ExpectClean(Timeline());
	EXPECT_NE(Run().m_strAll.find("Ran 300 ticks"), std::string::npos) << Run().m_strAll;
	EXPECT_EQ(Timeline().m_Frames.size(), 3u) << Timeline().m_strAll;
}

TEST_F(BeamDemoTest, TheBeamsPixelsAreRedAlongItsTargetsProjectedSegment)
{
	SKIP_WITHOUT_PICTURES();
	std::string error;
	const ProbePicture_t picture = Run().Picture("beams", error);
	ASSERT_EQ(error, "") << Run().m_strAll;
	const ListedDrawView_t &view = *MainView();
	const std::vector<std::string> misses = MissesAlong(picture, view, BEAM_START, BEAM_END, 21, IsRed);
	EXPECT_TRUE(misses.empty()) << "not red at" << Joined(misses);
	// Away from the segment the black sky shows.
	const ScreenPoint_t middle = ProjectToScreen(view, {BEAM_START[0], 0.0f, BEAM_START[2]});
	EXPECT_FALSE(RedNear(picture, {middle.m_flX, middle.m_flY - 15.0, true}));
	EXPECT_FALSE(RedNear(picture, {middle.m_flX, middle.m_flY + 15.0, true}));
}

// The laser's colour reaches the client as the server packed it: green, not
// its bytes in another order.
TEST_F(BeamDemoTest, TheLasersPixelsAreGreenAlongItsSegment)
{
	SKIP_WITHOUT_PICTURES();
	std::string error;
	const ProbePicture_t picture = Run().Picture("beams", error);
	ASSERT_EQ(error, "") << Run().m_strAll;
	// The sparks at the laser's end may hide a point or two.
	const std::vector<std::string> misses = MissesAlong(picture, *MainView(), LASER_START, LASER_TARGET, 21, IsGreen);
	EXPECT_LE(misses.size(), 2u) << "not green at" << Joined(misses);
}

TEST_F(BeamDemoTest, TheEntityBeamIsDrawnWhileThePoolHoldsNoRecordForIt)
{
	// The red beam's strip spans its targets, no more than its width beyond.
	int nSpanning = 0;
	for (const ListedDrawItem_t *pMesh : MeshesOf(*MainView(), "sprites/laserbeam"))
	{
		bool bSpans = true;
		for (int axis = 0; axis < 3; ++axis)
		{
			const float flLow = std::min(BEAM_START[axis], BEAM_END[axis]);
			const float flHigh = std::max(BEAM_START[axis], BEAM_END[axis]);
			bSpans = bSpans && pMesh->m_flMins[axis] <= flLow + 0.5f && pMesh->m_flMaxs[axis] >= flHigh - 0.5f &&
					 pMesh->m_flMins[axis] >= flLow - BEAM_WIDTH && pMesh->m_flMaxs[axis] <= flHigh + BEAM_WIDTH;
		}
		nSpanning += bSpans;
	}
	EXPECT_EQ(nSpanning, 1) << "one strip between the targets\n" << Run().m_strAll;

	// The pool's log: records only for the tesla's arcs, none at the end.
	const std::vector<PoolReport_t> &reports = Run().m_Reports;
	ASSERT_FALSE(reports.empty()) << "the beam manager reports its pool with cl_beam_pool_log 1\n" << Run().m_strAll;
	EXPECT_EQ(reports.front().m_nLive, 0) << ReportsText(reports);
	EXPECT_EQ(reports.back().m_nLive, 0) << ReportsText(reports);
	EXPECT_LE(reports.back().m_flTime, EndTime()) << ReportsText(reports);
	for (const PoolReport_t &report : reports)
		EXPECT_LE(report.m_nLive, TESLA_ARCS) << ReportsText(reports);
}

TEST_F(BeamDemoTest, TheTeslasArcsTakePoolRecordsAtItsBurstAndGiveThemBackAfterTheirLife)
{
	const std::vector<PoolReport_t> &reports = Run().m_Reports;
	const auto taken =
		std::find_if(reports.begin(), reports.end(), [](const PoolReport_t &r) { return r.m_nLive > 0; });
	ASSERT_NE(taken, reports.end()) << "the burst's arcs are pooled beams:" << ReportsText(reports) << "\n"
									<< Run().m_strAll;
	// Every arc is made, whether its probe hit or not, in the frame after the
	// message arrived.
	EXPECT_EQ(taken->m_nLive, TESLA_ARCS) << ReportsText(reports);
	EXPECT_GE(taken->m_flTime, TESLA_BURST_SECONDS) << ReportsText(reports);
	EXPECT_LE(taken->m_flTime, TESLA_BURST_SECONDS + 6 * TICK_SECONDS) << ReportsText(reports);
	const auto given = std::find_if(taken, reports.end(), [](const PoolReport_t &r) { return r.m_nLive == 0; });
	ASSERT_NE(given, reports.end()) << ReportsText(reports);
	// Each arc lives its 0.3 s and goes at the first frame after.
	EXPECT_GE(given->m_flTime - taken->m_flTime, TESLA_ARC_LIFE - TICK_SECONDS) << ReportsText(reports);
	EXPECT_LE(given->m_flTime - taken->m_flTime, TESLA_ARC_LIFE + 3 * TICK_SECONDS) << ReportsText(reports);
	for (auto it = given; it != reports.end(); ++it)
		EXPECT_EQ(it->m_nLive, 0) << "one burst only:" << ReportsText(reports);

	// Drawn while they live, gone after.
	const ListedDrawFrame_t *pDuring = Timeline().FrameAt(46);
	const ListedDrawFrame_t *pAfter = Timeline().FrameAt(COVERED_TICK + 1);
	ASSERT_TRUE(pDuring && MainViewOf(*pDuring) && pAfter && MainViewOf(*pAfter)) << Timeline().m_strAll;
	EXPECT_FALSE(MeshesOf(*MainViewOf(*pDuring), "sprites/physbeam").empty()) << Timeline().m_strAll;
	EXPECT_TRUE(MeshesOf(*MainViewOf(*pAfter), "sprites/physbeam").empty()) << Timeline().m_strAll;
	EXPECT_TRUE(MeshesOf(*MainView(), "sprites/physbeam").empty()) << Run().m_strAll;
}

TEST_F(BeamDemoTest, TheGlowIsNotDrawnWhileCoveredAndBrightensOnceUncovered)
{
	for (int nTick : {46, COVERED_TICK + 1})
	{
		const ListedDrawFrame_t *pCovered = Timeline().FrameAt(nTick);
		ASSERT_TRUE(pCovered && MainViewOf(*pCovered)) << Timeline().m_strAll;
		EXPECT_TRUE(MeshesOf(*MainViewOf(*pCovered), "sprites/glow01").empty())
			<< "visibility 0 behind the cover at tick " << nTick << "\n"
			<< Timeline().m_strAll;
	}
	const ListedDrawFrame_t *pUncovered = Timeline().FrameAt(301);
	ASSERT_TRUE(pUncovered && MainViewOf(*pUncovered)) << Timeline().m_strAll;
	const std::vector<const ListedDrawItem_t *> glows = MeshesOf(*MainViewOf(*pUncovered), "sprites/glow01");
	ASSERT_EQ(glows.size(), 1u) << Timeline().m_strAll;
	// A quad about the sprite's origin.
	for (int axis = 0; axis < 3; ++axis)
		EXPECT_NEAR((glows[0]->m_flMins[axis] + glows[0]->m_flMaxs[axis]) * 0.5f, GLOW_ORIGIN[axis], 1.0f)
			<< glows[0]->m_strLine;

	SKIP_WITHOUT_PICTURES();
	// Once the cover has gone, the glow's quad shows on the black sky: dark
	// while the queries still answer for the covered glow, then each picture
	// no darker than the one before, the last brighter than the first.
	const std::array<int, 4> rect = ScreenRectOf(*MainViewOf(*pUncovered), *glows[0]);
	ASSERT_LE(rect[0], rect[2]) << glows[0]->m_strLine;
	ASSERT_LE(rect[1], rect[3]) << glows[0]->m_strLine;
	std::ostringstream series;
	long nFirst = -1, nPrevious = -1;
	for (int nTick = UNCOVERED_FROM_TICK; nTick <= 300; nTick += PICTURE_EVERY_TICKS)
	{
		std::string error;
		const ProbePicture_t picture = Timeline().Picture(PictureName(nTick), error);
		ASSERT_EQ(error, "") << Timeline().m_strAll;
		const long nBrightness = Brightness(picture, rect);
		series << " " << nTick << ":" << nBrightness;
		EXPECT_GE(nBrightness, nPrevious) << series.str();
		nFirst = nFirst < 0 ? nBrightness : nFirst;
		nPrevious = nBrightness;
	}
	EXPECT_GT(nPrevious, nFirst) << series.str();
}

TEST_F(BeamDemoTest, TheTrailsStripHoldsAtMostItsRingAndTheHeadAndRidesTheSpinner)
{
	const std::vector<const ListedDrawItem_t *> trails = MeshesOf(*MainView(), "sprites/purplelaser1");
	ASSERT_EQ(trails.size(), 1u) << Run().m_strAll;
	const ListedDrawItem_t &trail = *trails.front();
	// A strip of one segment a point and one for the head: at most two
	// triangles a segment, whichever form the mesh is listed in.
	EXPECT_LE(trail.m_nVertices, 6 * (TRAIL_POINTS + 1)) << trail.m_strLine;
	// Each point lives 2 s and the spinner has run for longer: the ring is
	// full, two vertices a point at the least.
	EXPECT_GE(trail.m_nVertices, 2 * TRAIL_POINTS) << trail.m_strLine;
	// Its points lie on the circle the end of the spinner sweeps, the ribbon
	// at most half its head's width (8) off it.
	for (int axis = 0; axis < 2; ++axis)
	{
		EXPECT_GE(trail.m_flMins[axis], SPINNER_AXIS[axis] - TRAIL_RADIUS - 6.0f) << trail.m_strLine;
		EXPECT_LE(trail.m_flMaxs[axis], SPINNER_AXIS[axis] + TRAIL_RADIUS + 6.0f) << trail.m_strLine;
	}
}

// The pixels of the rectangle whose sum of channels is at least this much
// above the same pixel of the other picture.
int BrightenedPixels(const ProbePicture_t &picture, const ProbePicture_t &without, const std::array<int, 4> &rect)
{
	constexpr int BRIGHTER_BY = 60;
	int nCount = 0;
	for (int y = rect[1]; y <= rect[3]; ++y)
		for (int x = rect[0]; x <= rect[2]; ++x)
		{
			const std::array<int, 4> a = picture.Rgba(x, y), b = without.Rgba(x, y);
			nCount += a[0] + a[1] + a[2] >= b[0] + b[1] + b[2] + BRIGHTER_BY;
		}
	return nCount;
}

// emitter_demo with its tesla's burst 3 s in, the player turned towards the
// tesla (yaw 78 from its start), against the same run without the burst.
TEST(BeamSamplesTest, EmitterDemosTeslaBurstShowsAsArcsThatBrightenThePicture)
{
	const auto play = [](BeamDemoRun_t &run, bool bBurst) {
		run.m_pProbe = std::make_unique<testsupport::CRenderProbe>(VANTIRA_GAME_DIR);
		ASSERT_EQ(run.m_pProbe->Failure(), "");
		// A new level holds its player for 3 s; the burst comes just after.
		std::ofstream(run.m_pProbe->GameDir() / "input" / "tesla_view.txt")
			<< "1\ncmd setang 0 78 0\n209 view 0 78 0\n";
		std::vector<std::string> args = {"-seed", "7", "+sv_cheats", "1", "+map", "emitter_demo"};
		if (bBurst)
			args.insert(args.end(), {"+ent_fire", "tesla", "DoSpark", "0", "3.05"});
		args.insert(args.end(), {"+input_play", "tesla_view", "+screenshot", "tesla", "+draw_list"});
		run.StartPrepared(args);
	};
	BeamDemoRun_t burst, still;
	play(burst, true);
	play(still, false);
	for (const BeamDemoRun_t *pRun : {&burst, &still})
	{
		ExpectClean(*pRun);
		ASSERT_FALSE(pRun->m_Frames.empty()) << pRun->m_strAll;
		ASSERT_NE(MainViewOf(pRun->m_Frames.back()), nullptr) << pRun->m_strAll;
	}
	const ListedDrawView_t &view = *MainViewOf(burst.m_Frames.back());
	EXPECT_NEAR(view.m_flAngles[1], 78.0f, 0.5f) << view.m_strLine;
	// The arcs live 0.3 s: still drawn at the end, 0.1 s after the burst.
	const std::vector<const ListedDrawItem_t *> arcs = MeshesOf(view, "sprites/physbeam");
	EXPECT_FALSE(arcs.empty()) << burst.m_strAll;
	EXPECT_TRUE(MeshesOf(*MainViewOf(still.m_Frames.back()), "sprites/physbeam").empty()) << still.m_strAll;

	SKIP_WITHOUT_PICTURES();
	std::string error;
	const ProbePicture_t withArcs = burst.Picture("tesla", error);
	ASSERT_EQ(error, "") << burst.m_strAll;
	const ProbePicture_t withoutArcs = still.Picture("tesla", error);
	ASSERT_EQ(error, "") << still.m_strAll;
	int nBrightened = 0;
	for (const ListedDrawItem_t *pArc : arcs)
		nBrightened += BrightenedPixels(withArcs, withoutArcs, ScreenRectOf(view, *pArc));
	EXPECT_GE(nBrightened, 20) << "the arcs show where they are drawn";
}

// light_demo with its spotlight on, and with the spotlight switched off at
// once, each run once for the tests below.
class SpotlightDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pLit = std::make_unique<BeamDemoRun_t>();
		s_pLit->Start({"+map", "light_demo", "-ticks", "10", "+screenshot", "spotlight", "+draw_list", "+entities"});
		s_pDark = std::make_unique<BeamDemoRun_t>();
		s_pDark->Start({"+sv_cheats", "1", "+map", "light_demo", "+ent_fire", "point_spotlight", "LightOff", "-ticks",
						"10", "+screenshot", "spotlight", "+draw_list"});
	}
	static void TearDownTestSuite()
	{
		s_pLit.reset();
		s_pDark.reset();
	}

	void SetUp() override
	{
		for (const BeamDemoRun_t *pRun : {s_pLit.get(), s_pDark.get()})
		{
			ExpectClean(*pRun);
			ASSERT_FALSE(pRun->m_Frames.empty()) << pRun->m_strAll;
			ASSERT_NE(MainViewOf(pRun->m_Frames.back()), nullptr) << pRun->m_strAll;
		}
		ASSERT_TRUE(ListedOrigin(s_pLit->m_Result.m_Output, {"point_spotlight"}, m_vecSpotlight)) << s_pLit->m_strAll;
		ASSERT_TRUE(ListedOrigin(s_pLit->m_Result.m_Output, {"spotlight_end"}, m_vecEnd)) << s_pLit->m_strAll;
	}

	static const ListedDrawView_t &LitView() { return *MainViewOf(s_pLit->m_Frames.back()); }

	static std::unique_ptr<BeamDemoRun_t> s_pLit;
	static std::unique_ptr<BeamDemoRun_t> s_pDark;
	Vector m_vecSpotlight{0, 0, 0};
	Vector m_vecEnd{0, 0, 0};
};

std::unique_ptr<BeamDemoRun_t> SpotlightDemoTest::s_pLit;
std::unique_ptr<BeamDemoRun_t> SpotlightDemoTest::s_pDark;

// The end keeps a light 5 units above itself. (The world is lit per vertex and
// the floor's corners lie beyond the light's reach, so no picture shows it.)
TEST_F(SpotlightDemoTest, TheEndKeepsOneLightFiveUnitsAboveIt)
{
	int nLights = 0;
	for (const ListedDrawItem_t &item : LitView().m_Items)
	{
		if (item.m_strKind != "dynamic_light")
			continue;
		++nLights;
		EXPECT_NEAR(item.m_flMins[0], m_vecEnd.x, 0.1f) << item.m_strLine;
		EXPECT_NEAR(item.m_flMins[1], m_vecEnd.y, 0.1f) << item.m_strLine;
		EXPECT_NEAR(item.m_flMins[2], m_vecEnd.z + 5.0f, 0.1f) << item.m_strLine;
	}
	EXPECT_EQ(nLights, 1) << s_pLit->m_strAll;
	EXPECT_EQ(MainViewOf(s_pDark->m_Frames.back())->CountOf("dynamic_light"), 0) << s_pDark->m_strAll;
}

// The spotlight's cone reaches down to the end in the spotlight's warm white
// ("rendercolor" "255 255 200": red at least blue), as the server packed the
// colour, against the run with the spotlight off.
TEST_F(SpotlightDemoTest, TheConeReachesTheEndInTheSpotlightsColour)
{
	SKIP_WITHOUT_PICTURES();
	std::string error;
	const ProbePicture_t withCone = s_pLit->Picture("spotlight", error);
	ASSERT_EQ(error, "") << s_pLit->m_strAll;
	const ProbePicture_t withoutCone = s_pDark->Picture("spotlight", error);
	ASSERT_EQ(error, "") << s_pDark->m_strAll;
	const auto warmer = [&withoutCone](const ProbePicture_t &picture, int nX, int nY) {
		const std::array<int, 4> a = picture.Rgba(nX, nY), b = withoutCone.Rgba(nX, nY);
		return a[0] + a[1] + a[2] >= b[0] + b[1] + b[2] + 30 && a[0] >= a[2];
	};
	std::vector<std::string> misses;
	const std::array<float, 3> from = {m_vecSpotlight.x, m_vecSpotlight.y, m_vecSpotlight.z};
	const std::array<float, 3> to = {m_vecEnd.x, m_vecEnd.y, m_vecEnd.z};
	for (int i = 0; i <= 8; ++i)
	{
		// From 30 to 70 per cent of the way down, clear of the halo and the floor.
		const float flAlong = 0.3f + 0.05f * i;
		std::array<float, 3> point{};
		for (int axis = 0; axis < 3; ++axis)
			point[axis] = from[axis] + (to[axis] - from[axis]) * flAlong;
		const ScreenPoint_t screen = ProjectToScreen(LitView(), point);
		const int nX = static_cast<int>(screen.m_flX), nY = static_cast<int>(screen.m_flY);
		if (!screen.m_bAhead || !warmer(withCone, nX, nY))
		{
			const std::array<int, 4> rgba = withCone.Rgba(nX, nY);
			misses.push_back("(" + std::to_string(nX) + ", " + std::to_string(nY) + ") " + std::to_string(rgba[0]) +
							 " " + std::to_string(rgba[1]) + " " + std::to_string(rgba[2]));
		}
	}
	EXPECT_TRUE(misses.empty()) << "no warm cone at" << Joined(misses);
}
} // namespace beamdemotest
