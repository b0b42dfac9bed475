/*
 * Turns level text into floats, integers, colours and angle text, and cuts fields or comments out
 * of longer text. The float and integer parsers share ReadValues and differ in their separator
 * test and conversion; the colour parser steps through its own copy.
 */
#include "game_shared/mapdata/keyparsing.h"

#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/vector.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int VALUE_TEXT_SIZE = 128;

// Floats end at any byte below 33 (bytes of 0x80 and above too); integers at a space.
bool IsFloatSeparator(char c)
{
	return static_cast<signed char>(c) < 33;
}

bool IsIntSeparator(char c)
{
	return c == ' ';
}

// Calls read(text) for each of count values: the first from the start of the
// text, each next one from after the separator that ends the previous token.
template <typename Read> void ReadValues(int count, const char *pszString, bool (*isSeparator)(char), Read read)
{
	char text[VALUE_TEXT_SIZE];
	// A null text reads as empty, which makes each value 0.
	Q_strncpy(text, pszString ? pszString : "", sizeof(text));
	const char *pszPos = text;
	for (int i = 0; i < count; ++i)
	{
		// The reader gets the whole remaining text, not a single token, and relies on atof or atoi
		// to stop at the number's end. In "1  2" the second read starts at " 2", whose leading
		// space the conversion skips.
		read(i, *pszPos ? pszPos : nullptr);
		while (*pszPos && isSeparator(*pszPos))
			++pszPos;
		while (*pszPos && !isSeparator(*pszPos))
			++pszPos;
		if (*pszPos)
			++pszPos;
	}
}
} // namespace

void UTIL_StringToFloatArray(float *pVector, int count, const char *pszString)
{
	ReadValues(count, pszString, IsFloatSeparator,
			   [pVector](int i, const char *pszText) { pVector[i] = pszText ? static_cast<float>(atof(pszText)) : 0.0f; });
}

void UTIL_StringToVector(float *pVector, const char *pszString)
{
	UTIL_StringToFloatArray(pVector, 3, pszString);
}

void UTIL_StringToIntArray(int *pVector, int count, const char *pszString)
{
	// Only a space separates here: two numbers split by a tab are one token, so the first is read
	// and the next is 0.
	ReadValues(count, pszString, IsIntSeparator,
			   [pVector](int i, const char *pszText) { pVector[i] = pszText ? atoi(pszText) : 0; });
}

void UTIL_StringToColor32(Color *pColor, const char *pszString)
{
	// Values the text does not reach keep this 0, so "255 128 0" sets the fourth to 0.
	int values[4] = {0, 0, 0, 0};
	char text[VALUE_TEXT_SIZE];
	Q_strncpy(text, pszString ? pszString : "", sizeof(text));
	const char *pszPos = text;
	for (int i = 0; i < 4 && pszPos; ++i)
	{
		values[i] = atoi(pszPos);
		const char *pszSpace = strchr(pszPos, ' ');
		pszPos = pszSpace ? pszSpace + 1 : nullptr;
	}
	pColor->SetColor(values[0], values[1], values[2], values[3]);
}

const char *UTIL_ParseField(char *pszOut, int outSize, const char *pszText, char delimiter)
{
	if (outSize > 0)
		pszOut[0] = '\0';
	if (!pszText || !*pszText)
		return nullptr;
	// A delimiter of 0 takes the whole text as one field.
	const char *pszEnd = delimiter ? strchr(pszText, delimiter) : nullptr;
	size_t length = pszEnd ? static_cast<size_t>(pszEnd - pszText) : strlen(pszText);
	if (outSize > 0)
	{
		size_t kept = std::min(length, static_cast<size_t>(outSize - 1));
		memcpy(pszOut, pszText, kept);
		pszOut[kept] = '\0';
	}
	// The position does not depend on the cut: "abcdef;x" split at ';' into 4 bytes gives "abc"
	// and returns "x". After the last field the empty end is returned, for which the next call
	// gives null, so a loop can stop there.
	return pszEnd ? pszEnd + 1 : pszText + length;
}

void UTIL_StripAtHash(const char *pszText, char *pszOut, int outSize)
{
	if (outSize <= 0)
		return;
	const char *pszHash = pszText ? strchr(pszText, '#') : nullptr;
	size_t length = !pszText ? 0 : pszHash ? static_cast<size_t>(pszHash - pszText) : strlen(pszText);
	size_t kept = std::min(length, static_cast<size_t>(outSize - 1));
	// Skipping an empty copy also keeps a null text away from memcpy.
	if (kept)
		memcpy(pszOut, pszText, kept);
	pszOut[kept] = '\0';
}

void UTIL_AnglesTextOfYaw(const QAngle &angles, float yaw, char *pszOut, size_t outSize)
{
	// Only the yaw is replaced; x and z are kept. Of the negative yaws, -1.5 gives up, while -0.5
	// and -2 give down. A NaN fails each comparison and reaches the last branch.
	if (yaw >= 0.0f)
		snprintf(pszOut, outSize, "%f %f %f", angles.x, yaw, angles.z);
	else if (yaw > -2.0f && yaw <= -1.0f)
		snprintf(pszOut, outSize, "-90 0 0");
	else
		snprintf(pszOut, outSize, "90 0 0");
}
