// Scene file reading speed over a generated 1 MB scene, beside the core's
// key-values parser reading a key-value text of the same size and shape; and
// inputs crafted against quadratic costs, at two sizes each, whose times
// should grow about as their sizes do: events anchored to as many speech
// lines' tags, "time" keys after a long flex track, and one clock step
// starting every event of a scene.
#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/animation/choreography/file/scenetexttokenizer.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Builds scene texts in memory and times ChoreoScene::ParseFromBuffer on them through a
// CSceneTextTokenizer. The two large texts are built once, kept in one static and shared by the
// first two benchmarks, each of which reads its text once untimed and gives up if the result is
// not as expected. The two crafted texts go through one common timing function. The last benchmark
// parses before its loop and times only playback.
constexpr size_t BENCH_SCENE_TEXT_SIZE = 1024 * 1024;

// The same records in both formats. m_nEvents counts the events appended, and BM_SceneFileRead
// compares it with what the parser found.
struct CBenchSceneTexts
{
	std::string m_Scene;
	std::string m_KeyValues;
	int m_nEvents = 0;
};

// Appends one event to both texts, which have to stay in step for the comparison to hold. Actor 2
// with index 3 gives line_2_3, running from 3.250000 to 4.000000, so a channel's events follow
// each other with a quarter second between them.
void BenchSceneAddEvent(CBenchSceneTexts &texts, int actor, int index)
{
	const std::string name = "line_" + std::to_string(actor) + "_" + std::to_string(index);
	const std::string start = std::to_string(index) + ".250000";
	const std::string end = std::to_string(index + 1) + ".000000";
	texts.m_Scene += "      event speak \"" + name + "\"\n      {\n        time " + start + " " + end +
					 "\n        param \"npc." + name + "\"\n        tags\n        {\n          \"word\" 0.500000\n"
					 "        }\n        cctype \"cc_master\"\n        cctoken \"" + name + "\"\n      }\n";
	texts.m_KeyValues += "\t\t\t\"" + name + "\"\n\t\t\t{\n\t\t\t\t\"time\"\t\"" + start + " " + end +
						 "\"\n\t\t\t\t\"param\"\t\"npc." + name + "\"\n\t\t\t\t\"tags\"\n\t\t\t\t{\n\t\t\t\t\t\"word\"\t\"0.5\"\n"
						 "\t\t\t\t}\n\t\t\t\t\"cctype\"\t\"cc_master\"\n\t\t\t\t\"cctoken\"\t\"" + name + "\"\n\t\t\t}\n";
	++texts.m_nEvents;
}

// Actors of one channel of speech events each, until the scene text reaches
// 1 MB; the key-value text holds the same records and is padded to that size.
const CBenchSceneTexts &BenchSceneTexts()
{
	// Built on the first call and returned unchanged after that. The header line written below
	// makes m_Scene non-empty, which is what marks the texts as built.
	static CBenchSceneTexts s_Texts;
	if (!s_Texts.m_Scene.empty())
		return s_Texts;
	s_Texts.m_Scene = "// Choreo version 1\n";
	s_Texts.m_KeyValues = "\"scene\"\n{\n";
	// The size is tested only between actors, so the last actor is complete and the text ends
	// somewhat above 1 MB. m_nEvents is therefore a multiple of 40.
	for (int actor = 0; s_Texts.m_Scene.size() < BENCH_SCENE_TEXT_SIZE; ++actor)
	{
		const std::string name = "actor_" + std::to_string(actor);
		s_Texts.m_Scene += "actor \"" + name + "\"\n{\n  channel \"audio\"\n  {\n";
		s_Texts.m_KeyValues += "\t\"" + name + "\"\n\t{\n\t\t\"audio\"\n\t\t{\n";
		for (int index = 0; index < 40; ++index)
			BenchSceneAddEvent(s_Texts, actor, index);
		s_Texts.m_Scene += "  }\n}\n\n";
		s_Texts.m_KeyValues += "\t\t}\n\t}\n";
	}
	s_Texts.m_Scene += "fps 60\nsnap off\n";
	// A key-value record is shorter than its scene record, so three-byte comment lines fill the
	// gap inside the root block. The loop stops one to three bytes short of the scene's size, and
	// the closing two bytes leave the texts within one byte of each other.
	while (s_Texts.m_KeyValues.size() + 3 < s_Texts.m_Scene.size())
		s_Texts.m_KeyValues += "//\n";
	s_Texts.m_KeyValues += "}\n";
	return s_Texts;
}

void BM_SceneFileRead(benchmark::State &state)
{
	const CBenchSceneTexts &texts = BenchSceneTexts();
	{
		CSceneTextTokenizer tokens(texts.m_Scene.c_str());
		ChoreoScene check(nullptr);
		check.ParseFromBuffer("scenes/bench.qcd", &tokens);
		// With 40 events to an actor, the actor count has to be m_nEvents / 40. Without this check
		// a parser that stopped early would just look fast.
		if (check.GetEventCount() != texts.m_nEvents || check.GetActorCount() != texts.m_nEvents / 40)
		{
			state.SkipWithError("the generated scene did not read back whole");
			return;
		}
	}
	for (auto _ : state)
	{
		// A new tokenizer starts each pass at the beginning of the text. The scene is also
		// destroyed inside the loop, so its cleanup counts towards the time.
		CSceneTextTokenizer tokens(texts.m_Scene.c_str());
		ChoreoScene scene(nullptr);
		scene.ParseFromBuffer("scenes/bench.qcd", &tokens);
		benchmark::DoNotOptimize(scene.GetEventCount());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texts.m_Scene.size()));
}
BENCHMARK(BM_SceneFileRead)->Unit(benchmark::kMillisecond);

void BM_KeyValuesSameSize(benchmark::State &state)
{
	const CBenchSceneTexts &texts = BenchSceneTexts();
	{
		KeyValues *pCheck = new KeyValues("scene");
		const bool bLoaded = pCheck->LoadFromBuffer("scene.txt", texts.m_KeyValues.c_str());
		// Looked up before Destroy, since pCheck cannot be used after it.
		const bool bWhole = bLoaded && pCheck->FindKey("actor_0") != nullptr;
		pCheck->Destroy();
		if (!bWhole)
		{
			state.SkipWithError("the key-value text did not load");
			return;
		}
	}
	for (auto _ : state)
	{
		KeyValues *pKeys = new KeyValues("scene");
		pKeys->LoadFromBuffer("scene.txt", texts.m_KeyValues.c_str());
		benchmark::DoNotOptimize(pKeys->GetFirstSubKey());
		pKeys->Destroy();
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texts.m_KeyValues.size()));
}
BENCHMARK(BM_KeyValuesSameSize)->Unit(benchmark::kMillisecond);

// With count 2 the speech events carry line0.wav and line1.wav, and the second channel refers to
// line1.wav first, then line0.wav. Event and tag names are all alike, so only the param tells one
// anchor from another.
std::string BenchAnchoredScene(int count)
{
	std::string text = "actor \"a\"\n{\n  channel \"speech\"\n  {\n";
	for (int i = 0; i < count; ++i)
		text += "event speak \"s\" { time " + std::to_string(i) + " " + std::to_string(i + 1) + " param \"line" +
				std::to_string(i) + ".wav\" tags { \"t\" 0.5 } }\n";
	text += "  }\n  channel \"moves\"\n  {\n";
	for (int i = count; i-- > 0;)
		text += "event generic \"m\" { time 100 101 relativetag \"t\" \"line" + std::to_string(i) + ".wav\" }\n";
	return text + "  }\n}\n";
}

// Samples are written latest first: count 4 gives 7.5, 5.0, 2.5 and 0.0.
std::string BenchTimeKeysScene(int count)
{
	std::string text = "event flexanimation \"f\"\n{\n  time 0 10\n  flexanimations samples_use_time\n  {\n    \"jaw\"\n    {\n";
	for (int i = count; i-- > 0;)
		text += std::to_string(10.0 * i / count) + " 0.5\n";
	text += "    }\n  }\n";
	// The end alternates between 9.5 and 10, so each key changes the event's length and none
	// repeats the one before it.
	for (int i = 0; i < count; ++i)
		text += i % 2 ? "  time 0 10\n" : "  time 0 9.5\n";
	return text + "}\n";
}

// The caller builds the text before the loop, so generating it is not timed.
void BenchReadCrafted(benchmark::State &state, const std::string &text)
{
	for (auto _ : state)
	{
		CSceneTextTokenizer tokens(text.c_str());
		ChoreoScene scene(nullptr);
		scene.ParseFromBuffer("scenes/crafted.qcd", &tokens);
		benchmark::DoNotOptimize(scene.GetEventCount());
	}
	state.SetComplexityN(state.range(0));
}

void BM_SceneManyAnchors(benchmark::State &state)
{
	BenchReadCrafted(state, BenchAnchoredScene(static_cast<int>(state.range(0))));
}
// The second size is four times the first: linear cost shows as about four times the time,
// quadratic cost as about sixteen.
BENCHMARK(BM_SceneManyAnchors)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SceneManyTimeKeys(benchmark::State &state)
{
	BenchReadCrafted(state, BenchTimeKeysScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneManyTimeKeys)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

class CBenchNullCallback : public IChoreoEventCallback
{
public:
	void OnEventStart(float, ChoreoScene *, CChoreoEvent *) override {}
	void OnEventEnd(float, ChoreoScene *, CChoreoEvent *) override {}
	void OnEventProcess(float, ChoreoScene *, CChoreoEvent *) override {}
	bool IsEventComplete(float, ChoreoScene *, CChoreoEvent *) override { return true; }
};

// Events of one start and ever later ends: each ranks before all earlier ones.
void BM_SceneStepManyStarts(benchmark::State &state)
{
	const int count = static_cast<int>(state.range(0));
	std::string text;
	// Ends grow by 0.0001 from 1.0, reaching 2.9999 at 20000 events, which stays inside the
	// playback range of 3.0 set below.
	for (int i = 0; i < count; ++i)
		text += "event generic \"e\" { time 0.05 " + std::to_string(1.0 + 0.0001 * i) + " }\n";
	CBenchNullCallback callback;
	CSceneTextTokenizer tokens(text.c_str());
	ChoreoScene scene(&callback);
	scene.ParseFromBuffer("scenes/crafted.qcd", &tokens);
	for (auto _ : state)
	{
		// Rewinding lets the events start again in every pass. They all start at 0.05 and end at
		// 1.0 or later, so all are running at 0.2.
		scene.ResetPlayback(true, 0.0f, 3.0f);
		scene.SetTime(0.1f);
		scene.AdvanceTo(0.2f);
	}
	state.SetComplexityN(count);
}
BENCHMARK(BM_SceneStepManyStarts)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace
