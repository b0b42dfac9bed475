// Control characters in texts that come from outside (a client's commands,
// names and chat, a level's keys, a save's names): dropped before such a text
// reaches a chat line, and shown as visible escapes where a text reaches a
// terminal, where an escape or bell sequence would act instead of showing.
// Texts are read as UTF-8: a control is a C0 control (below 0x20), DEL
// (0x7F), a C1 control written in UTF-8 (U+0080 to U+009F, the bytes C2 80
// to C2 9F), or any byte that is part of no valid UTF-8 sequence (among them
// the raw C1 bytes 0x80 to 0x9F, which an 8-bit terminal takes as controls).
// Every other valid UTF-8 character is text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first character of a non-empty text: how many bytes it takes (those of
// a valid UTF-8 character, else the one byte) and whether it is a control.
struct TextCharacter_t
{
	size_t m_nBytes;
	bool m_bControl;
};
TextCharacter_t FirstTextCharacter(std::string_view text);

// The text without its control characters; with bKeepLineBreaks its "\n" stay.
std::string StripControlCharacters(std::string_view text, bool bKeepLineBreaks = false);

// The text with each byte of its control characters written as "\xNN" (two
// lower-case hex digits), but for line breaks and tabs, which stay: always
// valid UTF-8 without a control but those two.
std::string EscapeControlCharacters(std::string_view text);
