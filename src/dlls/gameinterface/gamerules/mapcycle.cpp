#include "dlls/gameinterface/gamerules/mapcycle.h"

#include "qstdlib/strtools.h"

#include <cctype>

namespace
{
// Map names longer than this are read as several words.
constexpr int MAX_CYCLE_WORD = 31;

bool IsSpace(char c)
{
	return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads the word at *ppszText after any white space, at most MAX_CYCLE_WORD
// characters, and moves past it; false when the text has no word left.
bool ReadWord(const char **ppszText, char (&word)[MAX_CYCLE_WORD + 1])
{
	const char *p = *ppszText;
	while (*p && IsSpace(*p))
		++p;
	int length = 0;
	while (*p && !IsSpace(*p) && length < MAX_CYCLE_WORD)
		word[length++] = *p++;
	word[length] = '\0';
	*ppszText = p;
	return length > 0;
}

// A word of the walk; false at the end of the text or a word that ends the cycle.
bool ReadCycleWord(const char **ppszText, char (&word)[MAX_CYCLE_WORD + 1])
{
	return ReadWord(ppszText, word) && static_cast<signed char>(word[0]) >= 13;
}
} // namespace

std::string NextMapInCycle(const char *pszCycleText, const char *pszCurrentMap,
						   const std::function<bool(const char *)> &isKnownMap)
{
	const std::string currentMap = pszCurrentMap ? pszCurrentMap : "";
	std::string firstMap = currentMap;
	std::string nextMap = currentMap;
	if (!pszCycleText || !pszCycleText[0])
		return nextMap;

	char word[MAX_CYCLE_WORD + 1];
	const char *pszFirst = pszCycleText;
	if (ReadWord(&pszFirst, word))
	{
		nextMap = word;
		if (isKnownMap(word))
			firstMap = word;
	}

	bool passedCurrent = false;
	for (const char *pszText = pszCycleText; ReadCycleWord(&pszText, word);)
	{
		if (passedCurrent && isKnownMap(word))
		{
			nextMap = word;
			break;
		}
		if (Q_stricmp(word, currentMap.c_str()) == 0)
			passedCurrent = true;
	}

	if (!isKnownMap(nextMap.c_str()))
		nextMap = firstMap;
	return nextMap;
}
