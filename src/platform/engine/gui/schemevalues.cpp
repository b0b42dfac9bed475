/*
 * Parses blank-separated whole numbers, builds colours from them and prints the warning for a
 * skipped entry.
 */
#include "engine/gui/schemevalues.h"

#include "ostrum0/dbg.h"

#include <charconv>

int ReadSchemeNumbers(std::string_view text, int *pValues, int nMaxValues, int nMin, int nMax)
{
	int nCount = 0;
	size_t nPos = 0;
	for (;;)
	{
		while (nPos < text.size() && (text[nPos] == ' ' || text[nPos] == '\t'))
			++nPos;
		if (nPos >= text.size())
			return nCount;
		// Tested only when another number begins, so blanks after the last allowed one still pass.
		if (nCount >= nMaxValues)
			return -1;
		int nValue = 0;
		const char *pBegin = text.data() + nPos;
		const auto [pEnd, error] = std::from_chars(pBegin, text.data() + text.size(), nValue);
		if (error != std::errc() || pEnd == pBegin || nValue < nMin || nValue > nMax)
			return -1;
		nPos = static_cast<size_t>(pEnd - text.data());
		// A number must end at a blank or the text's end, so "12a" and "1.5" fail.
		if (nPos < text.size() && text[nPos] != ' ' && text[nPos] != '\t')
			return -1;
		pValues[nCount++] = nValue;
	}
}

bool ReadSchemeColor(std::string_view text, Color &color)
{
	// The preset 255 remains as alpha when only three numbers are given.
	int rgba[4] = {0, 0, 0, 255};
	const int nCount = ReadSchemeNumbers(text, rgba, 4, 0, 255);
	if (nCount != 3 && nCount != 4)
		return false;
	color = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
	return true;
}

void WarnSchemeEntry(const std::string &fileName, int nLine, const std::string &what)
{
	Warning("%s:%d: %s; skipped\n", fileName.c_str(), nLine, what.c_str());
}
