// DoorTest: the world fixture's level with the host's sound emitter over a
// temporary game directory whose sound scripts know the doors' default sounds
// (each entry's wave is its name) and whose sentences give the lock sentence
// groups, a stand-in player, and a clock that moves doors tick by tick as the
// pusher integrator does.
#pragma once

#include "dlls/world/worldtestfixture.h"

#include "dlls/effects/sound/sentences.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/world/doors/basedoor.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/sound/soundemittersystem.h"
#include "support/tempgamefilesystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Someone the doors count as a player.
class CDoorTestPerson : public CBaseEntity
{
public:
	CLASS_ALIASES(CDoorTestPerson, CBaseEntity);
	bool IsPlayer() const override { return true; }
};

class DoorTest : public WorldTest
{
protected:
	static constexpr const char *SOUNDS[] = {
		"DoorSound.DefaultMove",	"DoorSound.DefaultArrive",	  "DoorSound.DefaultLocked", "DoorSound.Null",
		"RotDoorSound.DefaultMove", "RotDoorSound.DefaultArrive", "RotDoorSound.DefaultLocked"};

	void SetUp() override
	{
		WorldTest::SetUp();
		namespace fs = std::filesystem;
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		fs::create_directories(m_FileSystem.GameDir() / "scripts");
		std::ofstream(m_FileSystem.GameDir() / CSoundEmitter::MANIFEST_FILE)
			<< "\"game_sounds_manifest\" { \"file\" \"scripts/door_sounds.txt\" }\n";
		std::ofstream entries(m_FileSystem.GameDir() / "scripts" / "door_sounds.txt");
		for (const char *pszName : SOUNDS)
			entries << '"' << pszName << "\" { \"wave\" \"" << pszName << "\" }\n";
		entries.close();
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "sentences.txt")
			<< "NA0 vox/access vox/denied\nNA1 vox/access vox/is vox/denied\nEA0 vox/access vox/granted\n";
		SoundEmitter().SetFileSystem(m_FileSystem.Get());
		ASSERT_TRUE(SoundEmitter().Init(GetOwnFactory()));
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
		EngineServer().SetFileSystem(m_FileSystem.Get());
		EngineSoundServer().SetFileSystem(m_FileSystem.Get());
		UTIL_ResetSentences();
		UTIL_LoadSentences();
		EngineSoundServer().ClearLog();
	}
	void TearDown() override
	{
		UTIL_ResetSentences();
		EngineServer().SetFileSystem(nullptr);
		EngineServer().PrecacheSentenceFile(SENTENCES_FILE, 0);
		EngineSoundServer().SetFileSystem(nullptr);
		SoundEmitterSystem().LevelShutdownPostEntity();
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
		WorldTest::TearDown();
	}

	// A sliding door on the slab "*1" at the origin, opening 62 units along +x at
	// 62 units a second.
	CBaseDoor *Door(Keys extra = {})
	{
		return Spawn<CBaseDoor>("func_door", {{"model", "*1"}, {"movedir", "0 0 0"}, {"speed", "62"}}, extra);
	}
	CBaseEntity *Person(const Vector &origin, const QAngle &angles = QAngle(0, 0, 0))
	{
		CBaseEntity *pPerson = CreateEntityByName("test_door_person");
		pPerson->SetAbsOrigin(origin);
		pPerson->SetAbsAngles(angles);
		return pPerson;
	}
	// Ticks of the clock: the game time and the doors' own clocks advance.
	void Step(std::initializer_list<CBaseEntity *> doors, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			SetTick(Tick() + 1);
			for (CBaseEntity *pDoor : doors)
				StepPusher(pDoor);
		}
	}
	// Ticks until the door stops moving (at most the limit); the ticks taken.
	int StepUntilStill(CBaseDoor *pDoor, int limit = 1000)
	{
		int ticks = 0;
		while (ticks < limit && (pDoor->m_toggle_state == TOGGLE_MOVING_UP || pDoor->m_toggle_state == TOGGLE_MOVING_DOWN))
		{
			Step({pDoor}, 1);
			++ticks;
		}
		return ticks;
	}
	static int TimesPlayed(const std::string &entry)
	{
		const auto &log = EngineSoundServer().Log();
		return static_cast<int>(std::count_if(log.begin(), log.end(), [&entry](const SoundLogEntry_t &sound) {
			return !sound.m_bStop && (sound.m_Entry == entry || sound.m_Sample == entry);
		}));
	}
	static const SoundLogEntry_t *LastPlayed(const std::string &entry)
	{
		const auto &log = EngineSoundServer().Log();
		for (auto it = log.rbegin(); it != log.rend(); ++it)
		{
			if (!it->m_bStop && (it->m_Entry == entry || it->m_Sample == entry))
				return &*it;
		}
		return nullptr;
	}
	static int Pending(const std::string &event)
	{
		const std::vector<std::string> events = PendingEvents();
		return static_cast<int>(std::count(events.begin(), events.end(), event));
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
