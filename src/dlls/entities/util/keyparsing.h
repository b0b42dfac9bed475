// Parsers of level-text values: float lists, vectors and colours, each reading
// at most the first 127 characters of the text; missing values are 0.
#pragma once

class Color;
class Vector;

void UTIL_StringToFloatArray(float *pVector, int count, const char *pszString);
void UTIL_StringToVector(float *pVector, const char *pszString);
void UTIL_StringToIntArray(int *pVector, int count, const char *pszString);
void UTIL_StringToColor32(Color *pColor, const char *pszString);
