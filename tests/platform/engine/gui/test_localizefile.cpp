// Reading language files: each bad entry is skipped with one warning naming the
// file and its line, the good ones around it are kept, and a fault that ends
// the reading keeps what was read before it.
#include "support/testsupport.h"

#include "engine/gui/localizefile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace localizefiletests
{
// Hands text straight to ReadLanguageFileText, without a file system, and compares the tokens it
// collects and the warnings it gives. Each reading gets empty contents and a capture of its own
// made just before the call, so what is checked comes from that reading alone. NamesOf reduces the
// tokens to their names in reading order, so one comparison shows both what was skipped and what
// was kept. No file is written: the name passed in matters only for the warnings.
std::vector<std::string> NamesOf(const LanguageFileContents_t &contents)
{
	std::vector<std::string> names;
	for (const LanguageFileToken_t &token : contents.m_Tokens)
		names.push_back(token.m_Name);
	return names;
}

TEST(LocalizeFileTest, ReadsNamesTextsEscapesAndTheLanguage)
{
	// In the first text, \n and \" become a line break and a quote, while the unknown \x keeps its
	// backslash. The second entry has no quotes and ends at a comment. The bracketed condition
	// after "kept" is taken neither as text nor as the next name.
	const std::string text = "// comment\n\"lang\"\n{\n\t\"Language\" \"English\"\n\t\"Tokens\"\n\t{\n"
							 "\t\t\"One\" \"Line\\none \\\"quoted\\\" \\x\"\n"
							 "\t\tBare word // a comment\n"
							 "\t\t\"Cond\" \"kept\" [$WIN32]\n"
							 "\t}\n}\n";
	LanguageFileContents_t contents;
	CSpewCapture spew;
	ASSERT_TRUE(ReadLanguageFileText("resource/demo.txt", text, contents));
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
	EXPECT_EQ(contents.m_Language, "English");
	ASSERT_EQ(NamesOf(contents), (std::vector<std::string>{"One", "Bare", "Cond"}));
	EXPECT_EQ(contents.m_Tokens[0].m_Text, L"Line\none \"quoted\" \\x");
	EXPECT_EQ(contents.m_Tokens[1].m_Text, L"word");
	EXPECT_EQ(contents.m_Tokens[2].m_Text, L"kept");
}

TEST(LocalizeFileTest, SkipsEachBadEntryWithOneWarningNamingFileAndLine)
{
	// One character past each limit makes the shortest name and text that must be refused.
	const std::string longName(MAX_LOCALIZE_TOKEN_NAME_BYTES + 1, 'n');
	const std::string longText(MAX_LOCALIZED_TEXT_CHARS + 1, 't');
	const struct
	{
		const char *m_pszCase;
		std::string m_Entry;
		const char *m_pszWarning;
	} cases[] = {
		{"name too long", "\"" + longName + "\" \"text\"\n", "resource/bad.txt:5: token name \"nnnn"},
		{"text too long", "\"Long\" \"" + longText + "\"\n",
		 "resource/bad.txt:5: the text of token \"Long\" is longer"},
		{"text not UTF-8", "\"Bytes\" \"\xC3\x28\"\n", "resource/bad.txt:5: the text of token \"Bytes\" is not valid"},
		{"name not UTF-8", "\"\xFF\" \"text\"\n", "resource/bad.txt:5: token name \"?\" is not valid"},
		{"empty name", "\"\" \"text\"\n", "resource/bad.txt:5: a token without a name"},
		{"a block as text", "\"Block\"\n{\n\"x\" \"y\"\n}\n", "resource/bad.txt:5: token \"Block\" holds a block"},
		{"a block without a name", "{ \"x\" \"y\" }\n", "resource/bad.txt:5: a block without a token name"},
	};
	// In the bytes case, C3 opens a two-byte character but 28 cannot continue it; FF does not
	// occur in UTF-8 at all, and the warning prints it as "?".
	for (const auto &test : cases)
	{
		SCOPED_TRACE(test.m_pszCase);
		const std::string text = "\"lang\"\n{\n\"Tokens\"\n{\n" + test.m_Entry + "\"After\" \"kept\"\n}\n}\n";
		LanguageFileContents_t contents;
		CSpewCapture spew;
		EXPECT_TRUE(ReadLanguageFileText("resource/bad.txt", text, contents));
		const std::string warnings = spew.TextOf(SPEW_WARNING);
		EXPECT_EQ(testsupport::CountOf(warnings, "\n"), 1) << warnings;
		// Searching backwards from position 0 can match only at the start, so this checks a prefix
		// and the rest of the line stays free.
		EXPECT_EQ(warnings.rfind(test.m_pszWarning, 0), 0u) << warnings;
		// A skipped block has to be skipped to its closing brace: an "x" read from inside it would
		// show up here beside "After".
		EXPECT_EQ(NamesOf(contents), std::vector<std::string>{"After"});
	}
}

TEST(LocalizeFileTest, AFaultThatEndsTheReadingKeepsTheTokensBeforeIt)
{
	const struct
	{
		const char *m_pszCase;
		const char *m_pszText;
		// True once the reading has got into the "Tokens" block, even if it is cut off there;
		// false if it ends before that.
		bool m_bResult;
		const char *m_pszWarning;
	} cases[] = {
		{"unclosed quote", "\"lang\" {\n\"Tokens\" {\n\"A\" \"a\"\n\"B\" \"never closed\n}\n}\n", true,
		 "resource/cut.txt:4: a quote is not closed"},
		{"unclosed tokens block", "\"lang\" {\n\"Tokens\" {\n\"A\" \"a\"\n", true,
		 "resource/cut.txt:4: the \"Tokens\" block is not closed"},
		{"token without text", "\"lang\" {\n\"Tokens\" {\n\"A\" \"a\"\n\"B\"\n}\n}\n", true,
		 "resource/cut.txt:4: token \"B\" has no text"},
		{"no opening brace", "\"lang\" \"Tokens\"\n", false,
		 "resource/cut.txt:1: the file's block does not open with '{'"},
		{"unclosed file block before any tokens", "\"lang\" {\n\"Language\" \"English\"\n", false,
		 "resource/cut.txt:3: the file's block is not closed"},
	};
	for (const auto &test : cases)
	{
		SCOPED_TRACE(test.m_pszCase);
		LanguageFileContents_t contents;
		CSpewCapture spew;
		EXPECT_EQ(ReadLanguageFileText("resource/cut.txt", test.m_pszText, contents), test.m_bResult);
		const std::string warnings = spew.TextOf(SPEW_WARNING);
		EXPECT_EQ(warnings.rfind(test.m_pszWarning, 0), 0u) << warnings;
		// The missing "Tokens" block of a broken file is not warned about a second time.
		EXPECT_EQ(testsupport::CountOf(warnings, "\n"), 1) << warnings;
		if (test.m_bResult)
		{
			EXPECT_EQ(NamesOf(contents), std::vector<std::string>{"A"});
		}
	}
}

TEST(LocalizeFileTest, StopsTakingTokensPastTheCountWithOneWarning)
{
	std::string text = "\"lang\" { \"Tokens\" {\n";
	for (std::size_t i = 0; i < MAX_LANGUAGE_FILE_TOKENS + 2; ++i)
		text += "\"T" + std::to_string(i) + "\" \"x\"\n";
	text += "} }\n";
	LanguageFileContents_t contents;
	CSpewCapture spew;
	EXPECT_TRUE(ReadLanguageFileText("resource/many.txt", text, contents));
	EXPECT_EQ(contents.m_Tokens.size(), MAX_LANGUAGE_FILE_TOKENS);
	const std::string warnings = spew.TextOf(SPEW_WARNING);
	EXPECT_EQ(testsupport::CountOf(warnings, "\n"), 1) << warnings;
	EXPECT_NE(warnings.find("resource/many.txt:65538: more than 65536 tokens"), std::string::npos) << warnings;
}
} // namespace localizefiletests
