/*
 * Turns caption language ids into names and colours, and names back into ids, through one constant
 * table in which a row's position is its id.
 */
#include "game_shared/sound/sentencetrack/captionlanguages.h"

#include <strings.h>

namespace
{
struct CaptionLanguage_t
{
	const char *m_pszName;
	int m_nRed, m_nGreen, m_nBlue;
};

// Moving a row changes the ids: "italian" is 3 only because three rows precede it.
constexpr CaptionLanguage_t g_CaptionLanguages[CAPTION_LANGUAGE_COUNT] = {
	{"english", 0, 0, 0},		{"french", 150, 0, 0},	   {"german", 0, 150, 0},	 {"italian", 0, 150, 150},
	{"korean", 150, 0, 150},	{"schinese", 150, 0, 150}, {"spanish", 0, 0, 150},	 {"tchinese", 150, 0, 150},
	{"japanese", 250, 150, 0}, {"russian", 0, 250, 150},  {"thai", 0, 150, 250},	 {"portuguese", 0, 0, 150},
};

bool IsCaptionLanguage(int id)
{
	return id >= 0 && id < CAPTION_LANGUAGE_COUNT;
}
} // namespace

const char *CaptionLanguageName(int id)
{
	return IsCaptionLanguage(id) ? g_CaptionLanguages[id].m_pszName : "unknown_language";
}

void CaptionLanguageColor(int id, int &r, int &g, int &b)
{
	r = IsCaptionLanguage(id) ? g_CaptionLanguages[id].m_nRed : 0;
	g = IsCaptionLanguage(id) ? g_CaptionLanguages[id].m_nGreen : 0;
	b = IsCaptionLanguage(id) ? g_CaptionLanguages[id].m_nBlue : 0;
}

int CaptionLanguageIndex(const char *pszName)
{
	// A null name fails the loop condition at once and ends at -1, so strcasecmp does not see it.
	for (int id = 0; pszName && id < CAPTION_LANGUAGE_COUNT; ++id)
		if (strcasecmp(g_CaptionLanguages[id].m_pszName, pszName) == 0)
			return id;
	return -1;
}
