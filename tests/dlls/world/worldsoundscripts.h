// WorldSoundScripts: the host's sound emitter started over a temporary game
// directory holding one sound script the test writes, with the server's sound
// services pointed at it, for world-entity tests that read what was played.
#pragma once

#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/sound/soundemittersystem.h"
#include "ostrum1/interface/interface.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class WorldSoundScripts
{
public:
	// Starts the emitter over "scripts/sounds.txt" holding the text.
	void Start(const std::string &scriptText)
	{
		namespace fs = std::filesystem;
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		fs::create_directories(m_FileSystem.GameDir() / "scripts");
		std::ofstream(m_FileSystem.GameDir() / CSoundEmitter::MANIFEST_FILE)
			<< "\"game_sounds_manifest\" { \"file\" \"scripts/sounds.txt\" }\n";
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "sounds.txt") << scriptText;
		SoundEmitter().SetFileSystem(m_FileSystem.Get());
		ASSERT_TRUE(SoundEmitter().Init(GetOwnFactory()));
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
		m_bStarted = true;
	}
	void Stop()
	{
		if (!m_bStarted)
			return;
		SoundEmitterSystem().LevelShutdownPostEntity();
		g_pSoundEmitter = nullptr;
		g_pEngineSound = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
		m_bStarted = false;
	}
	// The log's entries from the mark on.
	static std::vector<SoundLogEntry_t> Since(size_t mark)
	{
		const auto &log = EngineSoundServer().Log();
		return mark < log.size() ? std::vector<SoundLogEntry_t>(log.begin() + static_cast<long>(mark), log.end())
								 : std::vector<SoundLogEntry_t>{};
	}
	static size_t Mark() { return EngineSoundServer().Log().size(); }

private:
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	bool m_bStarted = false;
};
