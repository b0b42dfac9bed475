// Debugging aids for bit data: words printed as their bits, and lists of
// integers written to and read back from text.
#pragma once

#include <cstdint>

// Prints the words' bits to the console, least significant bit of each word
// first ("0"/"1" per bit), then one line feed.
void PrintBitWords(const uint32_t *pWords, int nWords);

// Writes the values as "%d " each, then a line feed, into a buffer of outSize
// bytes (cut to what fits, always terminated). Returns the length of the text.
int WriteIntegerList(char *pszOut, int outSize, const int *pValues, int nValues);

// Reads up to maxValues integers written by WriteIntegerList; returns how many.
int ReadIntegerList(const char *pszText, int *pValues, int maxValues);
