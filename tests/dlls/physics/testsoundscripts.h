// Sound-script entries of a test's own, read by the platform's emitter from the
// test's game directory: each plays the wave "<entry>.wav", and the engine's
// sound service logs what plays and stops. Installed while the object lives.
#pragma once

#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundemitter.h"
#include "game_shared/sound/soundemittersystem.h"
#include "ostrum1/interface/interface.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

class CTestSoundScripts
{
public:
	CTestSoundScripts(testsupport::CTempGameFileSystem &fileSystem, const std::string &fileName,
					  const std::vector<const char *> &entries)
	{
		// The file-system module has one root at a time: the scripts share the test's.
		std::ofstream(fileSystem.GameDir() / CSoundEmitter::MANIFEST_FILE)
			<< "\"game_sounds_manifest\" { \"file\" \"scripts/" << fileName << "\" }\n";
		std::ofstream script(fileSystem.GameDir() / "scripts" / fileName);
		for (const char *pszEntry : entries)
			script << '"' << pszEntry << "\" { \"wave\" \"" << WaveOf(pszEntry) << "\" }\n";
		script.close();
		SoundEmitter().SetFileSystem(fileSystem.Get());
		EXPECT_TRUE(SoundEmitter().Init(GetOwnFactory()));
		g_pSoundEmitter = &SoundEmitter();
		g_pEngineSound = &EngineSoundServer();
		for (const char *pszEntry : entries)
			EngineSoundServer().PrecacheSound(WaveOf(pszEntry).c_str());
	}
	~CTestSoundScripts()
	{
		g_pEngineSound = nullptr;
		SoundEmitterSystem().LevelShutdownPostEntity();
		g_pSoundEmitter = nullptr;
		SoundEmitter().Shutdown();
		SoundEmitter().SetFileSystem(nullptr);
	}
	CTestSoundScripts(const CTestSoundScripts &) = delete;
	CTestSoundScripts &operator=(const CTestSoundScripts &) = delete;

	static std::string WaveOf(const char *pszEntry) { return std::string(pszEntry) + ".wav"; }
};
