// Reading a level file of the game directory (maps/NAME.map) into a CLevel.
// A file that cannot be read or is malformed gives one message naming the file
// and the line, and no level.
#pragma once

#include "engine/level/level.h"

#include <memory>
#include <string>

class IQFileSystem;

// Loads maps/NAME.map of the game directory through the file system ("NAME.map"
// is accepted too); null with the message "maps/NAME.map:LINE: reason" (or
// "maps/NAME.map: reason") in error.
std::unique_ptr<CLevel> LoadLevelFile(IQFileSystem *pFileSystem, const std::string &name, std::string &error);

// Builds a level from text, as LoadLevelFile does from the file's contents.
std::unique_ptr<CLevel> LoadLevelText(const std::string &name, std::string_view text, std::string &error);
