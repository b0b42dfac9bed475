// The renderer's cost on a recorded frame: the movement course (move_demo)
// run by the host in this process for a few ticks at 640 x 480, its newest
// frame of draw lists kept, then drawn and read back through the render
// service's painter, beside the same triangles, already in one vertex buffer,
// drawn by bare GL calls with the same program and state and read back. The
// painter's own cost (walking the items, their shading, state changes,
// uploads) is the difference; the aim is at most 1.5 times the bare draw, and
// a frame under 20 ms. Each prints its frames a second; the bare draw also how
// much its picture differs from the painter's (a channel's mean difference,
// which must stay small), the painter its time over the bare draw's when both
// ran.
//
// Both refuse to run when the level's frame could not be recorded (the host
// failed, or printed a warning), holds no world faces, or cannot be drawn.
// The host runs on a copy of the source tree's game directory of the
// program's own, as the game writes into its directory.
#include "benchbareframe.h"
#include "benchscratchgame.h"
#include "engine/host/enginehost.h"
#include "engine/render/drawlistrecorder.h"
#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"
#include "qstdlib/commandline.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr const char *LEVEL = "move_demo";
constexpr const char *TICKS = "3";
// The console command the host runs after its ticks to hand this program its newest frame.
constexpr const char *KEEP_FRAME_COMMAND = "bench_keep_frame";

// The host's warnings while it runs in this process; its other lines are not printed.
std::string g_HostWarnings;

SpewRetval_t KeepHostWarnings(SpewType_t type, const char *pszMessage)
{
	if (type == SPEW_WARNING || type == SPEW_ERROR || type == SPEW_ASSERT)
		g_HostWarnings += pszMessage;
	return SPEW_CONTINUE;
}

// The level's frame as the host recorded it, or why there is none.
struct RecordedFrame_t
{
	std::optional<DrawFrame_t> m_Frame;
	std::string m_strProblem;
};

size_t WorldFaces(const DrawFrame_t &frame)
{
	size_t faces = 0;
	for (const DrawView_t &view : frame.m_Views)
		for (const DrawItem_t &item : view.m_Items)
			faces += item.m_eKind == DRAW_ITEM_WORLD_FACE && !item.m_Vertices.empty();
	return faces;
}

RecordedFrame_t RecordLevelFrame()
{
	RecordedFrame_t recorded;
	const CScratchGameDir gameDir{"bench_render_game"};
	if (gameDir.Path().empty())
	{
		recorded.m_strProblem = "no copy of the game directory could be made";
		return recorded;
	}
	const std::string exe = Plat_GetExecutableDir() + "/vantira";
	const std::vector<std::string> args = {
		exe, "-game", gameDir.Path(), "-width", std::to_string(WIDTH), "-height", std::to_string(HEIGHT),
		"+mat_bloom", "0", "+map", LEVEL, "-ticks", TICKS, std::string("+") + KEEP_FRAME_COMMAND};
	std::vector<const char *> argv;
	for (const std::string &arg : args)
		argv.push_back(arg.c_str());
	CommandLine()->CreateCmdLine(static_cast<int>(argv.size()), argv.data());

	const SpewOutputFunc_t previous = GetSpewOutputFunc();
	SpewOutputFunc(KeepHostWarnings);
	int exitCode = -1;
	{
		CEngineHost host;
		host.Console().RegisterCommand(KEEP_FRAME_COMMAND, "Keeps the newest recorded frame for the benchmark.",
									   [&recorded](const CCommandArgs &) {
										   if (const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest())
											   recorded.m_Frame = *pFrame;
									   });
		exitCode = host.Run();
	}
	SpewOutputFunc(previous);

	if (exitCode != 0 || !g_HostWarnings.empty())
		recorded.m_strProblem = "the host did not run " + std::string(LEVEL) + " cleanly (exit code " +
								std::to_string(exitCode) + "): " + g_HostWarnings.substr(0, 2000);
	else if (!recorded.m_Frame)
		recorded.m_strProblem = "the host recorded no frame of " + std::string(LEVEL);
	else if (WorldFaces(*recorded.m_Frame) == 0)
		recorded.m_strProblem = "the recorded frame of " + std::string(LEVEL) + " holds no world faces";
	if (!recorded.m_strProblem.empty())
		recorded.m_Frame.reset();
	return recorded;
}

// Recorded once, by the first benchmark that asks.
const RecordedFrame_t &LevelFrame()
{
	static const RecordedFrame_t s_Frame = RecordLevelFrame();
	return s_Frame;
}

// The most the two pictures may differ, on average per channel of 0 to 255,
// for the bare draw to count as the same frame.
constexpr double MOST_MEAN_DIFFERENCE = 4.0;

// Seconds a frame of the bare draw took in this run; 0 until it ran.
double g_flBareSecondsPerFrame = 0.0;

void BM_RenderFrameBareGL(benchmark::State &state)
{
	const RecordedFrame_t &recorded = LevelFrame();
	if (!recorded.m_Frame)
	{
		state.SkipWithError(recorded.m_strProblem.c_str());
		return;
	}
	benchbareframe::RunBareFrame(state, *recorded.m_Frame, WIDTH, HEIGHT, MOST_MEAN_DIFFERENCE,
								 g_flBareSecondsPerFrame);
}

void BM_RenderFramePainter(benchmark::State &state)
{
	const RecordedFrame_t &recorded = LevelFrame();
	if (!recorded.m_Frame)
	{
		state.SkipWithError(recorded.m_strProblem.c_str());
		return;
	}
	benchbareframe::RunPainterFrame(
		state, [&recorded]() -> const DrawFrame_t & { return *recorded.m_Frame; }, WIDTH, HEIGHT,
		g_flBareSecondsPerFrame);
}
} // namespace

BENCHMARK(BM_RenderFrameBareGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFramePainter)->Unit(benchmark::kMillisecond)->UseRealTime();
