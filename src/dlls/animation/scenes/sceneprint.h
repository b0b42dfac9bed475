// The scene debug print ("scene_print") and the once-per-name warning for scene
// files that cannot be read.
#pragma once

#include "ostrum0/dbg.h"

// Prints to the console while "scene_print" is not 0.
void ScenePrint(const char *pszFormat, ...) OSTRUM0_PRINTF(1, 2);
// ScenePrint of a finished text: the print function every scene read here gets.
void ScenePrintText(const char *pszText);
// Warns "Scene '<name>' missing!" the first time a name is reported.
void ReportMissingScene(const char *pszName);
