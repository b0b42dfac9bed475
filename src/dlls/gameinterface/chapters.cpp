/*
 * Maps level names to chapter title tokens by prefix and derives the unlocked chapter from the
 * token's own text. UnlockChapterOfMap takes its token through CopyChapterTitle, which relies on
 * ChapterTitleForMap, so a new row in the table serves the lookup, the copy and the unlocking
 * alike.
 */
#include "dlls/gameinterface/chapters.h"

#include "ostrum1/convar/convar.h"
#include "qstdlib/commandline.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <cstring>

ConVar sv_unlockedchapters("sv_unlockedchapters", "1", FCVAR_SAVED);

namespace
{
struct ChapterTitle
{
	const char *m_pszMapPrefix;
	const char *m_pszTitle;
};

constexpr ChapterTitle CHAPTERS[] = {
	{"vantira_01", "#Vantira_Chapter1_Title"},
	{"vantira_02", "#Vantira_Chapter2_Title"},
	{"vantira_03", "#Vantira_Chapter3_Title"},
	{"vantira_survival", "#Vantira_Chapter4_Title"},
};

// Copies at most size-1 characters and cuts at the first line break.
void CopyLine(char *pszDest, int size, const char *pszSource)
{
	Q_strncpy(pszDest, pszSource, size);
	pszDest[strcspn(pszDest, "\r\n")] = '\0';
}
} // namespace

const char *ChapterTitleForMap(const char *pszMapName)
{
	if (!pszMapName)
		return nullptr;
	// The first matching row wins, so a prefix that begins another one must stand after the longer
	// one.
	for (const ChapterTitle &chapter : CHAPTERS)
	{
		if (!Q_strnicmp(pszMapName, chapter.m_pszMapPrefix, static_cast<int>(strlen(chapter.m_pszMapPrefix))))
			return chapter.m_pszTitle;
	}
	return nullptr;
}

bool CopyChapterTitle(const char *pszMapName, char (&szTitle)[64])
{
	szTitle[0] = '\0';
	const char *pszTitle = ChapterTitleForMap(pszMapName);
	if (!pszTitle)
		return false;
	CopyLine(szTitle, sizeof(szTitle), pszTitle);
	return true;
}

void UnlockChapterOfMap(const char *pszMapName)
{
	char szTitle[64];
	if (!CopyChapterTitle(pszMapName, szTitle))
		return;
	Q_strlower(szTitle);

	char szPrefix[64];
	// With "-game vantira", "vantira_02" gives "#vantira_chapter2_title"; the text behind this
	// prefix is "2_title", cut below to "2". A prefix that does not occur in the token unlocks
	// nothing.
	Q_snprintf(szPrefix, sizeof(szPrefix), "#%s_chapter", CommandLine()->ParmValue("-game", "qd2"));
	const char *pszFound = strstr(szTitle, szPrefix);
	if (!pszFound)
		return;
	char szChapter[32];
	Q_strncpy(szChapter, pszFound + strlen(szPrefix), sizeof(szChapter));
	if (char *pszEnd = strstr(szChapter, "_title"))
		*pszEnd = '\0';

	const int chapter = atoi(szChapter);
	const int unlocked = sv_unlockedchapters.GetInt();
	// Numbers decide first, so 10 beats 9; on a tie the text does, so "2a" would replace "2". An
	// earlier chapter never lowers the value.
	if (unlocked < chapter || (unlocked == chapter && Q_stricmp(sv_unlockedchapters.GetString(), szChapter) < 0))
		sv_unlockedchapters.SetValue(szChapter);
}
