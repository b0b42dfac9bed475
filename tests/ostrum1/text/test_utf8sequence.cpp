// One UTF-8 character read at the start of a text: a valid one gives its code
// point and length; a byte that starts nothing or a sequence cut short spans
// its first byte; a complete sequence of a value not allowed spans all of it.
#include "ostrum1/text/utf8sequence.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
struct Utf8SequenceCase
{
	const char *m_pszWhat;
	std::string m_Text;
	char32_t m_CodePoint;
	size_t m_nBytes;
	bool m_bValid;
};

const Utf8SequenceCase UTF8_SEQUENCE_CASES[] = {
	{"an ASCII letter", "az", U'a', 1, true},
	{"a nul byte", std::string("\0a", 2), 0, 1, true},
	{"a two-byte letter", "\xc3\xa9z", 0xE9, 2, true},
	{"a three-byte character", "\xe2\x82\xac", 0x20AC, 3, true},
	{"a four-byte character", "\xf0\x9f\x98\x80", 0x1F600, 4, true},
	{"the last code point", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
	{"a lone continuation byte", "\xa9z", 0, 1, false},
	{"a lead byte of no sequence", "\xf8\x88\x80\x80\x80", 0, 1, false},
	{"a sequence cut by the text's end", "\xe2\x82", 0, 1, false},
	{"a sequence cut by a plain byte", "\xe2\x82z", 0, 1, false},
	{"an overlong slash", "\xc0\xafz", 0, 2, false},
	{"a surrogate", "\xed\xa0\x80", 0, 3, false},
	{"a value past the last code point", "\xf4\x90\x80\x80", 0, 4, false},
};
} // namespace

TEST(Utf8SequenceTest, ReadsTheFirstCharacterOrHowFarABadOneSpans)
{
	for (const Utf8SequenceCase &c : UTF8_SEQUENCE_CASES)
	{
		const Utf8Sequence_t sequence = ReadUtf8Sequence(c.m_Text);
		EXPECT_EQ(sequence.m_bValid, c.m_bValid) << c.m_pszWhat;
		EXPECT_EQ(sequence.m_nBytes, c.m_nBytes) << c.m_pszWhat;
		if (c.m_bValid)
		{
			EXPECT_EQ(sequence.m_CodePoint, c.m_CodePoint) << c.m_pszWhat;
		}
	}
}
