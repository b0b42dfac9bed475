// Whole files of the game directory read into memory, and the in-place
// deciphering of keyed script buffers.
#pragma once

// Reads the whole file (any search path) into a new buffer one byte longer than
// the file, ending in a zero; stores the length when asked. Null, with length
// 0, when the file cannot be opened, read whole, or held in memory.
unsigned char *UTIL_LoadFileForMe(const char *pszPath, int *pLength = nullptr);
void UTIL_FreeFile(unsigned char *pBuffer);
// Deciphers the buffer in place with the key text, block by 8-byte block; a
// tail shorter than a block stays as it is. A null key leaves it alone.
void UTIL_DecodeICE(unsigned char *pBuffer, int length, const char *pszKey);
