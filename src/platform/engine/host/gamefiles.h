// Reading a whole game file for the host, with one set of checks: regular files
// only, at most MAX_GAME_FILE_BYTES. Game files (levels, scripts, model
// descriptions, game-event files) are read through the file system module, whose
// rules keep them inside the game directory, symbolic links followed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IQFileSystem;

// The path id the host reads game files from.
constexpr const char *GAME_FILES_PATH_ID = "GAME";
constexpr int64_t MAX_GAME_FILE_BYTES = int64_t{64} << 20;

// The whole game file (a name relative to the game directory) into text; false
// with a short reason ("not found inside the game directory", "is a directory",
// "is not a regular file", "could not be read whole", ...) when it cannot be
// read; the text is then empty.
bool ReadGameFile(IQFileSystem *pFileSystem, const std::string &name, std::string &text, std::string &reason);

// Writes the bytes as the game file through the file system's write path,
// under a name beside it first, and gives them the file's name only once every
// one reached the disk: a write failing half-way leaves the file it would have
// replaced as it was. False when the file was not written.
bool WriteGameFileWhole(IQFileSystem &fileSystem, const std::string &path, const std::vector<uint8_t> &bytes);
