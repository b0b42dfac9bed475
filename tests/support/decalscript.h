// Writes a decal script into a temporary game directory and has the library's
// decal emitter system read it, as its start-up reads the game's script.
#pragma once

#include "game_shared/decals/decalemittersystem.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport
{
inline void LoadDecalScript(const CTempGameFileSystem &fileSystem, const std::string &scriptText,
							const char *pszFileName = CDecalEmitterSystem::DECAL_SCRIPT)
{
	const std::filesystem::path path = fileSystem.GameDir() / pszFileName;
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path) << scriptText;
	DecalSystem().LoadDecalsFromScript(fileSystem.Get(), pszFileName);
}
} // namespace testsupport
