// The sample game's files handed to the server's game code and the host's
// level, as the level benchmarks read the game's scripts and models.
#pragma once

#include "benchgamefilesystem.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/level/hostlevel.h"

namespace benchlevel
{
// The game's files handed to the game code and to the host's level, as the
// server's start-up hands them, so that the game systems a level starts read
// their scripts; false when they are missing.
inline bool BindBenchGameFiles()
{
	g_pFileSystem = BenchGameFileSystem();
	HostLevel().SetFileSystem(g_pFileSystem);
	return g_pFileSystem != nullptr;
}
} // namespace benchlevel
