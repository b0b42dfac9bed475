// Control characters in outside text, read as UTF-8: C0 controls, DEL, C1
// controls written in UTF-8 and bytes of no valid UTF-8 sequence (raw C1
// bytes among them) are escaped for a terminal and dropped from a chat line;
// every valid UTF-8 character else stays as it is, also one whose later bytes
// lie in 0x80 to 0x9F.
#include "ostrum1/text/controlcharacters.h"

#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>

namespace
{
struct Case
{
	const char *m_pszWhat;
	std::string m_Text;
	std::string m_Escaped;
	std::string m_Stripped;
};

const Case CASES[] = {
	{"plain text", "plain text", "plain text", "plain text"},
	{"an escape sequence", "\x1b[2Jgone", "\\x1b[2Jgone", "[2Jgone"},
	{"a bell", "a\ab", "a\\x07b", "ab"},
	{"a carriage return", "over\rwritten", "over\\x0dwritten", "overwritten"},
	{"a nul byte", std::string("a\0b", 3), "a\\x00b", "ab"},
	{"a line break and a tab", "one\n\ttwo", "one\n\ttwo", "onetwo"},
	{"DEL", "x\x7fy", "x\\x7fy", "xy"},
	{"C1 in UTF-8", "\xc2\x80\xc2\x9b" "31m\xc2\x9f", "\\xc2\\x80\\xc2\\x9b" "31m\\xc2\\x9f", "31m"},
	{"raw C1 bytes", "\x9b" "31m\x80", "\\x9b" "31m\\x80", "31m"},
	{"no-break space after C1", "\xc2\xa0", "\xc2\xa0", "\xc2\xa0"},
	{"two-byte letters", "caf\xc3\xa9 \xc4\x80", "caf\xc3\xa9 \xc4\x80", "caf\xc3\xa9 \xc4\x80"},
	{"three-byte characters", "\xe2\x82\xac\xe2\x80\x9b", "\xe2\x82\xac\xe2\x80\x9b", "\xe2\x82\xac\xe2\x80\x9b"},
	{"a four-byte character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
	{"a lone continuation byte", "a\xa9z", "a\\xa9z", "az"},
	{"a Latin-1 letter", "caf\xe9", "caf\\xe9", "caf"},
	{"an overlong slash", "\xc0\xaf", "\\xc0\\xaf", ""},
	{"an overlong C1", "\xe0\x82\x9b", "\\xe0\\x82\\x9b", ""},
	{"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", ""},
	{"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", ""},
	{"bytes no UTF-8 uses", "\xfe\xff", "\\xfe\\xff", ""},
	{"a cut sequence before text", "\xe2\x82z", "\\xe2\\x82z", "z"},
	{"a cut sequence at the end", "z\xf0\x9f\x98", "z\\xf0\\x9f\\x98", "z"},
	{"a lead byte before DEL", "\xc2\x7f", "\\xc2\\x7f", ""},
};

TEST(ControlCharactersTest, ControlsAreEscapedForATerminalAndDroppedFromChat)
{
	for (const Case &c : CASES)
	{
		SCOPED_TRACE(c.m_pszWhat);
		EXPECT_EQ(EscapeControlCharacters(c.m_Text), c.m_Escaped);
		EXPECT_EQ(StripControlCharacters(c.m_Text), c.m_Stripped);
	}
}

TEST(ControlCharactersTest, StrippedTextKeepsLineBreaksWhenAsked)
{
	EXPECT_EQ(StripControlCharacters("one\n\x1b\ttwo\xc2\x85\n", true), "one\ntwo\n");
}

TEST(ControlCharactersTest, FirstCharacterIsReadAsUtf8)
{
	struct Read
	{
		std::string m_Text;
		size_t m_nBytes;
		bool m_bControl;
	};
	const Read reads[] = {
		{"a", 1, false},	{"\x1b", 1, true},	  {"\xc2\x9b", 2, true},		   {"\xc2\xa0", 2, false},
		{"\x9b", 1, true},	{"\xe2\x82", 1, true}, {"\xe2\x82\xac", 3, false},	   {"\xf0\x9f\x98\x80", 4, false},
		{"\xed\xa0\x80", 1, true},
	};
	for (const Read &read : reads)
	{
		const TextCharacter_t character = FirstTextCharacter(read.m_Text);
		EXPECT_EQ(character.m_nBytes, read.m_nBytes) << read.m_Text;
		EXPECT_EQ(character.m_bControl, read.m_bControl) << read.m_Text;
	}
}

// Whether the text is valid UTF-8, read by the C library's own decoder,
// whose only controls are line breaks and tabs.
bool ShowsNoControl(const std::string &text)
{
	std::mbstate_t state{};
	for (size_t at = 0; at < text.size();)
	{
		wchar_t wide = 0;
		const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
		if (length == 0 || length > text.size() - at)
			return false;
		const bool bControl = (wide < 0x20 && wide != L'\n' && wide != L'\t') || (wide >= 0x7F && wide <= 0x9F);
		if (bControl)
			return false;
		at += length;
	}
	return true;
}

// Whatever two bytes, alone or before a third, a terminal is handed valid
// UTF-8 whose only controls are line breaks and tabs.
TEST(ControlCharactersTest, EscapedTextIsUtf8WithoutControlsButLineBreaksAndTabs)
{
	const std::string previous = std::setlocale(LC_CTYPE, nullptr);
	ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
	int nBad = 0;
	std::string firstBad;
	for (int first = 0; first < 256; ++first)
	{
		for (int second = 0; second < 256; ++second)
		{
			for (const char third : {'\0', 'z', '\x80', '\xbf'})
			{
				std::string text = {static_cast<char>(first), static_cast<char>(second)};
				if (third)
					text += third;
				const std::string shown = EscapeControlCharacters(text);
				if (ShowsNoControl(shown))
					continue;
				if (nBad++ == 0)
					firstBad = shown;
			}
		}
	}
	std::setlocale(LC_CTYPE, previous.c_str());
	EXPECT_EQ(nBad, 0) << "first escaped as \"" << firstBad << "\"";
}
} // namespace
