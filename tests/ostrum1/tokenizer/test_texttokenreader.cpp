// CTextTokenReader: tokens one at a time, the end of the text and whether more
// tokens follow on the current line.
#include "ostrum1/text/texttokenreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs CTextTokenReader over short texts and compares the tokens and the end-of-line answers. The
// helper collects tokens until Next returns false and then expects an empty Token; the line tests
// read one token first and ask HasTokenOnLine from there.
std::vector<std::string> TextTokenReaderAll(const char *pszText)
{
	CTextTokenReader reader(pszText);
	std::vector<std::string> tokens;
	while (reader.Next())
		tokens.push_back(reader.Token());
	EXPECT_STREQ(reader.Token(), "");
	return tokens;
}

struct TextTokenCase
{
	const char *pszText;
	std::vector<std::string> tokens;
};

TEST(TextTokenReader, SplitsWordsQuotesBracesAndSkipsComments)
{
	// An empty quoted text is a token too, so the end shows in Next's result and not in an empty
	// token. A quote also ends the word before it: aw"x y" gives aw and x y.
	const TextTokenCase cases[] = {
		{"actor \"two words\"\n{\n}", {"actor", "two words", "{", "}"}},
		{"a // comment \"b\"\nc", {"a", "c"}},
		{"x{y}z", {"x", "{", "y", "}", "z"}},
		{"time:12", {"time:12"}},
		{"\"\" after", {"", "after"}},
		{"", {}},
		{"   \n\t ", {}},
		{"\"open", {"open"}},
		{"aw\"x y\" z", {"aw", "x y", "z"}},
	};
	for (const TextTokenCase &c : cases)
		EXPECT_EQ(TextTokenReaderAll(c.pszText), c.tokens) << c.pszText;
}

TEST(TextTokenReader, LongTokensAreCutToTheBuffer)
{
	const std::string longWord(3000, 'w');
	const std::string text = longWord + " next";
	const std::vector<std::string> tokens = TextTokenReaderAll(text.c_str());
	ASSERT_EQ(tokens.size(), 2u);
	// One place of the buffer goes to the terminator. The rest of the long word is skipped, since
	// the following token is "next".
	EXPECT_EQ(tokens[0].size(), static_cast<size_t>(CTextTokenReader::TOKEN_SIZE - 1));
	EXPECT_EQ(tokens[1], "next");
}

struct TokenOnLineCase
{
	const char *pszText;
	bool bOnLine;
};

TEST(TextTokenReader, TokenOnLineLooksOnlyAtTheRestOfTheLine)
{
	// A block comment is passed over only while it stays on the line; a line break inside it, or
	// no end to it, means no token follows. A ';' or '#' after the word also gives false.
	const TokenOnLineCase cases[] = {
		{"time 1 2", true},
		{"time\n2", false},
		{"time   \t 2", true},
		{"time  // note\n2", false},
		{"time ; 2", false},
		{"time # 2", false},
		{"time", false},
		{"time  \r\n2", false},
		{"time /* note */ 2", true},
		{"time /* note\n */ 2", false},
		{"time /* unended", false},
	};
	for (const TokenOnLineCase &c : cases)
	{
		CTextTokenReader reader(c.pszText);
		ASSERT_TRUE(reader.Next());
		EXPECT_EQ(reader.HasTokenOnLine(), c.bOnLine) << c.pszText;
	}
	CTextTokenReader ended("last");
	ended.Next();
	// The second call finds no token, which leaves the reader at the end of its text.
	ended.Next();
	EXPECT_FALSE(ended.HasTokenOnLine());
	CTextTokenReader none(nullptr);
	EXPECT_FALSE(none.Next());
	EXPECT_FALSE(none.HasTokenOnLine());
}
} // namespace
