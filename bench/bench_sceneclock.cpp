// The scene clock playing generated scenes of mixed events (speech with tags
// and captions, gestures with playback tags, flex animations of many tracks,
// sequences, looks, moves, loops, triggers, sections, anchored events, nested
// and overlapping spans on several actors and channels) through a scene of
// fixed length, at three sizes: the time per event should stay about the same.
// Also one step starting every event of a scene whose events share one start,
// with and without end times, on channels each holding many of them. Beside
// each, a reference making the same callbacks from a prepared list.
#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/animation/choreography/file/scenetexttokenizer.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float SCENE_CLOCK_BENCH_LENGTH = 20.0f;
constexpr float SCENE_CLOCK_BENCH_STEP = 0.05f;
constexpr int SCENE_CLOCK_BENCH_ACTORS = 4;
constexpr int SCENE_CLOCK_BENCH_CHANNELS = 5;

std::string SceneClockBenchTime(float start, float end)
{
	return "      time " + std::to_string(start) + " " + std::to_string(end) + "\n";
}

// One event of the mixed kinds; times on a tenth-second grid, so that many
// events share a start, with spans from a fifth of a second to the whole scene.
std::string SceneClockBenchEvent(int i)
{
	const unsigned hash = static_cast<unsigned>(i) * 2654435761u;
	const float start = static_cast<float>((hash >> 8) % 190) * 0.1f;
	const float spans[] = {0.2f, 0.5f, 1.0f, 3.0f, 8.0f};
	const float end = std::min(start + spans[(hash >> 4) % 5], SCENE_CLOCK_BENCH_LENGTH);
	const std::string name = "\"e" + std::to_string(i % 7) + "\"";
	const std::string wav = "\"line" + std::to_string(i) + ".wav\"";
	switch (i % 11)
	{
	case 0:
		return "    event speak " + name + "\n    {\n" + SceneClockBenchTime(start, end) + "      param " + wav +
			   "\n      tags\n      {\n        \"mid\" 0.5\n      }\n      cctype \"cc_master\"\n      cctoken \"tok" +
			   std::to_string(i % 3) + "\"\n    }\n";
	case 1:
		return "    event gesture " + name + "\n    {\n" + SceneClockBenchTime(start, end) +
			   "      param \"g_wave\"\n      absolutetags playback_time\n      {\n        \"apex\" 0.3\n"
			   "        \"loop\" 0.6\n      }\n    }\n";
	case 2:
	{
		std::string text = "    event flexanimation " + name + "\n    {\n" + SceneClockBenchTime(start, end) +
						   "      flexanimations samples_use_time\n      {\n";
		for (int track = 0; track < 12; ++track)
		{
			text += "        \"flex" + std::to_string(track) + "\" " + (track % 3 ? "" : "combo ") +
					"range 0 1\n        {\n          0.1 0.5\n          0.2 0.9\n        }\n";
			if (track % 3 == 0)
				text += "        {\n          0.1 0.25\n        }\n";
		}
		return text + "      }\n    }\n";
	}
	case 3:
		return "    event sequence " + name + "\n    {\n" + SceneClockBenchTime(start, end) +
			   "      param \"idle\"\n      event_ramp\n      {\n        0.1 0.5\n        0.15 1\n      }\n    }\n";
	case 4:
		return "    event lookat " + name + "\n    {\n" + SceneClockBenchTime(start, end) +
			   "      param \"!player\"\n      pitch 10\n      yaw 20\n    }\n";
	case 5:
		return "    event moveto " + name + "\n    {\n" + SceneClockBenchTime(start, end) +
			   "      param \"mark\"\n      distancetotarget 40\n    }\n";
	case 6:
		return "    event loop " + name + "\n    {\n" + SceneClockBenchTime(start, -1.0f) +
			   "      param \"0.5\"\n      loopcount 2\n    }\n";
	case 7:
		return "    event firetrigger " + name + "\n    {\n" + SceneClockBenchTime(start, -1.0f) +
			   "      param \"1\"\n    }\n";
	case 8:
		return "    event interrupt " + name + "\n    {\n" + SceneClockBenchTime(start, end) + "    }\n";
	case 9:
	{
		// The speech line nine events back, or eleven before it where a section took its place.
		const int speech = (i - 9) % 40 == 39 ? i - 20 : i - 9;
		return "    event generic " + name + "\n    {\n" + SceneClockBenchTime(start, end) +
			   "      relativetag \"mid\" \"line" + std::to_string(speech) + ".wav\"\n    }\n";
	}
	default:
		return "    event expression " + name + "\n    {\n" + SceneClockBenchTime(start, end) +
			   "      param \"face\"\n      param2 \"happy\"\n      resumecondition\n    }\n";
	}
}

// The events spread over the actors' channels, one in 40 of them a scene-wide
// section (every fourth with a resume condition).
std::string SceneClockBenchText(int count)
{
	std::vector<std::string> channels(SCENE_CLOCK_BENCH_ACTORS * SCENE_CLOCK_BENCH_CHANNELS);
	std::string text;
	for (int i = 0; i < count; ++i)
	{
		if (i % 40 == 39)
		{
			text += "event section \"pause" + std::to_string(i) + "\"\n{\n" +
					SceneClockBenchTime(static_cast<float>((i * 7) % 190) * 0.1f, -1.0f) +
					(i % 160 == 39 ? "  resumecondition\n" : "") + "}\n";
			continue;
		}
		channels[static_cast<size_t>(i) % channels.size()] += SceneClockBenchEvent(i);
	}
	for (int actor = 0; actor < SCENE_CLOCK_BENCH_ACTORS; ++actor)
	{
		text += "actor \"actor" + std::to_string(actor) + "\"\n{\n";
		for (int channel = 0; channel < SCENE_CLOCK_BENCH_CHANNELS; ++channel)
			text += "  channel \"c" + std::to_string(channel) + "\"\n  {\n" +
					channels[static_cast<size_t>(actor * SCENE_CLOCK_BENCH_CHANNELS + channel)] + "  }\n";
		text += "}\n";
	}
	return text;
}

class CSceneClockBenchCallback : public IChoreoEventCallback
{
public:
	void OnEventStart(float, ChoreoScene *, CChoreoEvent *pEvent) override { Record(pEvent); }
	void OnEventEnd(float, ChoreoScene *, CChoreoEvent *pEvent) override { Record(pEvent); }
	void OnEventProcess(float, ChoreoScene *, CChoreoEvent *pEvent) override { Record(pEvent); }
	bool IsEventComplete(float, ChoreoScene *, CChoreoEvent *) override { return true; }

	void Record(CChoreoEvent *pEvent)
	{
		++m_nCalls;
		if (m_pCalled)
			m_pCalled->push_back(pEvent);
	}

	long long m_nCalls = 0;
	std::vector<CChoreoEvent *> *m_pCalled = nullptr;
};

// The whole run: reset, then fixed steps until the clock reports the end.
void SceneClockBenchPlay(ChoreoScene &scene)
{
	scene.SetSpeechLatency(0.15f);
	scene.ResetPlayback(true, 0.0f, SCENE_CLOCK_BENCH_LENGTH);
	for (float t = scene.GetTime(); !scene.IsFinished() && t < SCENE_CLOCK_BENCH_LENGTH + 1.0f;)
	{
		t += SCENE_CLOCK_BENCH_STEP;
		scene.AdvanceTo(t);
		if (!scene.ArePausesComplete())
			continue;
		scene.ResumeAfterPause();
	}
}

std::unique_ptr<ChoreoScene> SceneClockBenchRead(const std::string &text, IChoreoEventCallback *pCallback)
{
	CSceneTextTokenizer tokens(text.c_str());
	auto pScene = std::make_unique<ChoreoScene>(pCallback);
	pScene->ParseFromBuffer("scenes/bench_mixed.qcd", &tokens);
	return pScene;
}

void SceneClockBenchRun(benchmark::State &state, const std::string &text, void (*pfnPlay)(ChoreoScene &))
{
	const int count = static_cast<int>(state.range(0));
	CSceneClockBenchCallback callback;
	std::unique_ptr<ChoreoScene> pScene = SceneClockBenchRead(text, &callback);
	if (pScene->GetEventCount() != count)
	{
		state.SkipWithError("the generated scene did not read back whole");
		return;
	}
	for (auto _ : state)
		pfnPlay(*pScene);
	state.counters["calls_per_run"] = static_cast<double>(callback.m_nCalls / static_cast<long long>(state.iterations()));
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
	state.SetComplexityN(count);
}

void BM_SceneClockMixedPlayback(benchmark::State &state)
{
	SceneClockBenchRun(state, SceneClockBenchText(static_cast<int>(state.range(0))), SceneClockBenchPlay);
}
BENCHMARK(BM_SceneClockMixedPlayback)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

// The same callbacks, in the same order, made from the list one run recorded.
void SceneClockBenchReference(benchmark::State &state, const std::string &text, void (*pfnPlay)(ChoreoScene &))
{
	const int count = static_cast<int>(state.range(0));
	CSceneClockBenchCallback callback;
	std::unique_ptr<ChoreoScene> pScene = SceneClockBenchRead(text, &callback);
	std::vector<CChoreoEvent *> called;
	callback.m_pCalled = &called;
	pfnPlay(*pScene);
	callback.m_pCalled = nullptr;
	if (pScene->GetEventCount() != count || called.empty())
	{
		state.SkipWithError("the generated scene did not read back whole");
		return;
	}
	IChoreoEventCallback *pCallback = &callback;
	for (auto _ : state)
	{
		for (CChoreoEvent *pEvent : called)
			pCallback->OnEventProcess(0.0f, pScene.get(), pEvent);
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
	state.SetComplexityN(count);
}

void BM_SceneClockMixedReference(benchmark::State &state)
{
	SceneClockBenchReference(state, SceneClockBenchText(static_cast<int>(state.range(0))), SceneClockBenchPlay);
}
BENCHMARK(BM_SceneClockMixedReference)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

// Events of one start on four channels, two in three without an end time and
// the others of one of two ends, with names of a few letters.
std::string SceneClockBenchOneStartText(int count)
{
	constexpr int channelCount = 4;
	std::vector<std::string> channels(channelCount);
	for (int i = 0; i < count; ++i)
	{
		const unsigned hash = static_cast<unsigned>(i) * 2654435761u;
		const std::string end = i % 3 ? "-1" : (hash >> 7) % 2 ? "1" : "2";
		channels[(hash >> 3) % channelCount] += "    event generic \"" + std::string(1, static_cast<char>('a' + (hash >> 11) % 5)) +
												"\" { time 0.5 " + end + " }\n";
	}
	std::string text = "actor \"a\"\n{\n";
	for (int c = 0; c < channelCount; ++c)
		text += "  channel \"c" + std::to_string(c) + "\"\n  {\n" + channels[static_cast<size_t>(c)] + "  }\n";
	return text + "}\n";
}

void SceneClockBenchOneStep(ChoreoScene &scene)
{
	// The step's smaller time is the start: events with and without end times start.
	scene.ResetPlayback(true, 0.0f, 3.0f);
	scene.SetTime(0.5f);
	scene.AdvanceTo(0.6f);
}

void BM_SceneClockOneStartStep(benchmark::State &state)
{
	SceneClockBenchRun(state, SceneClockBenchOneStartText(static_cast<int>(state.range(0))), SceneClockBenchOneStep);
}
BENCHMARK(BM_SceneClockOneStartStep)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SceneClockOneStartReference(benchmark::State &state)
{
	SceneClockBenchReference(state, SceneClockBenchOneStartText(static_cast<int>(state.range(0))),
							 SceneClockBenchOneStep);
}
BENCHMARK(BM_SceneClockOneStartReference)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();
} // namespace
