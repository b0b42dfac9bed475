// Bounded string helpers: never past the buffer, always terminated.
#include "qstdlib/strtools.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
// Copies and appends into eight bytes, which hold seven characters and the terminator; longer
// input is cut.
TEST(StrToolsTest, CopyAndAppendStayInsideTheBuffer)
{
	char buffer[8];
	// Filled with non-zero bytes so that a missing terminator cannot pass unnoticed.
	memset(buffer, 'z', sizeof(buffer));
	Q_strncpy(buffer, "abcdefghij", sizeof(buffer));
	EXPECT_STREQ(buffer, "abcdefg");
	Q_strncpy(buffer, nullptr, sizeof(buffer));
	EXPECT_STREQ(buffer, "");

	Q_strncpy(buffer, "abc", sizeof(buffer));
	Q_strncat(buffer, "defghij", sizeof(buffer));
	EXPECT_STREQ(buffer, "abcdefg");
	Q_strncpy(buffer, "abc", sizeof(buffer));
	// The last argument limits the characters appended: two of "defghij" give "abcde".
	Q_strncat(buffer, "defghij", sizeof(buffer), 2);
	EXPECT_STREQ(buffer, "abcde");

	buffer[0] = 'q';
	// With size 0 there is no room even for a terminator, so the buffer must stay untouched.
	Q_strncpy(buffer, "abc", 0);
	EXPECT_EQ(buffer[0], 'q');
}

TEST(StrToolsTest, FormattingCountsWhatWasWritten)
{
	char buffer[6];
	EXPECT_EQ(Q_snprintf(buffer, sizeof(buffer), "%d", 42), 2);
	EXPECT_STREQ(buffer, "42");
	// The result is the 5 characters stored, not the 9 the full text needs, which the C library's
	// snprintf would return.
	EXPECT_EQ(Q_snprintf(buffer, sizeof(buffer), "%s", "truncated"), 5);
	EXPECT_STREQ(buffer, "trunc");
	EXPECT_EQ(Q_snprintf(buffer, 0, "%s", "x"), 0);
}

TEST(StrToolsTest, CaseInsensitiveComparisons)
{
	struct Case
	{
		const char *a;
		const char *b;
		// The limit applies to the strnicmp column only: "abc" and "abd" are equal over 2
		// characters but differ in full.
		int n;
		int stricmp;
		int strnicmp;
	};
	// The results are exactly -1, 0 or 1, and null sorts before a string.
	const Case cases[] = {
		{"sv_cheats", "SV_CHEATS", 3, 0, 0},
		{"abc", "abd", 2, -1, 0},
		{"abd", "abc", 3, 1, 1},
		{"ab", "abc", 2, -1, 0},
		{"", "", 5, 0, 0},
		{nullptr, "a", 1, -1, -1},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(Q_stricmp(c.a, c.b), c.stricmp) << (c.a ? c.a : "null") << " " << c.b;
		EXPECT_EQ(Q_strnicmp(c.a, c.b, c.n), c.strnicmp) << (c.a ? c.a : "null") << " " << c.b;
	}

	const char *text = "filesystem_stdio.DLL";
	// The match points into the searched text, after the 16 characters of "filesystem_stdio".
	EXPECT_EQ(Q_stristr(text, ".dll"), text + 16);
	EXPECT_EQ(Q_stristr(text, ".so"), nullptr);
	EXPECT_EQ(Q_stristr(text, ""), text);
	EXPECT_EQ(Q_stristr(static_cast<const char *>(nullptr), "a"), nullptr);
}

TEST(StrToolsTest, Paths)
{
	EXPECT_TRUE(Q_IsAbsolutePath("/usr/lib"));
	EXPECT_TRUE(Q_IsAbsolutePath("\\share"));
	EXPECT_TRUE(Q_IsAbsolutePath("c:\\game"));
	EXPECT_FALSE(Q_IsAbsolutePath("game/cfg"));
	EXPECT_FALSE(Q_IsAbsolutePath(""));
	EXPECT_FALSE(Q_IsAbsolutePath(nullptr));

	// Dots matter only when ".." is a whole component, so "a..b" and "..x" are ordinary names.
	for (const char *pszInside : {"cfg/game.cfg", "a..b/c", "..x", "maps\\demo.map", "a/./b", ""})
		EXPECT_TRUE(Q_StaysInsideDirectory(pszInside)) << pszInside;
	// The test is on the text alone: "a/../b" is refused although it would lead back inside.
	for (const char *pszOutside : {"..", "../x", "a/../b", "a\\..\\b", "a/..", "/etc", "c:x"})
		EXPECT_FALSE(Q_StaysInsideDirectory(pszOutside)) << pszOutside;
	EXPECT_FALSE(Q_StaysInsideDirectory(nullptr));

	char path[32] = "scenes\\intro/keeper.qcd";
	Q_FixSlashes(path, '\\');
	EXPECT_STREQ(path, "scenes\\intro\\keeper.qcd");
	Q_SetExtension(path, ".qcd", sizeof(path));
	EXPECT_STREQ(path, "scenes\\intro\\keeper.qcd");

	char noExt[32] = "maps.dir/demo";
	// The missing dot is supplied, and the dot in the directory name "maps.dir" is not taken for
	// an extension.
	Q_SetExtension(noExt, "map", sizeof(noExt));
	EXPECT_STREQ(noExt, "maps.dir/demo.map");

	char small[8] = "abcdef";
	// Only one character fits after the six and before the terminator, so the extension is cut to
	// its dot.
	Q_DefaultExtension(small, ".txt", sizeof(small));
	EXPECT_STREQ(small, "abcdef.");

	char stripped[32];
	Q_StripExtension("a/b.c/d.e", stripped, sizeof(stripped));
	EXPECT_STREQ(stripped, "a/b.c/d");
}

TEST(StrToolsTest, HexRoundTrip)
{
	const uint8_t bytes[] = {0x00, 0x7f, 0xab, 0xff};
	char hex[16];
	Q_binarytohex(bytes, sizeof(bytes), hex, sizeof(hex));
	EXPECT_STREQ(hex, "007fabff");
	uint8_t back[4] = {};
	EXPECT_EQ(Q_hextobinary(hex, back, sizeof(back)), 4);
	EXPECT_EQ(memcmp(back, bytes, sizeof(bytes)), 0);
	// One character that is not a hex digit fails the whole conversion.
	EXPECT_EQ(Q_hextobinary("0g", back, sizeof(back)), -1);

	char shortHex[6];
	// Six bytes leave room for five digits, but only whole pairs are written: two bytes, four
	// digits.
	Q_binarytohex(bytes, sizeof(bytes), shortHex, sizeof(shortHex));
	EXPECT_STREQ(shortHex, "007f");
}

TEST(StrToolsTest, PretifyMemory)
{
	EXPECT_STREQ(Q_pretifymem(512), "512 bytes");
	// 1536 / 1024 is 1.5, shown with two decimals unless the caller gives another count, as the
	// next line does.
	EXPECT_STREQ(Q_pretifymem(1536), "1.50 KB");
	EXPECT_STREQ(Q_pretifymem(3.0f * 1024 * 1024, 1), "3.0 MB");
}
} // namespace
