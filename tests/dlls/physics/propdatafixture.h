// PropDataTest: the physics hook's test level with a game directory of its own
// holding a "scripts/propdata.txt" and models written by each test, where
// "test_propdata_breakable" entities take prop data.
#pragma once

#include "physicshookfixture.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "engine/level/hostlevel.h"
#include "game_shared/physics/propdata/propdata.h"
#include "support/propdatabreakable.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <string>

class PropDataTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		std::filesystem::create_directories(m_FileSystem.GameDir() / "models");
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		HostLevel().SetFileSystem(m_FileSystem.Get());
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		// The level is running: its entities are in place.
		PhysicsGameSystem().LevelInitPostEntity();
	}
	void TearDown() override
	{
		PhysicsHookTest::TearDown();
		PropData().Shutdown();
		g_pFileSystem = m_pPreviousFileSystem;
		HostLevel().SetFileSystem(nullptr);
	}

	// Writes the data file and reads it as a level start does.
	void LoadPropData(const char *pszText)
	{
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "propdata.txt") << pszText;
		PropData().LoadPropDataFile();
	}
	// Writes models/NAME.mdl as a description text.
	void WriteModel(const char *pszName, const std::string &text)
	{
		std::ofstream(m_FileSystem.GameDir() / "models" / pszName) << text;
	}
	// A model 32 units on each side with a collision box, the key-value text
	// and the further collision blocks given.
	void WriteBoxModel(const char *pszName, const std::string &keyValues, const std::string &collisionBlocks = "")
	{
		std::string text = "{ \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 32\"";
		if (!keyValues.empty())
			text += " \"keyvalues\" \"" + keyValues + "\"";
		text += " \"collision\" \"solid { surfaceprop default mass 10 box -16 -16 0 16 16 32 } " + collisionBlocks +
				"\" }\n";
		WriteModel(pszName, text);
	}
	CPropDataTestBreakable *SpawnBreakable(const std::string &model, const char *pszOrigin = "0 0 -990")
	{
		return Spawn<CPropDataTestBreakable>("test_propdata_breakable",
											 {{"model", model.c_str()}, {"origin", pszOrigin}});
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQFileSystem *m_pPreviousFileSystem = nullptr;
};
