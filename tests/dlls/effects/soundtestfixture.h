// SoundTest: the entity framework with the host's sound emitter started over a
// temporary game directory whose sound scripts the test writes, and the
// server's sound services pointed at it.
#pragma once

#include "dlls/entities/entitytestfixture.h"

#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "ostrum1/interface/interface.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <string>

class SoundTest : public EntityTest
{
protected:
	// The manifest's list of script files and the one script "scripts/sounds.txt".
	void StartSounds(const std::string &manifestEntries, const std::string &scriptText)
	{
		namespace fs = std::filesystem;
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		fs::create_directories(m_FileSystem.GameDir() / "scripts");
		std::ofstream(m_FileSystem.GameDir() / CSoundEmitter::MANIFEST_FILE)
			<< "\"game_sounds_manifest\" { " << manifestEntries << " }\n";
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "sounds.txt") << scriptText;
		SoundEmitter().SetFileSystem(m_FileSystem.Get());
		ASSERT_TRUE(SoundEmitter().Init(GetOwnFactory()));
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
	}
	void TearDown() override
	{
		SoundEmitterSystem().LevelShutdownPostEntity();
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
		EntityTest::TearDown();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
