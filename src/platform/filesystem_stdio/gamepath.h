// Turning a file name given by game code or game data into a path below the game
// directory: the one place that decides which names may be used at all.
#pragma once

#include <string>

// Makes the name uniform ('\' becomes '/', "." and empty parts dropped) into
// relative; false for a null or absolute name or one with a ".." part, which
// would leave the game directory.
bool MakeGameRelativePath(const char *pszName, std::string &relative);
