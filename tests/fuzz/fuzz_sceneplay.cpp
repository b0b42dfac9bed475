// Scene playback: any text the scene entity's reader accepts as a scene file
// is played by a "logic_choreographed_scene" for five seconds of server ticks
// on two "generic_actor" NPCs (its first and second targets) and a flexing
// entity (its third), each actor carrying out its events every tick; the scene
// is then cancelled and everything removed. Nothing may crash, hang or read
// outside memory, whatever the events, their times, tags, tracks and names.
// Input: the text of "scenes/fuzz.qcd".
#include "fuzzgame.h"

#include "dlls/ai/ai_genericactor.h"
#include "dlls/animation/scenes/sceneentity.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/level/hostlevel.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Step between server ticks; the clock is worked out as tick count times this value.
constexpr float FUZZ_SCENEPLAY_TICK = 0.015f;
constexpr float FUZZ_SCENEPLAY_SECONDS = 5.0f;
// The clock starts at 1000 * 0.015 = 15 seconds for each input, so a scene never begins at time
// zero.
constexpr int FUZZ_SCENEPLAY_START_TICK = 1000;

// A face with a combined pair of lid controllers, a jaw, an idle, a walk and
// tagged, posture and plain gestures.
constexpr const char *FUZZ_SCENEPLAY_MODEL =
	"{\n"
	" \"name\" \"actor.mdl\" \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 72\" \"eyeposition\" \"0 0 64\"\n"
	" \"bone\" { \"name\" \"root\" }\n"
	" \"animation\" { \"name\" \"still\" \"fps\" \"30\" \"frames\" \"32\" }\n"
	" \"sequence\" { \"name\" \"idle\" \"activity\" \"ACT_IDLE\" \"loop\" \"1\" \"animation\" \"still\" }\n"
	" \"sequence\" { \"name\" \"walk\" \"activity\" \"ACT_WALK\" \"loop\" \"1\" \"animation\" \"still\" }\n"
	" \"sequence\" { \"name\" \"g_tagged\" \"animation\" \"still\""
	" \"keyvalues\" \"tavrilux { startloop G tags { apex 15 } }\" }\n"
	" \"sequence\" { \"name\" \"g_posture\" \"animation\" \"still\" \"keyvalues\" \"tavrilux { type posture }\" }\n"
	" \"sequence\" { \"name\" \"g_plain\" \"animation\" \"still\" }\n"
	" \"flexcontroller\" { \"name\" \"right_lid_raiser\" \"type\" \"eyes\" \"min\" \"0\" \"max\" \"1\" }\n"
	" \"flexcontroller\" { \"name\" \"left_lid_raiser\" \"type\" \"eyes\" \"min\" \"0\" \"max\" \"1\" }\n"
	" \"flexcontroller\" { \"name\" \"jaw_drop\" \"type\" \"mouth\" \"min\" \"-1\" \"max\" \"1\" }\n"
	"}\n";

// Lines the scenes may name; "Fuzz.Missing" names a wave that is not there.
constexpr const char *FUZZ_SCENEPLAY_SOUNDS =
	"\"Fuzz.Line\" { \"channel\" \"CHAN_VOICE\" \"wave\" \"fuzz/line.wav\" }\n"
	"\"Fuzz.Missing\" { \"channel\" \"CHAN_VOICE\" \"wave\" \"fuzz/missing.wav\" }\n";

// A RIFF wave of half a second of silence, 8-bit mono at 8000 Hz.
std::string FuzzScenePlayWave()
{
	// Lowest byte first, as RIFF stores its numbers: 4000 (0x0FA0) becomes A0 0F 00 00.
	auto le32 = [](uint32_t value) {
		std::string bytes(4, '\0');
		for (int i = 0; i < 4; ++i)
			bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
		return bytes;
	};
	// One byte a sample at 8000 samples a second, so 4000 bytes last 0.5 seconds.
	constexpr uint32_t dataBytes = 4000;
	// The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
	// for the data chunk's header make 36, plus the samples, 4036 in all. The short literals hold
	// zero bytes, so their length of 4 is given; without it each string would end at its first
	// zero. 0x80 is the middle of unsigned 8-bit samples, hence silence.
	return "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) +
		   le32(8000) + std::string("\x01\x00\x08\x00", 4) + "data" + le32(dataBytes) + std::string(dataBytes, '\x80');
}

SpewRetval_t FuzzScenePlayQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

// The frame state that g_pFrameState points to; setting the clock here moves it for all code that
// reads it through that pointer.
CServerFrameState g_FuzzScenePlayGlobals;

// Builds the game directory and connects the engine services on the first call; later calls return
// the same game at once, so the files and services are shared by all inputs of the process. The
// game files are written before the sound emitter is initialised.
CFuzzGame &FuzzScenePlayGame()
{
	static CFuzzGame s_Game("fuzz_sceneplay");
	static bool s_bReady = false;
	if (s_bReady)
		return s_Game;
	const std::filesystem::path &root = s_Game.GameDir();
	// An ofstream makes no directories, so these must exist before the files below are opened.
	// "scripts" is not made here and has to be there already.
	std::filesystem::create_directories(root / "models");
	std::filesystem::create_directories(root / "scenes");
	std::filesystem::create_directories(root / "sound" / "fuzz");
	std::ofstream(root / "models" / "actor.mdl") << FUZZ_SCENEPLAY_MODEL;
	std::ofstream(root / "scripts" / "game_sounds_manifest.txt")
		<< "\"game_sounds_manifest\" { \"file\" \"scripts/fuzz_sounds.txt\" }\n";
	std::ofstream(root / "scripts" / "fuzz_sounds.txt") << FUZZ_SCENEPLAY_SOUNDS;
	std::ofstream(root / "sound" / "fuzz" / "line.wav", std::ios::binary) << FuzzScenePlayWave();

	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_FuzzScenePlayGlobals;
	g_pFileSystem = s_Game.FileSystem();
	HostLevel().SetFileSystem(s_Game.FileSystem());
	HostLevel().SetLevel(nullptr);
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	SoundEmitter().SetFileSystem(s_Game.FileSystem());
	EngineSoundServer().SetFileSystem(s_Game.FileSystem());
	// Without model info or sounds the runs would test little, so a failed setup stops the process
	// instead of passing quietly.
	if (!g_pModelInfo || !SoundEmitter().Init(GetOwnFactory()))
		abort();
	g_pSoundEmitter = &SoundEmitter();
	g_pEngineSound = &EngineSoundServer();
	// Set last, once each step above has succeeded.
	s_bReady = true;
	return s_Game;
}

// Makes a spawned actor standing at x on the X axis. The cast at the end is unchecked, so pszClass
// must name a class derived from CBaseFlex; pszName must match one of the scene's target keys for
// the scene to find it.
CBaseFlex *FuzzScenePlayActor(const char *pszClass, const char *pszName, float x)
{
	CBaseEntity *pEntity = CreateEntityByName(pszClass);
	if (!pEntity)
		abort();
	pEntity->KeyValue("targetname", pszName);
	pEntity->KeyValue("model", "models/actor.mdl");
	CBaseEntity::PrecacheModel("models/actor.mdl");
	pEntity->Spawn();
	pEntity->SetModel("models/actor.mdl");
	pEntity->SetAbsOrigin(Vector(x, 0, 0));
	return static_cast<CBaseFlex *>(pEntity);
}

// Runs one server tick: clock, scene manager, actors, queued inputs, then deletions.
void FuzzScenePlayTick(CBaseFlex *const (&actors)[3])
{
	++g_FuzzScenePlayGlobals.m_nTickCount;
	// Computed from the count rather than summed, so rounding errors don't pile up: tick 1001
	// gives 15.015.
	g_FuzzScenePlayGlobals.m_flCurTime = static_cast<float>(g_FuzzScenePlayGlobals.m_nTickCount) * FUZZ_SCENEPLAY_TICK;
	if (CSceneManager *pManager = GetSceneManager())
	{
		pManager->Think();
		pManager->SetLastThink(-1, g_FuzzScenePlayGlobals.m_flCurTime);
	}
	for (CBaseFlex *pActor : actors)
		pActor->ProcessSceneEvents();
	g_InputEventQueue.ServiceEvents();
	// Last, so that entities marked for deletion during this tick stay valid while the actors and
	// the queue are still at work.
	gEntList.CleanupDeleteList();
}

// Drops what one input could leave for the next. The scene text cache must go because each input
// reuses the name "scenes/fuzz.qcd", and a cached text would be played in place of the new one.
// The string pool is emptied after the entities and queued events that may hold its strings.
void FuzzScenePlayClear()
{
	gEntList.Clear();
	SimThinkManager().Clear();
	g_InputEventQueue.Clear();
	SceneTextCache().Flush();
	GameStringPool_LevelShutdown();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(FuzzScenePlayQuietSpew);
	CFuzzGame &game = FuzzScenePlayGame();
	{
		// The inner block closes the stream, so the whole text is on disk before the scene entity
		// reads it.
		std::ofstream out(game.GameDir() / "scenes" / "fuzz.qcd", std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(pData), static_cast<std::streamsize>(size));
	}
	// The previous input may have left the clock hundreds of ticks ahead; resetting it makes a run
	// depend on its own bytes.
	g_FuzzScenePlayGlobals.m_nTickCount = FUZZ_SCENEPLAY_START_TICK;
	g_FuzzScenePlayGlobals.m_flCurTime = FUZZ_SCENEPLAY_START_TICK * FUZZ_SCENEPLAY_TICK;
	g_FuzzScenePlayGlobals.m_flFrameTime = FUZZ_SCENEPLAY_TICK;
	g_FuzzScenePlayGlobals.m_flIntervalPerTick = FUZZ_SCENEPLAY_TICK;

	// The targets are made before the scene, so their names can be found when it looks them up.
	CBaseFlex *const actors[3] = {FuzzScenePlayActor("generic_actor", "first", 0.0f),
								  FuzzScenePlayActor("generic_actor", "second", 128.0f),
								  FuzzScenePlayActor("funCBaseFlex", "third", -128.0f)};
	auto *pScene = static_cast<CSceneEntity *>(CreateEntityByName("logic_choreographed_scene"));
	if (!pScene)
		abort();
	pScene->KeyValue("targetname", "fuzz_scene");
	pScene->KeyValue("SceneFile", "scenes/fuzz.qcd");
	pScene->KeyValue("target1", "first");
	pScene->KeyValue("target2", "second");
	pScene->KeyValue("target3", "third");
	pScene->Spawn();
	pScene->Activate();
	// A text that gave no scene skips playback but still goes through the clearing below.
	if (pScene->HasScene())
	{
		pScene->StartPlayback();
		// 5 / 0.015 is 333.3, cut to 333 ticks.
		const int ticks = static_cast<int>(FUZZ_SCENEPLAY_SECONDS / FUZZ_SCENEPLAY_TICK);
		for (int i = 0; i < ticks; ++i)
			FuzzScenePlayTick(actors);
		// Looked up by name again, since the scene entity may have been removed while playing and
		// pScene would then dangle.
		if (CSceneEntity *pLive = ToSceneEntity(gEntList.FindEntityByName(nullptr, "fuzz_scene")))
			pLive->CancelPlayback();
		// One more tick serves inputs and deletions that cancelling may have queued.
		FuzzScenePlayTick(actors);
	}
	FuzzScenePlayClear();
	return 0;
}
