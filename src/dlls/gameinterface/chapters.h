// The game's chapters: which levels belong to which chapter, the chapter's title
// token for save comments, and the unlocking of chapters as levels are entered.
#pragma once

// The title token of the first chapter whose map-name prefix begins the map
// name (compared without regard to case); null when none does.
const char *ChapterTitleForMap(const char *pszMapName);
// Copies the map's chapter title token, at most 63 characters and cut at the
// first line break, into the 64-byte buffer; false, leaving it empty, without
// a chapter.
bool CopyChapterTitle(const char *pszMapName, char (&szTitle)[64]);
// Raises "sv_unlockedchapters" to the chapter of the map when that is later
// than the chapters unlocked so far. The chapter number is read from the title
// token after "#GAME_chapter", GAME being the command line's "-game" value.
void UnlockChapterOfMap(const char *pszMapName);
