// Tracers end to end through the host, on a level of the test's own: an
// env_tracer on the server sends a tracer every half second from (300, 200,
// 64) to (300, -200, 64) across the view of a player at (-150, 0, 1) looking
// along +x. The client draws each as one mesh of the effects list: its head
// runs down the line at the default 5000 units a second (75 a tick), it is at
// most 128 units long, it stops at the end and shrinks into it, and the list
// lets it go after (400 + length) / 5000 s; then the next one comes. Far away
// (less than half a pixel wide) it is kept half a pixel wide inside a glow
// twice as wide; with tracer_extra 0 it is one quad of its own width.
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tracershosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

constexpr int WIDTH = 320;
constexpr int TICKS = 80;
constexpr float TRACER_X = 300.0f;
constexpr float TRACER_START_Y = 200.0f;
constexpr float TRACER_END_Y = -200.0f;
constexpr float TRACER_Z = 64.0f;
constexpr float HEAD_STEP = 5000.0f * 0.015f;

constexpr const char *TRACERS_LEVEL = R"({
"classname" "worldspawn"
	{
		box ( -256 -256 -16 ) ( 512 256 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-150 0 1"
"angles" "0 0 0"
}
{
"classname" "info_target"
"targetname" "tracer_end"
"origin" "300 -200 64"
}
{
"classname" "env_tracer"
"origin" "300 200 64"
"target" "tracer_end"
"delay" "0.5"
}
)";

// One frame's tracer mesh, or none.
struct DrawnTracer_t
{
	bool m_bDrawn = false;
	ListedDrawItem_t m_Item;
	float m_flEyeX = 0.0f;
};

// Every tick's listing of the effects list's meshes, in order.
std::vector<DrawnTracer_t> TracersOf(const std::string &output)
{
	std::vector<DrawnTracer_t> tracers;
	size_t start = output.find("draw_list: frame ");
	while (start != std::string::npos)
	{
		const size_t next = output.find("draw_list: frame ", start + 1);
		const ListedDrawFrame_t frame = testsupport::ParseDrawList(output.substr(start, next - start));
		DrawnTracer_t tracer;
		const std::vector<const ListedDrawView_t *> views = frame.Views3D();
		if (!views.empty())
		{
			tracer.m_flEyeX = views.front()->m_flOrigin[0];
			for (const ListedDrawItem_t &item : views.front()->m_Items)
			{
				if (item.m_strScope != "CEffectsList::DrawEffects")
					continue;
				EXPECT_FALSE(tracer.m_bDrawn) << "one tracer at a time: " << item.m_strLine;
				tracer.m_bDrawn = true;
				tracer.m_Item = item;
			}
		}
		tracers.push_back(tracer);
		start = next;
	}
	return tracers;
}

// The runs of consecutive frames that drew a tracer.
std::vector<std::vector<ListedDrawItem_t>> RunsOf(const std::vector<DrawnTracer_t> &tracers)
{
	std::vector<std::vector<ListedDrawItem_t>> runs;
	bool bInRun = false;
	for (const DrawnTracer_t &tracer : tracers)
	{
		if (tracer.m_bDrawn && !bInRun)
			runs.emplace_back();
		if (tracer.m_bDrawn)
			runs.back().push_back(tracer.m_Item);
		bInRun = tracer.m_bDrawn;
	}
	return runs;
}

class TracersHostTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		const std::filesystem::path maps = m_Dir.Path() / "game" / "maps";
		std::filesystem::create_directories(maps);
		std::ofstream(maps / "tracers.map") << TRACERS_LEVEL;
		const std::filesystem::path material = m_Dir.Path() / "game" / "materials" / "effects" / "spark.qmt";
		std::filesystem::create_directories(material.parent_path());
		std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / "materials" / "effects" / "spark.qmt",
								   material);
	}
	// The level with the options, listing the effects list's meshes after every tick.
	std::vector<DrawnTracer_t> RunTracers(std::vector<std::string> options) const
	{
		std::vector<std::string> args = {"-game", "game", "-width", std::to_string(WIDTH), "-height", "240"};
		args.insert(args.end(), options.begin(), options.end());
		args.insert(args.end(), {"+map", "tracers", "-ticks", "0"});
		for (int i = 0; i < TICKS; ++i)
			args.insert(args.end(), {"+run_ticks", "1", "+draw_list", "CEffectsList::DrawEffects"});
		const testsupport::ProcessResult result = Host(args);
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(result.m_Output.find("No room for effect"), std::string::npos);
		const std::vector<DrawnTracer_t> tracers = TracersOf(result.m_Output);
		EXPECT_EQ(tracers.size(), static_cast<size_t>(TICKS)) << result.m_Output;
		return tracers;
	}
};

TEST_F(TracersHostTest, EachTracerRunsDownItsLineStopsAtTheEndShrinksIntoItAndIsLetGo)
{
	const std::vector<DrawnTracer_t> tracers = RunTracers({});
	const std::vector<std::vector<ListedDrawItem_t>> runs = RunsOf(tracers);
	// At 0.5 s and 1 s; the last one may still be under way.
	ASSERT_GE(runs.size(), 2u);
	for (size_t r = 0; r + 1 < runs.size(); ++r)
	{
		SCOPED_TRACE(r);
		const std::vector<ListedDrawItem_t> &run = runs[r];
		// (400 + 64..128) / 5000 s of 0.015 s frames.
		EXPECT_GE(run.size(), 6u);
		EXPECT_LE(run.size(), 8u);
		for (size_t i = 0; i < run.size(); ++i)
		{
			SCOPED_TRACE(i);
			const ListedDrawItem_t &item = run[i];
			EXPECT_EQ(item.m_strKind, "mesh");
			EXPECT_EQ(item.m_strMaterial, "effects/spark");
			EXPECT_EQ(item.m_nVertices, 12) << "a core and a glow quad";
			EXPECT_NEAR(item.m_flMins[0], TRACER_X, 0.5f);
			EXPECT_NEAR(item.m_flMaxs[0], TRACER_X, 0.5f);
			EXPECT_NEAR((item.m_flMins[2] + item.m_flMaxs[2]) * 0.5f, TRACER_Z, 0.5f);
			EXPECT_GE(item.m_flMins[1], TRACER_END_Y - 0.5f) << "never past the end";
			EXPECT_LE(item.m_flMaxs[1], TRACER_START_Y + 0.5f);
			EXPECT_LE(item.m_flMaxs[1] - item.m_flMins[1], 128.0f + 0.5f) << "no longer than a tracer";
			if (i == 0)
				continue;
			const ListedDrawItem_t &before = run[i - 1];
			const float flHeadStep = before.m_flMins[1] - item.m_flMins[1];
			if (before.m_flMins[1] > TRACER_END_Y + HEAD_STEP)
			{
				EXPECT_NEAR(flHeadStep, HEAD_STEP, 0.5f) << "the head at 5000 units a second";
			}
			EXPECT_LE(item.m_flMaxs[1], before.m_flMaxs[1] + 0.01f) << "the tail only follows";
		}
		const ListedDrawItem_t &last = run.back();
		EXPECT_NEAR(last.m_flMins[1], TRACER_END_Y, 0.5f) << "ends at its end";
		EXPECT_LT(last.m_flMaxs[1] - last.m_flMins[1], HEAD_STEP) << "shrunk into the end";
	}
	EXPECT_FALSE(tracers.front().m_bDrawn) << "nothing before the first";
}

TEST_F(TracersHostTest, AFarTracerIsKeptHalfAPixelWideInsideItsGlowAndWithoutTracerExtraIsOneQuadOfItsWidth)
{
	struct Case
	{
		const char *m_pszName;
		std::vector<std::string> m_Options;
		int m_nVertices;
	};
	const Case cases[] = {{"tracer_extra 1", {}, 12}, {"tracer_extra 0", {"+tracer_extra", "0"}, 6}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		const std::vector<DrawnTracer_t> tracers = RunTracers(c.m_Options);
		const auto first =
			std::find_if(tracers.begin(), tracers.end(), [](const DrawnTracer_t &t) { return t.m_bDrawn; });
		ASSERT_NE(first, tracers.end());
		const ListedDrawItem_t &item = first->m_Item;
		EXPECT_EQ(item.m_nVertices, c.m_nVertices);
		const float flHeight = item.m_flMaxs[2] - item.m_flMins[2];
		if (c.m_nVertices == 12)
		{
			// Under half a pixel at this depth: the core half a pixel wide, the
			// glow twice that, both ways.
			const float flDepth = TRACER_X - first->m_flEyeX;
			const float flHalfPixel = flDepth / (WIDTH * 0.5f) * 0.5f;
			EXPECT_NEAR(flHeight, 4.0f * flHalfPixel, 0.01f);
		}
		else
		{
			// Twice the width RandomFloat(0.75, 0.9).
			EXPECT_GE(flHeight, 1.5f - 0.01f);
			EXPECT_LE(flHeight, 1.8f + 0.01f);
		}
	}
}
} // namespace tracershosttest
