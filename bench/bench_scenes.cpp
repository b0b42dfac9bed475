// Fifty placed scenes of twenty events each (lines, expressions, flex
// animations, gestures, looks, facings, a sequence, triggers) on fifty
// "generic_actor" NPCs on the sample biped, each scene on its own actor and
// looking at the next one. One tick is the scene manager's update of every
// scene and each actor's scene think; a scene that has finished starts again
// in the same tick. Beside it a reference doing the bookkeeping part of the
// same work plainly: the same fifty scene files stepped by their own clocks
// with callbacks that only count, and the same controllers decayed by hand.
// The scenes, their actors and the sound scripts are written into a temporary
// game directory; nothing runs when a scene or the biped fails to load or the
// events do not reach the actors. Counter: us_per_tick (the goal is 750 or less).
#include "benchlevel.h"
#include "dlls/ai/ai_genericactor.h"
#include "dlls/animation/choreography/clock/choreoeventcallback.h"
#include "dlls/animation/choreography/file/scenetexttokenizer.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/scenes/sceneentity.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/platform.h"
#include "ostrum1/interface/interface.h"
#include "support/silentwave.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Measures a tick of the scene system on a small game built for the purpose, and a plain reference
// for it. SetUp calls Start, which writes the game directory, loads the file system from it,
// brings up the model and sound services, spawns the actors, then the scenes that name them, and
// plays a warm-up. Tick is shared by that warm-up and the first benchmark's timed loop. The
// reference parses the same generated texts into its own clocks and takes only the number of flex
// controllers from the actors. TearDown undoes the shared global state, because both benchmarks
// run in one process.
constexpr const char *BENCH_SCENES_BIPED = "models/characters/biped.mdl";
constexpr int BENCH_SCENES_COUNT = 50;
constexpr int BENCH_SCENES_EVENTS = 20;
constexpr float BENCH_SCENES_TICK = 0.015f;
constexpr float BENCH_SCENES_LENGTH = 6.0f;
// At 0.015 seconds a tick this is 1.8 seconds of play, by which time each scene's first speech,
// expression, flex animation and gesture have started.
constexpr int BENCH_SCENES_WARMUP_TICKS = 120;

// Formats the time line of an event. The triggers pass -1 as the end, where the other events pass
// a later time.
std::string BenchScenesTime(float start, float end)
{
	return "      time " + std::to_string(start) + " " + std::to_string(end) + "\n";
}

// Twenty events of scene s: eighteen on "!target1", spread over the scene's
// six seconds on five channels, and two triggers on the scene itself.
std::string BenchScenesText(int s)
{
	// Staggers the scenes so that their events do not all start in the same tick. Scene 7 gets 2 *
	// 0.05 = 0.1, which puts its speech at 0.6 and 3.6. Scenes whose numbers differ by a multiple
	// of five have identical texts, and the looks, facings, sequence and triggers are not shifted.
	const float shift = static_cast<float>(s % 5) * 0.05f;
	std::string audio, face, body, look, move;
	for (int i = 0; i < 2; ++i)
	{
		const float start = 0.5f + 3.0f * static_cast<float>(i) + shift;
		audio += "    event speak \"line" + std::to_string(i) + "\"\n    {\n" + BenchScenesTime(start, start + 1.5f) +
				 "      param \"Bench.Line\"\n      cctype \"cc_master\"\n      cctoken \"Bench.Line\"\n    }\n";
	}
	for (int i = 0; i < 3; ++i)
	{
		// Starts are 2.0 apart and each expression lasts 1.8, so one ends 0.2 before the next
		// begins. They do overlap the flex animations, which share the channel.
		const float start = 2.0f * static_cast<float>(i) + shift;
		face += "    event expression \"smile" + std::to_string(i) + "\"\n    {\n" + BenchScenesTime(start, start + 1.8f) +
				"      param \"biped/test\"\n      param2 \"smile\"\n    }\n";
	}
	for (int i = 0; i < 4; ++i)
	{
		const float start = 1.5f * static_cast<float>(i) + shift;
		// Sample times count from the event's own start and run to 1.4, its length. The combo
		// track takes a second block of samples after the first.
		face += "    event flexanimation \"lids" + std::to_string(i) + "\"\n    {\n" +
				BenchScenesTime(start, start + 1.4f) +
				"      flexanimations\n      {\n        \"lid_raiser\" combo\n        {\n          0.0 0.2\n"
				"          0.7 0.9\n          1.4 0.1\n        }\n        {\n          0.0 0.5\n          1.4 0.5\n"
				"        }\n      }\n    }\n";
	}
	for (int i = 0; i < 3; ++i)
	{
		const float start = 0.2f + 2.0f * static_cast<float>(i) + shift;
		body += "    event gesture \"wave" + std::to_string(i) + "\"\n    {\n" + BenchScenesTime(start, start + 1.5f) +
				"      param \"gesture_wave\"\n    }\n";
	}
	for (int i = 0; i < 3; ++i)
	{
		const float start = 2.0f * static_cast<float>(i);
		look += "    event lookat \"at_next" + std::to_string(i) + "\"\n    {\n" + BenchScenesTime(start, start + 1.5f) +
				"      param \"!target2\"\n    }\n";
	}
	for (int i = 0; i < 2; ++i)
	{
		const float start = 1.0f + 3.0f * static_cast<float>(i);
		move += "    event face \"to_next" + std::to_string(i) + "\"\n    {\n" + BenchScenesTime(start, start + 1.0f) +
				"      param \"!target2\"\n    }\n";
	}
	body += "    event sequence \"stand\"\n    {\n" + BenchScenesTime(4.0f, 5.5f) + "      param \"idle\"\n    }\n";
	std::string text;
	for (int i = 0; i < 2; ++i)
		text += "event firetrigger \"mark" + std::to_string(i) + "\"\n{\n" +
				BenchScenesTime(1.0f + 2.0f * static_cast<float>(i), -1.0f) + "  param \"" + std::to_string(i + 1) +
				"\"\n}\n";
	// The text names only "!target1" and "!target2". Which actors these are is set by the target1
	// and target2 keys that Start gives each scene entity, so one text serves for any pair.
	text += "actor \"!target1\"\n{\n  channel \"audio\"\n  {\n" + audio + "  }\n  channel \"face\"\n  {\n" + face +
			"  }\n  channel \"body\"\n  {\n" + body + "  }\n  channel \"look\"\n  {\n" + look +
			"  }\n  channel \"move\"\n  {\n" + move + "  }\n}\n";
	return text;
}

// A fresh directory under the system's temporary directory, removed at the end.
class CBenchScenesGameDir
{
public:
	CBenchScenesGameDir()
	{
		// mkdtemp replaces the X characters in place, so it needs a writable buffer. If it fails,
		// m_Path stays empty, which Start reports as an error and the destructor takes as nothing
		// to remove.
		std::string pattern = (std::filesystem::temp_directory_path() / "bench_scenes_XXXXXX").string();
		if (mkdtemp(pattern.data()))
			m_Path = pattern;
	}
	~CBenchScenesGameDir()
	{
		// The overload with an error code is used so that a failed removal does not throw out of
		// the destructor.
		std::error_code ignored;
		if (!m_Path.empty())
			std::filesystem::remove_all(m_Path, ignored);
	}
	const std::filesystem::path &Path() const { return m_Path; }

private:
	std::filesystem::path m_Path;
};

// Counts the clock's callbacks: the reference's share of the scene work.
class CBenchScenesCountingCallback final : public IChoreoEventCallback
{
public:
	void OnEventStart(float, ChoreoScene *, CChoreoEvent *) override { ++m_nCalls; }
	void OnEventEnd(float, ChoreoScene *, CChoreoEvent *) override { ++m_nCalls; }
	void OnEventProcess(float, ChoreoScene *, CChoreoEvent *) override { ++m_nCalls; }
	bool IsEventComplete(float, ChoreoScene *, CChoreoEvent *) override { return true; }

	// Totalled over the whole run and divided by the iterations at the end. Completion queries are
	// not counted.
	long long m_nCalls = 0;
};

// Each registered benchmark has its own fixture object and with it its own temporary directory,
// while the services and global pointers are shared. The library may run SetUp and TearDown
// several times for one benchmark while it settles on an iteration count, so each SetUp has to
// find the entity lists empty.
class ScenesBench : public benchmark::Fixture
{
public:
	void SetUp(benchmark::State &state) override
	{
		benchlevel::BeginLevel();
		benchlevel::SetTick(1000);
		// An empty string means success. After an error the benchmark body is still entered, but
		// its timed loop does not run, and TearDown follows as usual, so both have to cope with a
		// partly finished Start.
		const std::string problem = Start();
		if (!problem.empty())
			state.SkipWithError(problem.c_str());
		else
			benchlevel::RefuseOnLevelWarnings(state);
	}
	void TearDown(benchmark::State &) override
	{
		// The lists are emptied before the level ends, so that no entity pointer from this run is
		// left for the next SetUp, which appends to them.
		m_Scenes.clear();
		m_Actors.clear();
		SceneTextCache().Flush();
		SoundEmitterSystem().LevelShutdownPostEntity();
		benchlevel::EndLevel();
		// The game's pointers to the sound services are cleared before the services shut down and
		// lose their file system. The global file system pointer goes last.
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
		EngineSoundServer().SetFileSystem(nullptr);
		benchlevel::EndHostLevel();
		HostLevel().SetFileSystem(nullptr);
		g_pFileSystem = nullptr;
	}

protected:
	// One server tick: the clock moves on, the scene manager advances every
	// scene, each actor carries out its events, finished scenes start again.
	void Tick()
	{
		benchlevel::SetTick(benchlevel::g_Globals.m_nTickCount + 1);
		CSceneManager *pManager = GetSceneManager();
		pManager->Think();
		// Think is called directly here, so the time of this call is recorded by hand.
		pManager->SetLastThink(-1, benchlevel::g_Globals.m_flCurTime);
		for (CGenericActor *pActor : m_Actors)
			pActor->ProcessSceneEvents();
		for (CSceneEntity *pScene : m_Scenes)
		{
			// Keeps the load steady. A six-second scene lasts about 400 ticks of 0.015 seconds,
			// and without the restart a long run would mostly time idle scenes. A restarted scene
			// first advances in the next tick.
			if (!pScene->IsPlayingBack())
				pScene->StartPlayback();
		}
	}

	// Plain pointers that nothing here deletes. Scene i plays on actor i, so the two lists have to
	// be filled in the same order.
	std::vector<CSceneEntity *> m_Scenes;
	std::vector<CGenericActor *> m_Actors;

private:
	// Returns an empty string on success, otherwise the reason for SkipWithError. The steps depend
	// on each other: the files have to exist before the file system is pointed at them, the file
	// system before the sound scripts are read, and the model has to be precached before the
	// actors spawn.
	std::string Start()
	{
		if (m_GameDir.Path().empty() || !WriteGame())
			return "the temporary game directory could not be written";
		if (!LoadFileSystem())
			return "the file-system module did not load";
		HostLevel().SetFileSystem(m_pFileSystem);
		HostLevel().SetLevel(nullptr);
		g_pFileSystem = m_pFileSystem;
		g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
		SoundEmitter().SetFileSystem(m_pFileSystem);
		EngineSoundServer().SetFileSystem(m_pFileSystem);
		if (!g_pModelInfo || !SoundEmitter().Init(GetOwnFactory()))
			return "the model service or the sound scripts did not start";
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
		CBaseEntity::PrecacheModel(BENCH_SCENES_BIPED);
		for (int i = 0; i < BENCH_SCENES_COUNT; ++i)
		{
			auto *pActor = static_cast<CGenericActor *>(CreateEntityByName("generic_actor"));
			if (!pActor)
				return "no generic_actor";
			// The scenes find their actors by this name, so it has to match the target keys set
			// below.
			pActor->KeyValue("targetname", ("actor" + std::to_string(i)).c_str());
			pActor->KeyValue("model", BENCH_SCENES_BIPED);
			pActor->Spawn();
			// Places the actors on a grid of ten to a row, 96 units apart. Actor 23 stands at
			// (288, 192, 0).
			pActor->SetAbsOrigin(Vector(static_cast<float>(i % 10) * 96.0f, static_cast<float>(i / 10) * 96.0f, 0));
			if (!pActor->GetStudioHeader())
				return "the biped did not load";
			m_Actors.push_back(pActor);
		}
		for (int i = 0; i < BENCH_SCENES_COUNT; ++i)
		{
			auto *pScene = static_cast<CSceneEntity *>(CreateEntityByName("logic_choreographed_scene"));
			pScene->KeyValue("SceneFile", ("scenes/bench" + std::to_string(i) + ".qcd").c_str());
			pScene->KeyValue("target1", ("actor" + std::to_string(i)).c_str());
			// The remainder closes the ring: scene 49 looks at actor 0.
			pScene->KeyValue("target2", ("actor" + std::to_string((i + 1) % BENCH_SCENES_COUNT)).c_str());
			pScene->Spawn();
			pScene->Activate();
			// HasScene is tested first, so GetScene is used only when there is a scene. The count
			// catches a text that was read only in part, which would make the tick look cheaper.
			if (!pScene->HasScene() || pScene->GetScene()->GetEventCount() != BENCH_SCENES_EVENTS)
				return "scene " + std::to_string(i) + " did not load with its twenty events";
			m_Scenes.push_back(pScene);
		}
		for (CSceneEntity *pScene : m_Scenes)
			pScene->StartPlayback();
		// Stays true once any actor has had an active event in any warm-up tick. Otherwise the
		// benchmark could time scenes that play without doing anything to their actors.
		bool bEventsReached = false;
		for (int t = 0; t < BENCH_SCENES_WARMUP_TICKS; ++t)
		{
			Tick();
			for (CGenericActor *pActor : m_Actors)
				bEventsReached = bEventsReached || !pActor->m_ActiveEvents.empty();
		}
		return bEventsReached ? "" : "no scene event reached an actor";
	}

	// Fills the temporary directory with the biped, the expressions, the sound scripts, one wave
	// and the fifty scenes. The sound is found through a chain of names: the manifest lists
	// bench_sounds.txt, that defines "Bench.Line", and its wave path is taken below the sound
	// directory.
	bool WriteGame()
	{
		const std::filesystem::path game(VANTIRA_SOURCE_DIR "/game");
		const std::filesystem::path &root = m_GameDir.Path();
		std::error_code error;
		std::filesystem::create_directories(root / "models" / "characters", error);
		for (const char *pszFile : {"biped.mdl", "biped.ani", "biped_gestures.mdl"})
			std::filesystem::copy_file(game / "models" / "characters" / pszFile, root / "models" / "characters" / pszFile,
									   error);
		std::filesystem::copy(game / "expressions", root / "expressions", std::filesystem::copy_options::recursive,
							  error);
		std::filesystem::create_directories(root / "scripts", error);
		std::filesystem::create_directories(root / "scenes", error);
		std::filesystem::create_directories(root / "sound" / "bench", error);
		if (error)
			return false;
		// Each stream is a temporary that closes at the end of its statement, so the contents are
		// written out before the file system opens them.
		std::ofstream(root / "scripts" / "game_sounds_manifest.txt")
			<< "\"game_sounds_manifest\" { \"file\" \"scripts/bench_sounds.txt\" }\n";
		std::ofstream(root / "scripts" / "bench_sounds.txt")
			<< "\"Bench.Line\" { \"channel\" \"CHAN_VOICE\" \"wave\" \"bench/line.wav\" }\n";
		// The wave is given the same 1.5 as the length of the speech events that play it.
		std::ofstream(root / "sound" / "bench" / "line.wav", std::ios::binary) << testsupport::SilentWave(1.5f);
		for (int i = 0; i < BENCH_SCENES_COUNT; ++i)
			std::ofstream(root / "scenes" / ("bench" + std::to_string(i) + ".qcd")) << BenchScenesText(i);
		return true;
	}

	// Loads the module from beside the executable and asks its factory for the interface. A
	// missing library, symbol or interface each leaves m_pFileSystem null and returns false.
	bool LoadFileSystem()
	{
		m_pModule = dlopen((std::string(Plat_GetExecutableDir()) + "/filesystem_stdio.so").c_str(), RTLD_NOW);
		auto factory = m_pModule ? reinterpret_cast<InterfaceFactory>(dlsym(m_pModule, CREATEINTERFACE_PROCNAME)) : nullptr;
		m_pFileSystem = factory ? static_cast<IQFileSystem *>(factory(QFILESYSTEM_INTERFACE_VERSION, nullptr)) : nullptr;
		if (!m_pFileSystem)
			return false;
		// Old search paths are dropped first, so that files come from this fixture's directory and
		// not from one set earlier.
		m_pFileSystem->RemoveAllSearchPaths();
		return m_pFileSystem->SetGameDirectory(m_GameDir.Path().c_str()) && m_pFileSystem->AddSearchPath("", "GAME");
	}

	CBenchScenesGameDir m_GameDir;
	void *m_pModule = nullptr;
	IQFileSystem *m_pFileSystem = nullptr;
};
} // namespace

// SetUp has already played the warm-up, so timing starts with the scenes in mid-play.
BENCHMARK_DEFINE_F(ScenesBench, FiftyScenesOfTwentyEventsOnFiftyActors)(benchmark::State &state)
{
	for (auto _ : state)
		Tick();
	benchlevel::SetPerTick(state);
}
BENCHMARK_REGISTER_F(ScenesBench, FiftyScenesOfTwentyEventsOnFiftyActors)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(ScenesBench, SameScenesByTheirClocksReference)(benchmark::State &state)
{
	// Declared before the clocks, which hold its address, so that it is destroyed after them.
	CBenchScenesCountingCallback callback;
	std::vector<std::unique_ptr<ChoreoScene>> clocks;
	std::vector<std::string> texts;
	for (int i = 0; i < BENCH_SCENES_COUNT; ++i)
	{
		texts.push_back(BenchScenesText(i));
		// The tokenizer reads the string stored in texts and is gone before the next push_back can
		// move the strings.
		CSceneTextTokenizer tokens(texts.back().c_str());
		auto pClock = std::make_unique<ChoreoScene>(&callback);
		pClock->ParseFromBuffer("scenes/bench.qcd", &tokens);
		pClock->ResetPlayback(true, 0.0f, BENCH_SCENES_LENGTH);
		clocks.push_back(std::move(pClock));
	}
	std::vector<float> times(clocks.size(), 0.0f);
	// One value per flex controller of each actor's model, so that the decay covers as many values
	// as the actors have.
	std::vector<std::vector<float>> controllers(m_Actors.size());
	for (size_t i = 0; i < m_Actors.size(); ++i)
		controllers[i].assign(static_cast<size_t>(m_Actors[i]->FlexControllerCount()), 0.5f);
	for (auto _ : state)
	{
		for (size_t i = 0; i < clocks.size(); ++i)
		{
			times[i] += BENCH_SCENES_TICK;
			// Wraps a finished clock back to zero, as Tick restarts a finished scene. The clocks
			// all start at zero and step together, so they wrap in the same tick.
			if (times[i] > BENCH_SCENES_LENGTH)
			{
				times[i] = 0.0f;
				clocks[i]->ResetPlayback(true, 0.0f, BENCH_SCENES_LENGTH);
			}
			clocks[i]->AdvanceTo(times[i]);
		}
		for (std::vector<float> &values : controllers)
		{
			for (float &value : values)
				value *= 0.95f;
		}
		// Tells the compiler that memory may be read here. It could otherwise drop the decayed
		// values, which nothing uses later.
		benchmark::ClobberMemory();
	}
	benchlevel::SetPerTick(state);
	// The minimum of 1 avoids a division by zero when the run was skipped before its first
	// iteration.
	state.counters["callbacks_per_tick"] =
		static_cast<double>(callback.m_nCalls) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK_REGISTER_F(ScenesBench, SameScenesByTheirClocksReference)->Unit(benchmark::kMicrosecond);
