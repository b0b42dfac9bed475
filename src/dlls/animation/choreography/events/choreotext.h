// Fixed-size text fields of the choreography records and their comparisons.
#pragma once

#include <cstddef>

// The size of every choreography name field, terminator included.
constexpr int CHOREO_NAME_SIZE = 128;
// The size of a caption token, terminator included.
constexpr int CHOREO_CAPTION_TOKEN_SIZE = 64;

// Copies pszSource (null reads as empty) into pszDest, cut to size - 1 bytes.
void ChoreoCopyText(char *pszDest, size_t size, const char *pszSource);
// Names and keywords compare without regard to case; null reads as empty.
bool ChoreoNamesEqual(const char *pszA, const char *pszB);
