// ReadScriptToken over script text: tokens, quoting, comments, break sets and
// tokens longer than the caller's buffer.
#include "ostrum1/text/tokenizer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Every token of the text, quoted ones marked with a leading '"'.
std::vector<std::string> Tokens(const char *pszText, const characterset_t *pBreaks = nullptr, int tokenSize = 256)
{
	std::vector<std::string> tokens;
	std::vector<char> token(static_cast<size_t>(tokenSize));
	// Starts as true so that the check after the loop proves the flag was cleared, even for a text
	// without tokens.
	bool bQuoted = true;
	const char *p = pszText;
	// The returned pointer is where the next call goes on reading; null means no token was left.
	// An empty token is therefore kept, as "" in quotes is.
	while ((p = ReadScriptToken(p, token.data(), tokenSize, &bQuoted, pBreaks)) != nullptr)
		tokens.push_back(std::string(bQuoted ? "\"" : "") + token.data());
	EXPECT_STREQ(token.data(), "");
	EXPECT_FALSE(bQuoted);
	return tokens;
}

using TokenList = std::vector<std::string>;

struct ScriptTokenCase
{
	const char *m_pszName;
	const char *m_pszText;
	TokenList m_Tokens;
};

// Carries one case per test; the name in the case becomes the test's name, so it must be unique
// and made of letters, digits or underscores.
class ScriptTokens : public ::testing::TestWithParam<ScriptTokenCase>
{
};

TEST_P(ScriptTokens, SplitAsExpected)
{
	EXPECT_EQ(Tokens(GetParam().m_pszText), GetParam().m_Tokens);
}

// These cases use the default break set, in which the colon stands alone. Expected tokens with a
// leading quote were quoted in the text: the single quote mark in EmptyQuote is an empty quoted
// token. In HighBytesAreBlanks the two bytes C3 A9 separate "ab" from "cd" and yield no token.
INSTANTIATE_TEST_SUITE_P(
	Texts, ScriptTokens,
	::testing::Values(ScriptTokenCase{"KeyColonQuotedComment", "key: \"some value\" // trailing", {"key", ":", "\"some value"}},
					  ScriptTokenCase{"BlanksAndBlockCommentOnly", " \t\r\n /* nothing */ \n", {}},
					  ScriptTokenCase{"Empty", "", {}},
					  ScriptTokenCase{"BreakCharactersStandAlone", "{a}(b)'c'", {"{", "a", "}", "(", "b", ")", "'", "c", "'"}},
					  ScriptTokenCase{"LineCommentEndsAtLineFeed", "a // b c\nd", {"a", "d"}},
					  ScriptTokenCase{"BlockCommentBetweenWords", "a /* x */b", {"a", "b"}},
					  ScriptTokenCase{"UnterminatedBlockComment", "a /* never closed", {"a"}},
					  ScriptTokenCase{"SlashAloneIsAWordCharacter", "a/b /c", {"a/b", "/c"}},
					  ScriptTokenCase{"QuotedKeepsBlanksAndBreaks", "\"{ a: b }\"x", {"\"{ a: b }", "x"}},
					  ScriptTokenCase{"UnterminatedQuote", "\"open to the end", {"\"open to the end"}},
					  ScriptTokenCase{"EmptyQuote", "\"\" x", {"\"", "x"}},
					  ScriptTokenCase{"HighBytesAreBlanks", "ab\xC3\xA9" "cd", {"ab", "cd"}}),
	[](const ::testing::TestParamInfo<ScriptTokenCase> &info) { return std::string(info.param.m_pszName); });

TEST(ScriptTokens, BreakSetWithoutColonKeepsTheColonInTheWord)
{
	EXPECT_EQ(Tokens("key: value", &ScriptBreakSet()), (TokenList{"key:", "value"}));
	EXPECT_EQ(Tokens("key: value", &ScriptBreakSetWithColon()), (TokenList{"key", ":", "value"}));
}

TEST(ScriptTokens, NullTextGivesNullAndAnEmptyToken)
{
	// Old content in the buffer and a true flag show that both are reset even when there is no
	// text to read.
	char token[8] = "stale";
	bool bQuoted = true;
	EXPECT_EQ(ReadScriptToken(nullptr, token, sizeof(token), &bQuoted), nullptr);
	EXPECT_STREQ(token, "");
	EXPECT_FALSE(bQuoted);
}

// A token longer than the buffer is cut to fit and read to its end; nothing
// beyond the buffer is written.
TEST(ScriptTokens, LongTokensAreCutToTheBuffer)
{
	// Four bytes hold three characters and the terminator, so "next" is cut as well, to "nex".
	EXPECT_EQ(Tokens("abcdefgh next", nullptr, 4), (TokenList{"abc", "nex"}));
	EXPECT_EQ(Tokens("\"quoted words\" {", nullptr, 5), (TokenList{"\"quot", "{"}));
	// One byte has room for the terminator alone, yet the word still counts as a token.
	EXPECT_EQ(Tokens("word", nullptr, 1), (TokenList{""}));

	char guard[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
	// With a size of 3, "ab" and its terminator fill guard[0] to guard[2], so guard[3] must keep
	// its 'x'. The result points at the colon because the whole word was consumed.
	const char *pszRest = ReadScriptToken("abcdefgh:", guard, 3);
	EXPECT_STREQ(guard, "ab");
	EXPECT_EQ(guard[3], 'x');
	EXPECT_STREQ(pszRest, ":");

	// With no buffer the word is still passed over and the position after it returned.
	EXPECT_STREQ(ReadScriptToken("word rest", nullptr, 0), " rest");
}
} // namespace
