// The in-place deciphering of keyed script buffers, which both libraries read.
#pragma once

// Deciphers the buffer in place with the key text, block by 8-byte block; a
// tail shorter than a block stays as it is. A null key leaves it alone.
void UTIL_DecodeICE(unsigned char *pBuffer, int length, const char *pszKey);
