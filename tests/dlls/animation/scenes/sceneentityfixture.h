// Scene entities on the stand-in actors: scene files and sound scripts the
// test writes into the temporary game directory, one player in slot 1, short
// silent waves for the lines, and ticks of the scene manager.
#pragma once

#include "dlls/animation/flex/flexscenefixture.h"

#include "dlls/animation/scenes/instancedsceneentity.h"
#include "dlls/animation/scenes/sceneentity.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/variant.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/usermessages.h"
#include "ostrum1/interface/interface.h"
#include "support/closecaptions.h"
#include "support/pendinginputevents.h"
#include "support/silentwave.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace scenetest
{
using namespace flexscenetest;

constexpr float SCENE_TICK = 0.015f;
constexpr int START_TICK = 1000;

using testsupport::SilentWave;

class SceneEntityTest : public FlexSceneTest
{
protected:
	void SetUp() override
	{
		FlexSceneTest::SetUp();
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scenes");
		std::filesystem::create_directories(m_FileSystem.GameDir() / "sound" / "test");
		WriteSounds("");
		m_Globals.m_nTickCount = START_TICK;
		m_Globals.m_flCurTime = START_TICK * SCENE_TICK;
		m_Globals.m_flFrameTime = SCENE_TICK;
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("one", false);
		m_pPlayer = CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
		EngineServer().Messages().TakeQueue();
	}
	void TearDown() override
	{
		EngineServer().Messages().TakeQueue();
		// The texts and their names belong to this test's game directory.
		SceneTextCache().Shutdown();
		SoundEmitterSystem().LevelShutdownPostEntity();
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
		EngineSoundServer().SetFileSystem(nullptr);
		FlexSceneTest::TearDown();
	}

	// Sound-script entries (the text inside the script file) over the waves.
	void WriteSounds(const std::string &entries)
	{
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "game_sounds_manifest.txt")
			<< "\"game_sounds_manifest\" { \"file\" \"scripts/scene_sounds.txt\" }\n";
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "scene_sounds.txt") << entries;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(m_FileSystem.Get());
		ASSERT_TRUE(SoundEmitter().Init(GetOwnFactory()));
		EngineSoundServer().SetFileSystem(m_FileSystem.Get());
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
	}
	// A sound-script entry playing the wave "sound/test/<wave>.wav".
	static std::string LineEntry(const std::string &name, const std::string &wave)
	{
		return "\"" + name + "\" { \"channel\" \"CHAN_VOICE\" \"wave\" \"test/" + wave + ".wav\" }\n";
	}
	void WriteWave(const std::string &name, float seconds)
	{
		std::ofstream(m_FileSystem.GameDir() / "sound" / "test" / (name + ".wav"), std::ios::binary)
			<< SilentWave(seconds);
	}
	void WriteScene(const std::string &name, const std::string &text)
	{
		std::ofstream(m_FileSystem.GameDir() / "scenes" / (name + ".qcd")) << text;
	}

	// A placed scene of the file, its targets and output connections, spawned and activated.
	CSceneEntity *PlacedScene(const std::string &file,
							  const std::vector<std::pair<std::string, std::string>> &keys = {})
	{
		auto *pScene = static_cast<CSceneEntity *>(Create("logic_choreographed_scene", "intro"));
		pScene->KeyValue("SceneFile", ("scenes/" + file + ".qcd").c_str());
		for (const auto &key : keys)
			pScene->KeyValue(key.first.c_str(), key.second.c_str());
		pScene->Spawn();
		pScene->Activate();
		return pScene;
	}
	static void Fire(CBaseEntity *pEntity, const char *pszInput, const char *pszValue = "")
	{
		variant_t value;
		value.SetString(AllocPooledString(pszValue));
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}
	// One server tick: the clock moves on and the scene manager advances the scenes.
	void Tick()
	{
		++m_Globals.m_nTickCount;
		m_Globals.m_flCurTime = static_cast<float>(m_Globals.m_nTickCount) * SCENE_TICK;
		if (CSceneManager *pManager = GetSceneManager())
		{
			pManager->Think();
			pManager->SetLastThink(-1, m_Globals.m_flCurTime);
		}
		gEntList.CleanupDeleteList();
	}
	void RunFor(float seconds)
	{
		const int ticks = static_cast<int>(seconds / SCENE_TICK + 0.5f);
		for (int i = 0; i < ticks; ++i)
			Tick();
	}
	static int CountEvents(const char *pszEvent)
	{
		const std::vector<std::string> events = PendingInputEvents();
		return static_cast<int>(std::count(events.begin(), events.end(), pszEvent));
	}
	// The sounds the server started since the mark, oldest first.
	static std::vector<SoundLogEntry_t> SoundsSince(size_t mark)
	{
		const auto &log = EngineSoundServer().Log();
		std::vector<SoundLogEntry_t> sounds;
		for (size_t i = mark; i < log.size(); ++i)
		{
			if (!log[i].m_bStop)
				sounds.push_back(log[i]);
		}
		return sounds;
	}
	static size_t SoundMark() { return EngineSoundServer().Log().size(); }

	CBasePlayer *m_pPlayer = nullptr;
};
} // namespace scenetest
