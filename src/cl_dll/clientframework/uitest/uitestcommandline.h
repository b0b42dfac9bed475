// What the UI test commands (ui_testdialog, ui_testframe) read of the engine:
// the number of words of their command line, the name a resource file gives the
// panel it lays out, and the engine's clock for their printed times.
#pragma once

#include <string>

namespace uitest
{
// Words of the command being run, its name included; 0 without the engine.
int UiTestCommandWords();
// The file's base name (no directories, no extension); the fallback when that is empty.
std::string UiTestResourceName(const std::string &file, const char *pszFallback);
// The engine's time in seconds; 0 without the engine.
float UiTestEngineTime();
} // namespace uitest
