// The console variables of the close captions ("closecaption" itself is the
// HUD's, in hudcvars.h) and the caption file names they choose.
#pragma once

#include "ostrum1/convar/convar.h"

// The caption file of the UI's language; the localisation service fills in "%language%".
constexpr const char *CAPTION_FILE_PATTERN = "resource/closecaption_%language%.txt";
// Characters of a UI language name, terminator included.
constexpr int CAPTION_LANGUAGE_SIZE = 64;

extern ConVar cc_lang;
extern ConVar cc_linger_time;
extern ConVar cc_predisplay_time;
extern ConVar cc_captiontrace;
extern ConVar cc_subtitles;
extern ConVar english;
extern ConVar cc_sentencecaptionnorepeat;

// The UI's language as the localisation service reports it, cut to fit; empty without the service.
void GetCaptionUiLanguage(char (&szLanguage)[CAPTION_LANGUAGE_SIZE]);
