// Reading one UTF-8 character at the start of a text.
#pragma once

#include <cstddef>
#include <string_view>

// The character that starts a non-empty text. A lead byte that starts no
// sequence, or a sequence cut short by the text's end or by a byte that does
// not continue it, spans its first byte only and is not valid. A complete
// sequence of an overlong form, a surrogate or a value past U+10FFFF spans all
// its bytes and is not valid either. A valid one holds its code point.
struct Utf8Sequence_t
{
	char32_t m_CodePoint;
	size_t m_nBytes;
	bool m_bValid;
};
Utf8Sequence_t ReadUtf8Sequence(std::string_view text);
