// The base name of a file path (no directory, no extension) and of the level
// the engine has loaded, as the viewport panels show it and look files up by.
#pragma once

// The path's last component without its extension, cut to fit nOutSize bytes
// (terminator included); an empty text for a null path.
void FileBaseName(const char *pszPath, char *pszOut, int nOutSize);

// The base name of the engine's current level; empty without an engine or a level.
void LevelBaseName(char *pszOut, int nOutSize);
