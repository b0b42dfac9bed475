// The shared key-value text reader under each of the rules its file kinds use:
// conditions, bracketed words, limits, the line a fault is named by, and what a
// broken text keeps.
#include "engine/services/keytextreader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace keytextreadertest
{
// The tree as one line: "name=value" for values, "name{...}" for blocks, ';' between keys.
std::string DescribeKeys(const KeyTextNode_t &block)
{
	// Recurses into blocks and joins the keys in their stored order, so a test can compare a whole
	// tree as one string. A block without keys still shows, as "b{}".
	std::string text;
	for (const KeyTextNode_t &key : block.m_Children)
	{
		if (!text.empty())
			text += ';';
		text += key.m_strName;
		text += key.m_bBlock ? "{" + DescribeKeys(key) + "}" : "=" + key.m_strValue;
	}
	return text;
}

KeyTextRules_t Rules(int nMaxDepth, size_t nMaxTextBytes, int nMaxKeys, bool bConditions, bool bBracketWords)
{
	// The values fill KeyTextRules_t by position, so their order must match its fields. A limit of
	// 0 for text bytes or keys means no limit, as the "no length limit" case shows.
	return KeyTextRules_t{nMaxDepth, nMaxTextBytes, nMaxKeys, bConditions, bBracketWords};
}

struct KeyTextCase_t
{
	const char *m_pszWhat;
	KeyTextRules_t m_Rules;
	const char *m_pszText;
	// Compared on failure too: these are the keys that must remain after the fault.
	const char *m_pszKeys;
	// 0 when the text reads clean.
	int m_nErrorLine;
	const char *m_pszError;
};

// In "too many keys", a and b use up the limit of 2 and c is the third, so b stays as an empty
// block. In "conditions read as words", "[$WIN32]" becomes a key that takes "b" from the next line
// as its value, which leaves "2" without one.
const KeyTextCase_t s_KeyTextCases[] = {
	{"conditions dropped", Rules(8, 0, 0, true, false), "a [$X] \"1\" [$WIN32]\n\"b\" \"2\"", "a=1;b=2", 0, ""},
	{"conditions read as words", Rules(8, 0, 0, false, false), "a \"1\" [$WIN32]\n\"b\" \"2\"", "a=1;[$WIN32]=b", 2,
	 "key \"2\" has no value"},
	{"an unclosed condition is a word", Rules(8, 0, 0, true, false), "a 1 [$X\nb 2", "a=1;[$X=b", 2,
	 "key \"2\" has no value"},
	{"bracketed word", Rules(8, 0, 0, false, true), "v [1 1 0.5]\nw [0 {x}", "v=[1 1 0.5];w=[0 {x}", 0, ""},
	{"brackets split without the rule", Rules(8, 0, 0, false, false), "v [1 1 0.5]", "v=[1;1=0.5]", 0, ""},
	{"quoted text too long", Rules(8, 4, 0, false, false), "k 1\n\"abcde\" x", "k=1", 2,
	 "a text is longer than 4 bytes"},
	{"bare word too long", Rules(8, 4, 0, false, false), "abcd x\nk abcde", "abcd=x", 2,
	 "a word is longer than 4 bytes"},
	{"no length limit", Rules(8, 0, 0, false, false), "abcdefgh \"ijklmnop\"", "abcdefgh=ijklmnop", 0, ""},
	{"too many keys", Rules(8, 0, 2, false, false), "a 1\nb { c 2 }", "a=1;b{}", 2, "more than 2 keys"},
	{"nesting at the limit", Rules(3, 0, 0, false, false), "a { b { c 1 } }", "a{b{c=1}}", 0, ""},
	{"nesting past the limit", Rules(2, 0, 0, false, false), "a {\n b {\n c 1 } }", "a{}", 2,
	 "blocks nest deeper than 2"},
	{"a broken block keeps its keys", Rules(8, 0, 0, false, false), "a {\n b 1\n c", "a{b=1}", 3,
	 "key \"c\" has no value"},
	{"unclosed block", Rules(8, 0, 0, false, false), "a {\n b 1\n", "a{b=1}", 3,
	 "the block opened on line 1 is not closed"},
	{"stray close", Rules(8, 0, 0, false, false), "a 1\n}", "a=1", 2, "a '}' closes no block"},
	{"control byte", Rules(8, 0, 0, false, false), "a 1\n\"b\x01\" 2", "a=1", 2, "byte 0x01 inside a quoted text"},
	{"comments and lines", Rules(8, 0, 0, false, false), "// x {\na 1 // }\n\n\"b\"", "a=1", 4,
	 "key \"b\" has no value"},
};

class KeyTextReaderTest : public testing::TestWithParam<KeyTextCase_t>
{
};

TEST_P(KeyTextReaderTest, ReadsUnderItsRules)
{
	// Each case gets its own reader and root, so no case depends on another.
	const KeyTextCase_t &test = GetParam();
	CKeyTextReader reader(test.m_Rules);
	reader.Start(test.m_pszText);
	KeyTextNode_t root;
	root.m_bBlock = true;
	// A case expects success exactly when its error line is 0.
	EXPECT_EQ(reader.ReadToEnd(root), test.m_nErrorLine == 0);
	EXPECT_EQ(DescribeKeys(root), test.m_pszKeys);
	EXPECT_EQ(reader.ErrorLine(), test.m_nErrorLine);
	EXPECT_EQ(reader.Error(), test.m_pszError);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyTextReaderTest, testing::ValuesIn(s_KeyTextCases),
						 [](const testing::TestParamInfo<KeyTextCase_t> &info) {
							 std::string name;
							 // Test names may hold only letters, digits and underscores, so other
							 // characters become '_': "stray close" runs as "stray_close". Two
							 // cases must not end up with the same name. The cast is needed
							 // because isalnum is undefined for negative char values.
							 for (const char *p = info.param.m_pszWhat; *p; ++p)
								 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
							 return name;
						 });

TEST(KeyTextReaderStartTest, StartingAgainForgetsTheLastTextsFaultAndLines)
{
	CKeyTextReader reader(Rules(8, 0, 1, false, false));
	KeyTextNode_t root;
	reader.Start("a 1\n\nb 2");
	EXPECT_FALSE(reader.ReadToEnd(root));
	EXPECT_EQ(reader.ErrorLine(), 3);
	// A fresh root, so keys kept from the first text cannot show up in the second result.
	KeyTextNode_t again;
	reader.Start("c 3\n}");
	EXPECT_FALSE(reader.ReadToEnd(again));
	EXPECT_EQ(reader.ErrorLine(), 2);
	EXPECT_EQ(reader.Error(), "a '}' closes no block");
	EXPECT_EQ(DescribeKeys(again), "c=3");
}
} // namespace keytextreadertest
