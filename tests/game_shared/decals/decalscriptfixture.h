// DecalScriptTest: the library's decal emitter system reading decal scripts
// written into a temporary game directory, with the host's engine server for
// the decal precache and a seeded random stream for the weighted choice; the
// system is emptied before and after each test.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "engine/services/engineserver.h"
#include "game_shared/decals/decalemittersystem.h"
#include "qstdlib/random.h"
#include "support/decalscript.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

class DecalScriptTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		DecalSystem().Shutdown();
		EngineServer().ClearLevel();
		g_pEngineServer = &EngineServer();
		m_Random.SetSeed(1234);
		g_pEngineRandom = &m_Random;
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
	}
	void TearDown() override
	{
		DecalSystem().Shutdown();
		EngineServer().ClearLevel();
		g_pEngineRandom = nullptr;
	}

	// Writes the script under the game directory and reads it.
	void Load(const std::string &scriptText, const char *pszFileName = CDecalEmitterSystem::DECAL_SCRIPT)
	{
		testsupport::LoadDecalScript(m_FileSystem, scriptText, pszFileName);
	}
	// Reads the script, then precaches its decals as a level start does.
	void LoadAndPrecache(const std::string &scriptText)
	{
		Load(scriptText);
		DecalSystem().LevelInitPreEntity();
	}
	// The engine's index of a decal material, -1 when it was never precached.
	static int EngineIndex(const char *pszMaterial) { return EngineServer().DecalTable().Find(pszMaterial); }

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CUniformRandomStream m_Random;
};
