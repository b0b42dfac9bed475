// Control characters in texts that come from outside (a client's commands,
// names and chat): dropped before such a text reaches a terminal or a chat
// line, where an escape or bell sequence would act instead of showing.
#pragma once

#include <string>
#include <string_view>

// A byte below 0x20, or 0x7F.
bool IsControlCharacter(char c);

// The text without its control characters; with bKeepLineBreaks its "\n" stay.
std::string StripControlCharacters(std::string_view text, bool bKeepLineBreaks = false);
