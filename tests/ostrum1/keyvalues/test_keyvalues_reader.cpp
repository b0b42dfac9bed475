// The key-value text reader: typing of values, tokens and comments, escapes,
// errors with their stack, top-level blocks and "#include".
#include "kvtestsupport.h"
#include "support/testsupport.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

using kvtest::CKeyValuesTest;
using kvtest::Dump;
using kvtest::Parse;
using testsupport::CSpewCapture;

namespace
{
// One value text with the dump expected for the key that holds it. The text is pasted into the
// source unchanged, so any quotes the reader should see belong in m_pszValue. In the dump a
// trailing i marks an int and f a float, while a string stands in quotes.
struct TypingCase
{
	const char *m_pszValue;
	const char *m_pszDump;
};

class KeyValuesTyping : public CKeyValuesTest, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(KeyValuesTyping, ValueTextGetsItsType)
{
	KeyValues *pKeys = Parse(std::string("root { k ") + GetParam().m_pszValue + " }");
	// Dumping the child instead of the root keeps the expectation down to "k=..." without the
	// surrounding block.
	EXPECT_EQ(Dump(pKeys->GetFirstSubKey()), GetParam().m_pszDump) << GetParam().m_pszValue;
	pKeys->Destroy();
}

// A text becomes a number when all of it parses as one, so "1e", "12abc" and "0x1A" stay strings,
// as do "nan" and "inf", which strtod would accept. A leading blank is tolerated but a trailing
// one is not: " 12" is an int, "12 " a string. A point or an exponent makes a float even of a
// whole number, as 1e3 gives 1000f. Integers outside the int range are clamped, so 99999999999
// gives 2147483647. "-0" loses its sign as an int, whereas "-0.0" keeps it as a float.
INSTANTIATE_TEST_SUITE_P(Values, KeyValuesTyping,
						 ::testing::Values(TypingCase{"007", "k=7i"}, TypingCase{"1.50", "k=1.5f"},
										   TypingCase{"1e3", "k=1000f"}, TypingCase{"\"1e3\"", "k=1000f"},
										   TypingCase{"-5", "k=-5i"}, TypingCase{"+7", "k=7i"},
										   TypingCase{"3.0", "k=3f"}, TypingCase{".5", "k=0.5f"},
										   TypingCase{"1.", "k=1f"}, TypingCase{"\" 12\"", "k=12i"},
										   TypingCase{"\"12 \"", "k=\"12 \""}, TypingCase{"1e", "k=\"1e\""},
										   TypingCase{"12abc", "k=\"12abc\""}, TypingCase{"\"\"", "k=\"\""},
										   TypingCase{"-", "k=\"-\""}, TypingCase{"0x1A", "k=\"0x1A\""},
										   TypingCase{"nan", "k=\"nan\""}, TypingCase{"inf", "k=\"inf\""},
										   TypingCase{"99999999999", "k=2147483647i"},
										   TypingCase{"\"two words\"", "k=\"two words\""},
										   TypingCase{"-.5", "k=-0.5f"}, TypingCase{"+.5", "k=0.5f"},
										   TypingCase{"-0", "k=0i"}, TypingCase{"-0.0", "k=-0f"},
										   TypingCase{"123456789012345", "k=2147483647i"},
										   TypingCase{"-1234567890123456", "k=-2147483648i"},
										   TypingCase{"1.2.3", "k=\"1.2.3\""}, TypingCase{"5-", "k=\"5-\""},
										   TypingCase{".", "k=\".\""}, TypingCase{"+", "k=\"+\""},
										   TypingCase{"\"-\t5\"", "k=\"-\t5\""},
										   TypingCase{"\"1.5 \"", "k=\"1.5 \""}));

// Decimals of every length up to 17 digits, with the point anywhere and either
// sign, read from text give the float strtod's double narrows to, bit for bit,
// and integers the int strtol gives.
TEST_F(CKeyValuesTest, NumbersReadAsTheCLibraryReadsThem)
{
	// The fixed seed makes every run produce the same 4000 texts, so a failure can be repeated.
	// The unsigned type matters because the generator relies on wrapping multiplication, which
	// would be undefined for a signed int.
	unsigned int seed = 12345u;
	auto next = [&seed] {
		seed = seed * 1103515245u + 12345u;
		// The low bits of such a generator repeat after very short cycles, the lowest one simply
		// alternating. Dropping eight of them keeps the small remainders taken below from falling
		// into a pattern.
		return seed >> 8;
	};
	for (int i = 0; i < 4000; ++i)
	{
		std::string text = next() % 3 == 0 ? "-" : "";
		const int digits = 1 + static_cast<int>(next() % 17);
		// The range runs from 0 to digits + 1, but the loop compares it with 0 to digits - 1. With
		// three digits, 0 gives ".ddd", 1 and 2 put the point inside, and 3 and 4 leave an
		// integer. A text ending in its point is therefore not generated here; the typing case
		// "1." covers that.
		const int point = static_cast<int>(next() % (digits + 2));
		for (int digit = 0; digit < digits; ++digit)
		{
			if (digit == point)
				text += '.';
			text += static_cast<char>('0' + next() % 10);
		}
		KeyValues *pKeys = Parse("root { k " + text + " }");
		KeyValues *pValue = pKeys->GetFirstSubKey();
		// A fatal assertion is needed here, because the lines below dereference the child.
		ASSERT_NE(pValue, nullptr) << text;
		if (text.find('.') == std::string::npos)
		{
			ASSERT_EQ(pValue->GetValueType(), KeyValues::TYPE_INT) << text;
			const long expected = strtol(text.c_str(), nullptr, 10);
			// Up to 17 digits do not fit an int. Where long is wider than int, strtol returns the
			// full number and the clamp brings it to the limit the reader gives; where both have
			// 32 bits, strtol has already stopped at the same limit.
			EXPECT_EQ(pValue->GetInt(), expected > INT_MAX ? INT_MAX : expected < INT_MIN ? INT_MIN : expected)
				<< text;
		}
		else
		{
			ASSERT_EQ(pValue->GetValueType(), KeyValues::TYPE_FLOAT) << text;
			// Going through double is deliberate: rounding to double and then to float can differ
			// in the last bit from rounding the decimal straight to float, so strtof would not be
			// an equal replacement here.
			const float expected = static_cast<float>(strtod(text.c_str(), nullptr));
			const float read = pValue->GetFloat();
			// Comparing the bytes also tells -0.0 from 0.0, which == would treat as equal.
			EXPECT_EQ(memcmp(&read, &expected, sizeof(float)), 0) << text << ": " << read << " != " << expected;
		}
		pKeys->Destroy();
	}
}

// A complete source text and the dump of the whole result. Top-level peers appear in the dump
// separated by " | ".
struct TokenCase
{
	const char *m_pszText;
	const char *m_pszDump;
};

class KeyValuesTokens : public CKeyValuesTest, public ::testing::WithParamInterface<TokenCase>
{
};

TEST_P(KeyValuesTokens, TextReadsAsTree)
{
	KeyValues *pKeys = Parse(GetParam().m_pszText);
	EXPECT_EQ(Dump(pKeys), GetParam().m_pszDump) << GetParam().m_pszText;
	pKeys->Destroy();
}

// The two slash cases differ in one blank after the brace: "{ /x 1" yields the key /x, while "{/x
// 1" loses the rest of the line as a comment. In the last case no block supplies a name, so the
// dump still shows "root", which does not come from the text.
INSTANTIATE_TEST_SUITE_P(
	Texts, KeyValuesTokens,
	::testing::Values(
		// Repeated keys stay separate children.
		TokenCase{"\"blk\" { \"b\" \"1\" \"b\" \"2\" }", "blk{b=1i,b=2i}"},
		// Unquoted tokens end at quotes, braces and blanks.
		TokenCase{"blk{a\"x\"b{c d}}", "blk{a=\"x\",b{c=\"d\"}}"},
		// "//" ends an unquoted token and starts a comment.
		TokenCase{"blk { x//comment\n 5 }", "blk{x=5i}"},
		// After a blank, a single slash starts a token ...
		TokenCase{"blk { /x 1 a/b 2 }", "blk{/x=1i,a/b=2i}"},
		// ... but where a read starts, it starts a comment.
		TokenCase{"blk {/x 1\n k v }", "blk{k=\"v\"}"},
		TokenCase{"// header\n/ also a comment\nblk { k v }", "blk{k=\"v\"}"},
		// Comments inside quotes are text.
		TokenCase{"blk { k \"a//b\" }", "blk{k=\"a//b\"}"},
		// A quoted brace is a name or a value, not a block.
		TokenCase{"blk { \"{\" \"}\" }", "blk{{=\"}\"}"},
		// Without escapes a backslash is an ordinary character.
		TokenCase{"blk { k \"a\\tb\\\\\" }", "blk{k=\"a\\tb\\\\\"}"},
		// Several top-level blocks: the first is this node, the rest its peers.
		TokenCase{"one { a 1 } two { b 2 } three { }", "one{a=1i} | two{b=2i} | three{}"},
		// There is no conditional syntax: a bracketed condition is an ordinary token.
		TokenCase{"blk { k v [$WIN32] 1 }", "blk{k=\"v\",[$WIN32]=1i}"},
		// "#include" inside a block is an ordinary key.
		TokenCase{"blk { #include x }", "blk{#include=\"x\"}"},
		// Nothing but white space and comments.
		TokenCase{"  \n// only a comment", "root{}"}));

// The line break closes the value as "abc", and what follows is read as fresh tokens. def becomes
// a key that ends at the quote, and that quote opens a string holding " }" which runs into the end
// of the text. The closing brace is thus swallowed, and the missing key after def causes the third
// message.
TEST_F(CKeyValuesTest, QuotedValueEndsAtLineBreak)
{
	// The capture has to exist before the parse, since the errors are printed while the text is
	// being read.
	CSpewCapture spew;
	KeyValues *pKeys = Parse("blk { k \"abc\ndef\" }");
	EXPECT_EQ(Dump(pKeys), "blk{k=\"abc\",def{}}");
	EXPECT_EQ(spew.Text(), "KeyValues Error: unexpected CR/LF in string in file test.txt\n"
						   "blk, k, \n"
						   "KeyValues Error: ReadToken unexpected EOF in quoted string in file test.txt\n"
						   "blk, def, \n"
						   "KeyValues Error: RecursiveLoadFromBuffer:  got NULL key in file test.txt\n"
						   "blk, def, \n");
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, EscapesWhenEnabled)
{
	CSpewCapture spew;
	KeyValues *pKeys = Parse("blk { k \"a\\\"b\\\\c\\nd\\te\\q\" }", true);
	EXPECT_STREQ(pKeys->GetString("k"), "a\"b\\c\nd\teq");
	EXPECT_EQ(spew.Text(), "KeyValues Error: ReadToken illegal character after \\ in file test.txt\n"
						   "blk, k, \n");
	pKeys->Destroy();
}

// The text stops right after a backslash inside an open quote. The partial "ab" is dropped rather
// than stored, which leaves k as an empty block.
TEST_F(CKeyValuesTest, EscapeAtEndOfText)
{
	CSpewCapture spew;
	KeyValues *pKeys = Parse("blk { k \"ab\\", true);
	EXPECT_EQ(Dump(pKeys), "blk{k{}}");
	EXPECT_NE(spew.Text().find("ReadToken unexpected EOF after \\ in file"), std::string::npos);
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, ErrorsNameTheirPlace)
{
	// Source text, the tree that survives the error, and the exact output: the message line
	// followed by the line of names that lead to the place.
	struct ErrorCase
	{
		const char *m_pszText;
		const char *m_pszDump;
		const char *m_pszSpew;
	};
	// An error between top-level blocks has no names to list, so its second line is empty and the
	// expected text ends in two line breaks. Compare the two-block cases: an empty key name ends
	// the parse and loses block two, but a missing opening brace, here a quoted one that does not
	// count, is reported and block two is still read.
	const ErrorCase cases[] = {
		{"root { a { b 1 c } }", "root{a{b=1i,c{}}}",
		 "KeyValues Error: RecursiveLoadFromBuffer:  got } in key in file test.txt\nroot, a, c, \n"},
		// Names left by a deeper block are marked.
		{"root { a { b 1 } \"\" x }", "root{a{b=1i}}",
		 "KeyValues Error: RecursiveLoadFromBuffer:  got empty keyname in file test.txt\nroot, (*a*), (*b*), \n"},
		{"root { a 1", "root{a=1i}",
		 "KeyValues Error: RecursiveLoadFromBuffer:  got EOF instead of keyname in file test.txt\nroot, a, \n"},
		// A stop ends the whole parse: the second block is not read.
		{"one { \"\" 1 } two { b 2 }", "one{}",
		 "KeyValues Error: RecursiveLoadFromBuffer:  got empty keyname in file test.txt\none, \n"},
		{"one \"{\" two { b 2 }", "one{} | two{b=2i}", "KeyValues Error: LoadFromBuffer: missing { in file test.txt\n\n"},
		{"#include", "root{}", "KeyValues Error: #include is NULL  in file test.txt\n\n"},
	};
	for (const ErrorCase &test : cases)
	{
		// A capture inside the loop starts empty for each case, so messages of an earlier case
		// cannot leak into the comparison.
		CSpewCapture spew;
		KeyValues *pKeys = Parse(test.m_pszText);
		EXPECT_EQ(Dump(pKeys), test.m_pszDump) << test.m_pszText;
		EXPECT_EQ(spew.Text(), test.m_pszSpew) << test.m_pszText;
		pKeys->Destroy();
	}
}

TEST_F(CKeyValuesTest, ErrorStackKeepsSixtyFourNames)
{
	// The blocks are opened but not closed, so the end of the text is met at depth 40 with the
	// stack at its fullest.
	std::string text;
	for (int i = 0; i < 40; ++i)
		text.append("n").append(std::to_string(i)).append(" { ");
	CSpewCapture spew;
	KeyValues *pKeys = Parse(text);
	// Skipping the message line leaves the line of names. "n31, " has five characters and the line
	// break is one more, so finding it at size - 6 means that n31 is the last name and that
	// nothing was printed after it.
	std::string stack = spew.Text().substr(spew.Text().find('\n') + 1);
	// 40 blocks push 80 places; the names of the first 32 blocks fit.
	EXPECT_EQ(stack.find("n31, "), stack.size() - 6);
	EXPECT_EQ(stack.find("n32"), std::string::npos);
	pKeys->Destroy();
}

// A token keeps 1023 characters. The remaining 1500 - 1023 = 477 are dropped, with one overflow
// message for each, which is the count checked at the end.
TEST_F(CKeyValuesTest, LongTokenIsCut)
{
	CSpewCapture spew;
	KeyValues *pKeys = Parse("blk { k \"" + std::string(1500, 'v') + "\" }");
	EXPECT_EQ(std::string(pKeys->GetString("k")), std::string(1023, 'v'));
	std::string text = spew.Text();
	size_t count = 0;
	// Searching on from at + 1 moves past the start of the last hit, so no message is counted
	// twice.
	for (size_t at = text.find(" ReadToken overflow"); at != std::string::npos;
		 at = text.find(" ReadToken overflow", at + 1))
		++count;
	EXPECT_EQ(count, 477u);
	pKeys->Destroy();
}

// One block inside another, 100000 times over, would exhaust the call stack if the reader recursed
// without a limit. The test checks for the message and not for a depth, so the limit may change as
// long as this input exceeds it.
TEST_F(CKeyValuesTest, DeepNestingIsRefusedNotCrashed)
{
	std::string text;
	for (int i = 0; i < 100000; ++i)
		text += "a{";
	CSpewCapture spew;
	KeyValues *pKeys = Parse(text);
	EXPECT_NE(spew.Text().find("blocks nested too deeply"), std::string::npos);
	pKeys->Destroy();
}

// The two bytes are one UTF-8 letter. Outside quotes they yield an empty token, so k gets an empty
// value, and the next key name comes out empty too. That stops the parse, and "q v" is not read.
TEST_F(CKeyValuesTest, HighBytesCannotStartAnUnquotedToken)
{
	CSpewCapture spew;
	KeyValues *pKeys = Parse("blk { k \xC3\xA9 q v }");
	EXPECT_EQ(Dump(pKeys), "blk{k=\"\"}");
	EXPECT_EQ(spew.Text(), "KeyValues Error: RecursiveLoadFromBuffer:  got empty keyname in file test.txt\nblk, k, \n");
	pKeys->Destroy();
}

// Loading into a filled node merges instead of replacing. The first new block renames the node and
// appends its keys after the old ones, giving three{a,c}. Further new blocks go directly behind
// the node, so four stands before the earlier peer two.
TEST_F(CKeyValuesTest, SecondLoadKeepsEarlierPeers)
{
	KeyValues *pKeys = Parse("one { a 1 } two { b 2 }");
	pKeys->LoadFromBuffer("again.txt", "three { c 3 } four { d 4 }");
	EXPECT_EQ(Dump(pKeys), "three{a=1i,c=3i} | four{d=4i} | two{b=2i}");
	pKeys->Destroy();
}

// Googletest builds a new fixture object for each test, so files written and the list of opened
// names do not carry over.
class KeyValuesFiles : public CKeyValuesTest
{
protected:
	kvtest::CRecordingFileSystem m_FileSystem;
};

TEST_F(KeyValuesFiles, LoadFromFileReadsTheWholeFile)
{
	m_FileSystem.WriteFile("scripts/weapon.txt", "weapon { clip 8 name \"Rod\" }");
	KeyValues *pKeys = new KeyValues("x");
	EXPECT_TRUE(pKeys->LoadFromFile(&m_FileSystem, "scripts/weapon.txt", "GAME"));
	EXPECT_EQ(Dump(pKeys), "weapon{clip=8i,name=\"Rod\"}");
	// An entry has the form "name|path ID"; a load without a path ID leaves the part after the bar
	// empty.
	EXPECT_EQ(m_FileSystem.Opened(), std::vector<std::string>{"scripts/weapon.txt|GAME"});
	pKeys->Destroy();
}

// A missing top-level file is signalled by the return value alone, and the node keeps its name and
// contents. A missing include, by contrast, prints a message.
TEST_F(KeyValuesFiles, MissingFileFailsQuietly)
{
	CSpewCapture spew;
	KeyValues *pKeys = new KeyValues("x");
	EXPECT_FALSE(pKeys->LoadFromFile(&m_FileSystem, "scripts/none.txt"));
	EXPECT_EQ(spew.Text(), "");
	EXPECT_EQ(Dump(pKeys), "x{}");
	pKeys->Destroy();
}

// Include names are resolved against the directory of the including file, so sub/second.txt is
// looked up as scripts/sub/second.txt, and the directive ignores case. The included trees are
// joined behind the file's own blocks, which is why f1 follows other although its directive comes
// first.
TEST_F(KeyValuesFiles, IncludesJoinAfterTheLastPeerInOrder)
{
	m_FileSystem.WriteFile("scripts/main.txt", "#INCLUDE \"first.txt\"\n"
											   "main { a 1 }\n"
											   "#include sub/second.txt\n"
											   "other { b 2 }\n");
	m_FileSystem.WriteFile("scripts/first.txt", "f1 { x 1 } f2 { y 2 }");
	m_FileSystem.WriteFile("scripts/sub/second.txt", "s { z 3 }");
	KeyValues *pKeys = new KeyValues("x");
	EXPECT_TRUE(pKeys->LoadFromFile(&m_FileSystem, "scripts/main.txt"));
	EXPECT_EQ(Dump(pKeys), "main{a=1i} | other{b=2i} | f1{x=1i} | f2{y=2i} | s{z=3i}");
	pKeys->Destroy();
}

// Covers a leading "..", an absolute path, and a ".." between backslashes. A refusal is a warning
// and not a failure: the load returns true and the file's own block is kept.
TEST_F(KeyValuesFiles, IncludesOutsideTheGameDirectoryAreRefused)
{
	m_FileSystem.WriteFile("scripts/main.txt", "#include \"../secret.txt\"\n"
											   "#include \"/etc/passwd\"\n"
											   "#include \"a\\..\\b.txt\"\n"
											   "main { a 1 }");
	CSpewCapture spew;
	KeyValues *pKeys = new KeyValues("x");
	EXPECT_TRUE(pKeys->LoadFromFile(&m_FileSystem, "scripts/main.txt"));
	EXPECT_EQ(Dump(pKeys), "main{a=1i}");
	EXPECT_EQ(spew.TextOf(SPEW_WARNING),
			  "KeyValues: #include \"../secret.txt\" in scripts/main.txt refused: only files inside the game "
			  "directory can be included\n"
			  "KeyValues: #include \"/etc/passwd\" in scripts/main.txt refused: only files inside the game "
			  "directory can be included\n"
			  "KeyValues: #include \"a\\..\\b.txt\" in scripts/main.txt refused: only files inside the game "
			  "directory can be included\n");
	// The record of opened files shows that the names were turned down before an open was tried.
	EXPECT_EQ(m_FileSystem.Opened(), std::vector<std::string>{"scripts/main.txt|"});
	pKeys->Destroy();
}

TEST_F(KeyValuesFiles, MissingIncludeIsReportedAndSkipped)
{
	m_FileSystem.WriteFile("scripts/main.txt", "#include gone.txt\nmain { a 1 }");
	CSpewCapture spew;
	KeyValues *pKeys = new KeyValues("x");
	EXPECT_TRUE(pKeys->LoadFromFile(&m_FileSystem, "scripts/main.txt"));
	EXPECT_EQ(Dump(pKeys), "main{a=1i}");
	EXPECT_EQ(spew.Text(), "KeyValues::ParseIncludedKeys: Couldn't load included keyvalue file scripts/gone.txt\n");
	pKeys->Destroy();
}

TEST_F(KeyValuesFiles, SelfIncludeStops)
{
	m_FileSystem.WriteFile("loop.txt", "#include loop.txt\nblk { a 1 }");
	CSpewCapture spew;
	KeyValues *pKeys = new KeyValues("x");
	EXPECT_TRUE(pKeys->LoadFromFile(&m_FileSystem, "loop.txt"));
	// Nine opens are the file itself plus eight nested includes.
	EXPECT_EQ(m_FileSystem.Opened().size(), 9u);
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("includes nested more than 8 deep"), std::string::npos);
	pKeys->Destroy();
}

TEST_F(KeyValuesFiles, IncludesPerLoadAreBounded)
{
	// Each file includes itself twice: without a bound the loads would double at every level.
	m_FileSystem.WriteFile("twice.txt", "#include twice.txt\n#include twice.txt\nblk { a 1 }");
	CSpewCapture spew;
	KeyValues *pKeys = new KeyValues("x");
	EXPECT_TRUE(pKeys->LoadFromFile(&m_FileSystem, "twice.txt"));
	// One open for the file itself plus the 64 includes allowed. The depth limit alone would not
	// be enough: two includes per file over levels 0 to 8 make 1 + 2 + ... + 256 = 511 opens.
	EXPECT_EQ(m_FileSystem.Opened().size(), 65u);
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("more than 64 files included in one load"), std::string::npos);

	// The bound is per load: the next load includes again.
	KeyValues *pAgain = new KeyValues("y");
	EXPECT_TRUE(pAgain->LoadFromFile(&m_FileSystem, "twice.txt"));
	// The list keeps growing within the test, so two loads of 65 opens each make 130.
	EXPECT_EQ(m_FileSystem.Opened().size(), 130u);
	pAgain->Destroy();
	pKeys->Destroy();
}

// Both files contain the same mistake, a quoted brace where a block should open. The messages show
// that the include is processed before the block below it, and that the current file name goes
// back to main.txt afterwards instead of staying at inc.txt.
TEST_F(KeyValuesFiles, ErrorsAfterAnIncludeNameTheIncludingFile)
{
	m_FileSystem.WriteFile("main.txt", "#include inc.txt\nmain \"{\"");
	m_FileSystem.WriteFile("inc.txt", "inc \"{\"");
	CSpewCapture spew;
	KeyValues *pKeys = new KeyValues("x");
	pKeys->LoadFromFile(&m_FileSystem, "main.txt");
	EXPECT_EQ(spew.Text(), "KeyValues Error: LoadFromBuffer: missing { in file inc.txt\n\n"
						   "KeyValues Error: LoadFromBuffer: missing { in file main.txt\n\n");
	pKeys->Destroy();
}
} // namespace
