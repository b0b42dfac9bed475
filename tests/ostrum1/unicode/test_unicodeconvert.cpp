// UTF-8 and wide text conversions: valid text both ways, malformed input
// replaced, and outputs that do not fit.
#include "ostrum1/text/unicodeconvert.h"

#include <gtest/gtest.h>

#include <string>

TEST(UnicodeConvert, Utf8ToWide)
{
	struct Case
	{
		const char *m_pszUtf8;
		std::wstring m_Wide;
	};
	const Case cases[] = {
		{"plain", L"plain"},
		{"\xC3\xA9t\xE2\x82\xAC\xF0\x9F\x99\x82", L"\u00e9t\u20ac\U0001F642"},
		{"a\xFF" "b", L"a\uFFFDb"},				   // a byte that starts nothing
		{"\xC3", L"\uFFFD"},					   // a sequence cut by the end
		{"\xC0\xAF", L"\uFFFD"},				   // an overlong form
		{"\xED\xA0\x80", L"\uFFFD"},			   // an encoded surrogate
		{"\xE2\x82" "x", L"\uFFFD\uFFFDx"},		   // a sequence cut by a plain byte
	};
	for (const Case &test : cases)
	{
		wchar_t out[16];
		EXPECT_TRUE(Utf8ToWide(test.m_pszUtf8, out, 16)) << test.m_pszUtf8;
		EXPECT_EQ(std::wstring(out), test.m_Wide) << test.m_pszUtf8;
	}
}

TEST(UnicodeConvert, WideToUtf8)
{
	char out[16];
	EXPECT_TRUE(WideToUtf8(L"\u00e9t\u20ac\U0001F642", out, sizeof(out)));
	EXPECT_STREQ(out, "\xC3\xA9t\xE2\x82\xAC\xF0\x9F\x99\x82");
	EXPECT_EQ(WideToUtf8Size(L"\u00e9t\u20ac\U0001F642"), 11);

	const wchar_t invalid[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
	EXPECT_TRUE(WideToUtf8(invalid, out, sizeof(out)));
	EXPECT_STREQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(UnicodeConvert, OutputThatDoesNotFitGivesEmptyText)
{
	char narrow[4];
	EXPECT_TRUE(WideToUtf8(L"abc", narrow, 4));
	EXPECT_FALSE(WideToUtf8(L"\u00e9\u00e9", narrow, 4));
	EXPECT_STREQ(narrow, "");

	wchar_t wide[3];
	EXPECT_TRUE(Utf8ToWide("ab", wide, 3));
	EXPECT_FALSE(Utf8ToWide("abc", wide, 3));
	EXPECT_STREQ(wide, L"");
	EXPECT_FALSE(Utf8ToWide("a", wide, 0));
}
