// CScopedSoundScripts: for a test's length the server's sound emission knows
// the named sounds as sound-script entries whose wave is the name itself, so a
// test reads what the code played from the host's sound log by name; further
// entries may be given as script text.
#pragma once

#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "engine/services/soundemitter.h"
#include "ostrum1/interface/interface.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>

class CScopedSoundScripts
{
public:
	explicit CScopedSoundScripts(std::initializer_list<const char *> names, const char *pszMoreEntries = "")
	{
		const std::filesystem::path &gameDir = m_FileSystem.GameDir();
		std::filesystem::create_directories(gameDir / "scripts");
		std::ofstream(gameDir / CSoundEmitter::MANIFEST_FILE)
			<< "\"game_sounds_manifest\" { \"file\" \"scripts/test_sounds.txt\" }\n";
		std::ofstream entries(gameDir / "scripts" / "test_sounds.txt");
		for (const char *pszName : names)
			entries << '"' << pszName << "\" { \"wave\" \"" << pszName << "\" }\n";
		entries << pszMoreEntries;
		entries.close();
		SoundEmitter().SetFileSystem(m_FileSystem.Get());
		EXPECT_TRUE(SoundEmitter().Init(GetOwnFactory()));
		g_pSoundEmitter = &SoundEmitter();
	}
	~CScopedSoundScripts()
	{
		SoundEmitterSystem().LevelShutdownPostEntity();
		g_pSoundEmitter = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
	}
	CScopedSoundScripts(const CScopedSoundScripts &) = delete;
	CScopedSoundScripts &operator=(const CScopedSoundScripts &) = delete;

private:
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
