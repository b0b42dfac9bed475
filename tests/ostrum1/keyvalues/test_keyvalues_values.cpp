// Key-value lookups by path, getters with their conversions, setters, copies
// and the navigation helpers.
#include "kvtestsupport.h"

#include <climits>
#include <cmath>
#include <cwchar>

using kvtest::CKeyValuesTest;
using kvtest::Dump;
using kvtest::g_nPointee;
using kvtest::Parse;

namespace
{
// Null and the empty path name the node itself. Lookups ignore case and a trailing slash, and a
// path that fails at any step gives null unless creation was asked for.
TEST_F(CKeyValuesTest, FindKeyByPath)
{
	KeyValues *pKeys = new KeyValues("root");
	EXPECT_EQ(pKeys->FindKey(nullptr), pKeys);
	EXPECT_EQ(pKeys->FindKey(""), pKeys);
	EXPECT_EQ(pKeys->FindKey("a/b/c"), nullptr);

	// With the create flag all missing levels are made, not just the last one.
	KeyValues *pDeep = pKeys->FindKey("a/b/c", true);
	ASSERT_NE(pDeep, nullptr);
	EXPECT_STREQ(pDeep->GetName(), "c");
	EXPECT_EQ(pKeys->FindKey("A/B/C"), pDeep);
	EXPECT_EQ(pKeys->FindKey("a/b/"), pKeys->FindKey("a/b"));
	EXPECT_EQ(pKeys->FindKey("a/x/c"), nullptr);
	// The dump has no "x", so the failed lookup of a/x/c left nothing behind.
	EXPECT_EQ(Dump(pKeys), "root{a{b{c{}}}}");

	// A component before a slash is cut to 255 characters; a name without one
	// is taken whole, as the reader keeps it.
	std::string longName(300, 'n');
	// Creates a key named with 255 n's that holds "leaf". The lookup with exactly 255 characters
	// then reaches the same child, whose name has length 4.
	KeyValues *pLong = pKeys->FindKey((longName + "/leaf").c_str(), true);
	ASSERT_NE(pLong, nullptr);
	EXPECT_EQ(strlen(pKeys->FindKey((std::string(255, 'n') + "/leaf").c_str())->GetName()), 4u);
	// The uncut name differs from the 255-character one, so this makes a second key instead of
	// finding the first.
	KeyValues *pWhole = pKeys->FindKey(longName.c_str(), true);
	EXPECT_EQ(strlen(pWhole->GetName()), 300u);
	EXPECT_EQ(pKeys->FindKey(longName.c_str()), pWhole);
	pKeys->Destroy();

	KeyValues *pRead = Parse("root { " + longName + " 5 }");
	EXPECT_EQ(pRead->GetInt(longName.c_str(), -1), 5) << "a long name read from text is found by itself";
	pRead->Destroy();
}

// A key holds either a value or children, so adding "sub" discards "text" and the type becomes
// TYPE_NONE. HasNoContent is true for the new empty key and equally for a name that does not
// exist, so it cannot serve as an existence test.
TEST_F(CKeyValuesTest, CreatingAChildMakesTheNodeABlock)
{
	KeyValues *pKeys = new KeyValues("root", "k", "text");
	pKeys->FindKey("k")->FindKey("sub", true);
	EXPECT_EQ(pKeys->GetValueType("k"), KeyValues::TYPE_NONE);
	EXPECT_FALSE(pKeys->HasNoContent("k"));
	EXPECT_TRUE(pKeys->HasNoContent("k/sub"));
	EXPECT_TRUE(pKeys->HasNoContent("absent"));
	pKeys->Destroy();
}

// The node's own keys win, so c is 1 and not 7; a/b is not found there and comes from the chained
// tree. A path missing in both gives null.
TEST_F(CKeyValuesTest, ChainAnswersForMissingNames)
{
	KeyValues *pDefaults = Parse("defaults { a { b 5 } c 7 }");
	KeyValues *pKeys = Parse("own { c 1 }");
	pKeys->SetChain(pDefaults);
	EXPECT_EQ(pKeys->GetInt("c"), 1);
	EXPECT_EQ(pKeys->GetInt("a/b"), 5);
	EXPECT_EQ(pKeys->FindKey("x/y"), nullptr);
	// The chained tree is not owned by the node and needs its own Destroy. Releasing it last means
	// the chain pointer does not outlive its target.
	pKeys->Destroy();
	pDefaults->Destroy();
}

// One value text and what the getters make of it. The last member is the type after GetString,
// because that call can change the stored type.
struct GetterCase
{
	const char *m_pszText;
	int m_nInt;
	float m_flFloat;
	const char *m_pszString;
	Color m_Color;
	KeyValues::types_t m_TypeAfterGetString;
};

class KeyValuesGetters : public CKeyValuesTest, public ::testing::WithParamInterface<GetterCase>
{
};

TEST_P(KeyValuesGetters, ConvertByType)
{
	const GetterCase &test = GetParam();
	KeyValues *pKeys = Parse(std::string("root { k ") + test.m_pszText + " }");
	EXPECT_EQ(pKeys->GetInt("k", -99), test.m_nInt);
	EXPECT_FLOAT_EQ(pKeys->GetFloat("k", -99.0f), test.m_flFloat);
	EXPECT_EQ(pKeys->GetColor("k"), test.m_Color);
	// This call must follow the numeric and colour getters: it stores the converted text in the
	// key, and from then on they would convert from a string instead of the original number.
	EXPECT_STREQ(pKeys->GetString("k", "default"), test.m_pszString);
	EXPECT_EQ(pKeys->GetValueType("k"), test.m_TypeAfterGetString);
	pKeys->Destroy();
}

// Ints are cut towards zero, so -2.75 gives -2, and the colour keeps the low byte: -2 becomes 254,
// and INT_MAX, 0x7FFFFFFF, becomes 255. Colour parts missing from a string are 0. Floats print
// with six decimals. An existing empty block gives 0 for the numbers despite the default of -99,
// yet GetString does return its default.
INSTANTIATE_TEST_SUITE_P(
	Types, KeyValuesGetters,
	::testing::Values(GetterCase{"42", 42, 42.0f, "42", Color(42, 0, 0, 0), KeyValues::TYPE_STRING},
					  GetterCase{"3.0", 3, 3.0f, "3.000000", Color(3, 0, 0, 0), KeyValues::TYPE_STRING},
					  GetterCase{"-2.75", -2, -2.75f, "-2.750000", Color(254, 0, 0, 0), KeyValues::TYPE_STRING},
					  GetterCase{"\"12 apples\"", 12, 12.0f, "12 apples", Color(12, 0, 0, 0), KeyValues::TYPE_STRING},
					  GetterCase{"\"255 128 0 64\"", 255, 255.0f, "255 128 0 64", Color(255, 128, 0, 64),
								 KeyValues::TYPE_STRING},
					  GetterCase{"\"10 20\"", 10, 10.0f, "10 20", Color(10, 20, 0, 0), KeyValues::TYPE_STRING},
					  GetterCase{"\"1e30\"", INT_MAX, 1e30f, "1000000015047466219876688855040.000000",
								 Color(255, 0, 0, 0), KeyValues::TYPE_STRING},
					  GetterCase{"{ }", 0, 0.0f, "default", Color(), KeyValues::TYPE_NONE}));

TEST_F(CKeyValuesTest, AbsentKeysGiveTheDefault)
{
	KeyValues *pKeys = new KeyValues("root");
	EXPECT_EQ(pKeys->GetInt("x", 5), 5);
	EXPECT_EQ(pKeys->GetFloat("x", 1.5f), 1.5f);
	EXPECT_STREQ(pKeys->GetString("x", "d"), "d");
	EXPECT_STREQ(pKeys->GetWideString("x", L"w"), L"w");
	EXPECT_EQ(pKeys->GetPointer("x", &g_nPointee), &g_nPointee);
	EXPECT_EQ(pKeys->GetColor("x"), Color());
	EXPECT_EQ(pKeys->GetValueType("x"), KeyValues::TYPE_NONE);
	// Asking with a default must not create the key; the tree is still empty after all the
	// getters.
	EXPECT_EQ(Dump(pKeys), "root{}");
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, RepeatedKeysAnswerWithTheFirst)
{
	KeyValues *pKeys = Parse("blk { b 1 b 2 }");
	EXPECT_EQ(pKeys->GetInt("b"), 1);
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, SettersReplaceTheValueAndType)
{
	KeyValues *pKeys = new KeyValues("root");
	// A null string is stored as an empty one, as the dump below shows.
	pKeys->SetString("s", nullptr);
	pKeys->SetInt("i", -3);
	pKeys->SetFloat("f", 0.25f);
	pKeys->SetPointer("p", &g_nPointee);
	pKeys->SetColor("c", Color(1, 2, 3, 4));
	pKeys->SetWideString("w", L"h\u00e9");
	EXPECT_EQ(Dump(pKeys), "root{s=\"\",i=-3i,f=0.25f,p=p,c=1.2.3.4c,w=w}");

	EXPECT_EQ(pKeys->GetPointer("p"), &g_nPointee);
	EXPECT_EQ(pKeys->GetPointer("i"), nullptr);
	EXPECT_EQ(pKeys->GetFloat("p"), 0.0f);
	// The colour's four bytes are read as one int with the first component lowest: 1, 2, 3, 4 give
	// 0x04030201.
	EXPECT_EQ(pKeys->GetInt("c"), 0x04030201);
	// A colour has no string conversion here, so the default comes back.
	EXPECT_STREQ(pKeys->GetString("c", "none"), "none");
	EXPECT_EQ(pKeys->GetFloat("w"), 0.0f);

	// Wide and narrow forms convert through UTF-8 and change the key's type.
	EXPECT_STREQ(pKeys->GetString("w"), "h\xC3\xA9");
	EXPECT_EQ(pKeys->GetValueType("w"), KeyValues::TYPE_STRING);
	EXPECT_STREQ(pKeys->GetWideString("w"), L"h\u00e9");
	EXPECT_EQ(pKeys->GetValueType("w"), KeyValues::TYPE_WSTRING);
	EXPECT_STREQ(pKeys->GetWideString("i"), L"-3");
	EXPECT_STREQ(pKeys->GetWideString("f"), L"0.250000");

	// The key held a string until now. Setting an int has to drop that text, or GetString would
	// return the old one instead of "9".
	pKeys->SetInt("s", 9);
	EXPECT_EQ(pKeys->GetInt("s"), 9);
	EXPECT_STREQ(pKeys->GetString("s"), "9");
	pKeys->Destroy();
}

// Leading blanks are skipped and parsing ends at the first character that is not part of the
// number, so "  -17 rest" gives -17.
TEST_F(CKeyValuesTest, WideTextToNumber)
{
	KeyValues *pKeys = new KeyValues("root", "w", L"  -17 rest");
	EXPECT_EQ(pKeys->GetInt("w"), -17);
	pKeys->Destroy();
}

// 600 wide characters exceed what the narrow conversion takes. The caller gets the default instead
// of a shortened text, and the key stays a wide string because nothing was converted.
TEST_F(CKeyValuesTest, TooLongWideTextGivesTheDefault)
{
	std::wstring wide(600, L'x');
	KeyValues *pKeys = new KeyValues("root", "w", wide.c_str());
	EXPECT_STREQ(pKeys->GetString("w", "too long"), "too long");
	EXPECT_EQ(pKeys->GetValueType("w"), KeyValues::TYPE_WSTRING);
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, ConstructorsAddChildren)
{
	KeyValues *pTwoStrings = new KeyValues("a", "k1", "v1", "k2", "v2");
	KeyValues *pTwoInts = new KeyValues("b", "k1", 1, "k2", 2);
	KeyValues *pOneInt = new KeyValues("c", "k", 3);
	EXPECT_EQ(Dump(pTwoStrings), "a{k1=\"v1\",k2=\"v2\"}");
	EXPECT_EQ(Dump(pTwoInts), "b{k1=1i,k2=2i}");
	EXPECT_EQ(Dump(pOneInt), "c{k=3i}");
	pTwoStrings->Destroy();
	pTwoInts->Destroy();
	pOneInt->Destroy();
}

// Blocks and values share one child list, and the two families of helpers skip the other kind. The
// empty b1 still counts as a block.
TEST_F(CKeyValuesTest, NavigationByKind)
{
	KeyValues *pKeys = Parse("root { v1 1 b1 { } v2 x b2 { y 1 } }");
	EXPECT_STREQ(pKeys->GetFirstBlock()->GetName(), "b1");
	EXPECT_STREQ(pKeys->GetFirstBlock()->GetNextBlock()->GetName(), "b2");
	EXPECT_EQ(pKeys->GetFirstBlock()->GetNextBlock()->GetNextBlock(), nullptr);
	EXPECT_STREQ(pKeys->GetFirstValueKey()->GetName(), "v1");
	EXPECT_STREQ(pKeys->GetFirstValueKey()->GetNextValueKey()->GetName(), "v2");
	EXPECT_EQ(pKeys->GetFirstValueKey()->GetNextValueKey()->GetNextValueKey(), nullptr);

	KeyValues *pB1 = pKeys->FindChildBySymbol(pKeys->FindKey("b1")->GetSymbol());
	ASSERT_NE(pB1, nullptr);
	// Unlinking takes the child out without freeing it, so the caller now owns it and must destroy
	// it. Its next pointer is cleared, so it no longer leads to its former siblings.
	pKeys->UnlinkChild(pB1);
	EXPECT_EQ(pB1->GetNextKey(), nullptr);
	EXPECT_EQ(Dump(pKeys), "root{v1=1i,v2=\"x\",b2{y=1i}}");
	pB1->Destroy();

	pKeys->Rename("renamed");
	EXPECT_STREQ(pKeys->GetName(), "renamed");
	pKeys->ClearChildren();
	EXPECT_EQ(Dump(pKeys), "renamed{}");
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, AppendChildAndNumberedChild)
{
	// The next number is one above the highest leading number among the names, and "10z" counts as
	// 10, so the result is 11. AppendChild adds a second "x" rather than returning the existing
	// one.
	KeyValues *pKeys = Parse("root { 3 a x b 10z c }");
	EXPECT_STREQ(pKeys->AppendNumberedChild()->GetName(), "11");
	EXPECT_STREQ(pKeys->AppendChild("x")->GetName(), "x");
	EXPECT_EQ(Dump(pKeys), "root{3=\"a\",x=\"b\",10z=\"c\",11{},x{}}");

	KeyValues *pEmpty = new KeyValues("e");
	EXPECT_STREQ(pEmpty->AppendNumberedChild()->GetName(), "1");
	pEmpty->Destroy();
	pKeys->Destroy();
}

TEST_F(CKeyValuesTest, DeepCopyCopiesValuesAndChildrenNotPeers)
{
	KeyValues *pKeys = Parse("root { s text i 4 f 0.5 blk { inner 1 } } peer { }");
	pKeys->SetColor("c", Color(9, 8, 7, 6));
	pKeys->SetWideString("w", L"wide");
	KeyValues *pCopy = pKeys->DeepCopy();
	EXPECT_EQ(Dump(pCopy), "root{s=\"text\",i=4i,f=0.5f,blk{inner=1i},c=9.8.7.6c,w=w}");
	// The dump shows a wide string merely as "w", so its text has to be compared separately.
	EXPECT_STREQ(pCopy->GetWideString("w"), L"wide");
	// Changing the original after the copy shows that the two do not share their strings.
	pKeys->SetString("s", "changed");
	EXPECT_STREQ(pCopy->GetString("s"), "text");
	pCopy->Destroy();
	pKeys->Destroy();
}

// The target's old name, children and peers are all replaced. Unlike DeepCopy, the peers of the
// source come along.
TEST_F(CKeyValuesTest, AssignFromCopiesTheTreeWithItsPeers)
{
	KeyValues *pSource = Parse("src { i 4 f 0.5 s x blk { a 1 } } second { b 2 }");
	KeyValues *pTarget = Parse("old { gone 1 } oldpeer { }");
	pTarget->AssignFrom(*pSource);
	EXPECT_EQ(Dump(pTarget), Dump(pSource));
	// The source is destroyed before the second dump, so that a target still pointing into it
	// would be noticed.
	pSource->Destroy();
	EXPECT_EQ(Dump(pTarget), "src{i=4i,f=0.5f,s=\"x\",blk{a=1i}} | second{b=2i}");
	pTarget->Destroy();
}
} // namespace
