// What the UI test commands (ui_testdialog, ui_testframe) read of their
// command line: the number of words and the name a resource file gives the
// panel it lays out.
#pragma once

#include <string>

namespace uitest
{
// Words of the command being run, its name included; 0 without the engine.
int UiTestCommandWords();
// The file's base name (no directories, no extension); the fallback when that is empty.
std::string UiTestResourceName(const std::string &file, const char *pszFallback);
} // namespace uitest
