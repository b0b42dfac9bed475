// The room level of the engine's model tests: a floor 128 units across, loaded
// as the host's level with the test's game directory behind it, and taken down.
#pragma once

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/iqfilesystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline void StartRoomLevel(IQFileSystem *pFileSystem)
{
	std::string error;
	std::unique_ptr<CLevel> pLevel =
		LoadLevelText("room", "{ \"classname\" \"worldspawn\" { box ( -64 -64 -8 ) ( 64 64 0 ) } }\n", error);
	ASSERT_NE(pLevel, nullptr) << error;
	HostLevel().SetFileSystem(pFileSystem);
	HostLevel().SetLevel(std::move(pLevel));
}

inline void EndRoomLevel()
{
	HostLevel().SetLevel(nullptr);
	HostLevel().SetFileSystem(nullptr);
}
