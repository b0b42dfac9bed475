// The twelve caption languages: their ids, names and the colours captions of
// each are shown in.
#pragma once

constexpr int CAPTION_LANGUAGE_COUNT = 12;

// "unknown_language" outside 0..11.
const char *CaptionLanguageName(int id);
// All 0 outside 0..11.
void CaptionLanguageColor(int id, int &r, int &g, int &b);
// The id of a name in any case; -1 when no language has it.
int CaptionLanguageIndex(const char *pszName);
