// Parsers of level-text values: float lists, vectors and colours, each reading
// at most the first 127 characters of the text; missing values are 0. Fields of
// delimited texts and text before a '#' comment, cut to the caller's buffer.
#pragma once

#include <cstddef>

class Color;
class QAngle;
class Vector;

void UTIL_StringToFloatArray(float *pVector, int count, const char *pszString);
void UTIL_StringToVector(float *pVector, const char *pszString);
void UTIL_StringToIntArray(int *pVector, int count, const char *pszString);
void UTIL_StringToColor32(Color *pColor, const char *pszString);

// Copies the text up to the delimiter (or its end) into the buffer, cut to fit
// with its terminator. Returns the text after the delimiter, or the empty end of
// the text when there is none; a null or empty text gives an empty buffer and null.
const char *UTIL_ParseField(char *pszOut, int outSize, const char *pszText, char delimiter);
// Copies the text up to, not including, the first '#', cut to fit the buffer.
void UTIL_StripAtHash(const char *pszText, char *pszOut, int outSize);

// The "angles" text a single "angle" yaw stands for: a yaw of 0 or more turns
// the given angles; a yaw whose whole part is -1 is straight up ("-90 0 0");
// any other, however large, or not a number, is straight down ("90 0 0").
void UTIL_AnglesTextOfYaw(const QAngle &angles, float yaw, char *pszOut, size_t outSize);
