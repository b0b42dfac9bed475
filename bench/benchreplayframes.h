// What the UI benchmarks that set a frame beside the replay of its recorded
// surface calls share: their game directory, the 2-D frame they record, the
// check that the replay's picture is the frame's, and the timed loop.
#pragma once

#include "benchbareframe.h"
#include "benchscratchgame.h"
#include "engine/host/gamemodule.h"
#include "engine/render/drawlistrecorder.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/platform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace benchreplayframes
{
// The file-system module rooted at a copy of the sample game directory
// (removed with the object), with pszFile, when given, written into it first.
class CBenchReplayGameDir
{
public:
	explicit CBenchReplayGameDir(const char *pszPrefix, const char *pszFile = nullptr, const std::string &text = {})
		: m_GameDir(pszPrefix)
	{
		if (m_GameDir.Path().empty())
		{
			m_strProblem = "the sample game directory could not be copied";
			return;
		}
		if (pszFile)
		{
			const std::filesystem::path root = m_GameDir.Path();
			std::error_code error;
			std::filesystem::create_directories((root / pszFile).parent_path(), error);
			std::ofstream(root / pszFile, std::ios::binary) << text;
		}
		if (!m_Module.Load(Plat_GetExecutableDir()))
		{
			m_strProblem = "the file system module did not load: " + m_Module.LoadError();
			return;
		}
		auto *pFileSystem = static_cast<IQFileSystem *>(m_Module.GetInterface(QFILESYSTEM_INTERFACE_VERSION));
		if (!pFileSystem)
		{
			m_strProblem = "the file system module has no " + std::string(QFILESYSTEM_INTERFACE_VERSION);
			return;
		}
		pFileSystem->RemoveAllSearchPaths();
		if (!pFileSystem->SetGameDirectory(m_GameDir.Path().c_str()) || !pFileSystem->AddSearchPath("", "GAME"))
		{
			m_strProblem = "the file system took no search path " + m_GameDir.Path();
			return;
		}
		m_pFileSystem = pFileSystem;
	}
	CBenchReplayGameDir(const CBenchReplayGameDir &) = delete;
	CBenchReplayGameDir &operator=(const CBenchReplayGameDir &) = delete;

	// Null, with the reason in Problem(), when it could not be made.
	IQFileSystem *FileSystem() const { return m_pFileSystem; }
	const std::string &Problem() const { return m_strProblem; }

private:
	CScratchGameDir m_GameDir;
	CGameModule m_Module{"filesystem_stdio.so"};
	IQFileSystem *m_pFileSystem = nullptr;
	std::string m_strProblem;
};

// What draw() draws, as one cleared 2-D view of a wide x tall screen, into the draw list.
template <class Draw>
const DrawFrame_t &RecordScreenFrame(int nWide, int nTall, Draw draw)
{
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	recorder.BeginFrame(0, nWide, nTall);
	DrawView_t view;
	view.m_b2D = true;
	view.m_nWidth = nWide;
	view.m_nHeight = nTall;
	view.m_nClearFlags = DRAW_CLEAR_COLOUR;
	recorder.BeginView(view);
	draw();
	recorder.EndView();
	recorder.EndFrame();
	return *recorder.Newest();
}

// The benchmark's shared object, or null with the benchmark refused for its problem.
template <class Bench>
Bench *ReadyOrSkipped(benchmark::State &state, Bench &bench)
{
	if (!bench.Problem().empty())
	{
		state.SkipWithError(bench.Problem().c_str());
		return nullptr;
	}
	return &bench;
}

// The frames frameOf() hands, timed: recorded only, or with bPainted also
// drawn and read back by the painter. Gives a frame's seconds.
template <class FrameOf>
double RunRecordedFrames(benchmark::State &state, FrameOf frameOf, bool bPainted)
{
	CDrawListPainter &painter = CDrawListPainter::Get();
	CRenderPicture picture;
	std::string error;
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
	{
		const DrawFrame_t &frame = frameOf();
		if (bPainted)
			painter.Paint(frame, "", picture, error);
		benchmark::DoNotOptimize(frame.m_Views.size());
	}
	const double flSecondsPerFrame = benchbareframe::SecondsPerFrame(state, start);
	benchbareframe::SetFramesPerSecond(state);
	return flSecondsPerFrame;
}

// The replay's frames frameOf() hands, timed as RunRecordedFrames: a frame's
// seconds go to flReplaySeconds for the frames timed beside it, and the
// replay's nCalls surface calls to the "calls" counter.
template <class FrameOf>
void RunReplayFrames(benchmark::State &state, FrameOf frameOf, bool bPainted, std::size_t nCalls,
					 double &flReplaySeconds)
{
	flReplaySeconds = RunRecordedFrames(state, frameOf, bPainted);
	state.counters["calls"] = static_cast<double>(nCalls);
}

// The frames frameOf() hands, timed as RunRecordedFrames, with "x_replay" their
// time over the replay's when the replay ran first (flReplaySeconds above 0).
template <class FrameOf>
void RunFramesBesideReplay(benchmark::State &state, FrameOf frameOf, bool bPainted, double flReplaySeconds)
{
	const double flSeconds = RunRecordedFrames(state, frameOf, bPainted);
	if (flSeconds > 0.0 && flReplaySeconds > 0.0)
		state.counters["x_replay"] = flSeconds / flReplaySeconds;
}

// The mean difference per channel of two pictures of the same size; 255 when their sizes differ.
inline double MeanPictureDifference(const CRenderPicture &a, const CRenderPicture &b)
{
	if (a.m_nWidth != b.m_nWidth || a.m_nHeight != b.m_nHeight || a.m_Pixels.size() != b.m_Pixels.size() ||
		a.m_Pixels.empty())
		return 255.0;
	double flSum = 0.0;
	for (std::size_t i = 0; i < a.m_Pixels.size(); ++i)
		flSum += std::abs(static_cast<int>(a.m_Pixels[i]) - static_cast<int>(b.m_Pixels[i]));
	return flSum / static_cast<double>(a.m_Pixels.size());
}

// Paints the frame frameOf() hands, then the one replayOf() hands, into
// flDifference; "" when both are drawn and differ by at most flMost a channel,
// else why not (pszWhose names the frame's owner: "the HUD's").
template <class FrameOf, class ReplayOf>
std::string ReplayPictureProblem(FrameOf frameOf, ReplayOf replayOf, const char *pszWhose, double flMost,
								 double &flDifference)
{
	CDrawListPainter &painter = CDrawListPainter::Get();
	CRenderPicture framePicture;
	CRenderPicture replayPicture;
	std::string error;
	if (!painter.Paint(frameOf(), "", framePicture, error) || !painter.Paint(replayOf(), "", replayPicture, error))
		return "the painter drew no picture: " + error;
	flDifference = MeanPictureDifference(framePicture, replayPicture);
	if (flDifference > flMost)
		return "the replay's picture is not " + std::string(pszWhose) + ": they differ by " +
			   std::to_string(flDifference) + " a channel on average";
	return "";
}
} // namespace benchreplayframes
