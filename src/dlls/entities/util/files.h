// Whole files of the game directory read into memory, and the in-place
// deciphering of keyed script buffers.
#pragma once

#include "game_shared/decodeice.h"

// Reads the whole file (any search path) into a new buffer one byte longer than
// the file, ending in a zero; stores the length when asked. Null, with length
// 0, when the file cannot be opened, read whole, or held in memory.
unsigned char *UTIL_LoadFileForMe(const char *pszPath, int *pLength = nullptr);
void UTIL_FreeFile(unsigned char *pBuffer);
