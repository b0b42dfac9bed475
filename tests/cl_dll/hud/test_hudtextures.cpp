// HUD textures: the texture scripts read in order (the first definition of a
// name wins), glyph and texture records, their resolution and drawing whole
// or cropped, shared copies, the refresh after a scheme reload and the
// converter of "CHudTextureHandle" panel variables.
#include "hudtexturefixture.h"

#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexturehandleproperty.h"
#include "cl_dll/hud/hudtexturescript.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace hudtexturetest
{
namespace
{
// A "TextureData" script of the given entries.
std::string TextureScript(const std::string &entries)
{
	// The entries stand two levels down, under the root key and its "TextureData" section, and
	// must already be complete quoted blocks. An empty string gives a section without entries,
	// which the refresh test uses to keep the mod's script from defining anything.
	return "\"sprites\"\n{\n\"TextureData\"\n{\n" + entries + "}\n}\n";
}

// Scripts give a width and a height, while the records read from them hold edges: x 3 with width 5
// is checked later as left 3 and right 8.
std::string TextureEntry(const std::string &name, const std::string &file, int x, int y, int nWide, int nTall)
{
	return "\"" + name + "\" { \"file\" \"" + file + "\" \"x\" \"" + std::to_string(x) + "\" \"y\" \"" +
		   std::to_string(y) + "\" \"width\" \"" + std::to_string(nWide) + "\" \"height\" \"" +
		   std::to_string(nTall) + "\" }\n";
}

// A record name no earlier run of these tests gave the HUD.
std::string FreshName(const char *pszStem)
{
	// The counter lasts as long as the process, so a repeated run still gets new names. Two calls
	// with the same stem differ as well, so a test must keep the returned string to look the
	// record up again.
	static int s_nNames = 0;
	return "hudtexturetest_" + std::string(pszStem) + "_" + std::to_string(++s_nNames);
}

// Filters the surface's log down to one operation, keeping the order of the calls, so a test can
// index the first or second drawing without counting the colour and texture calls between them.
std::vector<TextureCall_t> Only(const std::vector<TextureCall_t> &calls, const char *pszOp)
{
	std::vector<TextureCall_t> kept;
	for (const TextureCall_t &call : calls)
	{
		if (call.m_strOp == pszOp)
			kept.push_back(call);
	}
	return kept;
}
} // namespace

// The HUD's own manager reads the scripts in its Init and keeps its records for the whole run: each test run
// names its records afresh.
TEST_F(HudTextureTest, TheHudTexturesScriptWinsOverTheModsAndTheEarlierEntryOfAFileWins)
{
	const std::string shared = FreshName("shared");
	const std::string twice = FreshName("twice");
	const std::string modOnly = FreshName("modonly");
	// The x values 1 to 5 differ in each entry of the two scripts, so the left edge of a record
	// found later tells exactly which entry it came from.
	WriteScript("hud_textures", TextureScript(TextureEntry(shared, "hud/a", 1, 0, 8, 8) +
											  TextureEntry(twice, "hud/first", 2, 0, 8, 8) +
											  TextureEntry(twice, "hud/second", 3, 0, 8, 8)));
	WriteScript("mod_textures", TextureScript(TextureEntry(shared, "hud/b", 4, 0, 8, 8) +
											  TextureEntry(modOnly, "hud/c", 5, 0, 8, 8)));
	// The scripts have to be written before this call, since it reads them and the lookups below
	// see only what it found.
	gHUD.Init();
	std::string upper = shared;
	for (char &ch : upper)
		ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
	// The upper-case row finds the same record as the lower-case one, so lookup by name ignores
	// case.
	const struct
	{
		std::string m_Lookup;
		const char *m_pszFile;
		int m_nLeft;
	} rows[] = {{shared, "hud/a", 1}, {upper, "hud/a", 1}, {twice, "hud/first", 2}, {modOnly, "hud/c", 5}};
	for (const auto &row : rows)
	{
		const CHudTexture *pTexture = gHUD.GetIcon(row.m_Lookup.c_str());
		ASSERT_NE(pTexture, nullptr) << row.m_Lookup;
		EXPECT_STREQ(pTexture->m_szFile, row.m_pszFile) << row.m_Lookup;
		EXPECT_EQ(pTexture->m_nLeft, row.m_nLeft) << row.m_Lookup;
	}
	// An unknown name gives null. The list of bound files that follows also shows that the losing
	// entries, "hud/b" and "hud/second", are never bound, and that binding follows the script
	// order, with "hud_textures" ahead of "mod_textures".
	EXPECT_EQ(gHUD.GetIcon(FreshName("absent").c_str()), nullptr);
	// One texture each, bound without filtering or a forced reload.
	EXPECT_EQ(m_Surface.m_BoundFiles, (std::vector<std::string>{"hud/a", "hud/first", "hud/c"}));
	EXPECT_FALSE(m_Surface.m_bFilteredOrForced);
}

TEST_F(HudTextureTest, ScriptEntriesBecomeGlyphsOrRectanglesWithTheirNamesCut)
{
	// Both strings are 70 characters, longer than a record keeps: the expected name and file
	// further down are their first 63 characters.
	const std::string longName(70, 'n');
	const std::string longFile(70, 'f');
	// The presence of a "font" key makes an entry a glyph, even when its value is empty. For a
	// glyph the font name takes the place of the file, so the "file" of "digit" is ignored, and
	// only the first character of "AB" is kept. An entry with neither key is still a record, a
	// rectangle of no size.
	WriteScript("entries", TextureScript("\"emptyfont\" { \"font\" \"\" }\n"
										 "\"digit\" { \"font\" \"HudNumbers\" \"character\" \"AB\" \"file\" \"x\" }\n"
										 "\"nochar\" { \"font\" \"HudNumbers\" }\n"
										 "\"bare\" { }\n" +
										 TextureEntry(longName, longFile, 3, 4, 5, 6)));
	// Reading into a plain list, without a manager, shows the parsing alone: the binding of
	// textures and the lookup of fonts belong to the manager's step.
	CHudTextureList list;
	LoadHudTextures(list, "scripts/entries");
	ASSERT_EQ(list.Count(), 5u);
	// The last row leaves its name and file empty because the loop compares that record with the
	// cut strings instead. Its edges come from x 3, y 4, width 5 and height 6: right is 3 + 5 = 8
	// and bottom is 4 + 6 = 10.
	const struct
	{
		const char *m_pszName;
		bool m_bGlyph;
		const char *m_pszFile;
		signed char m_chCharacter;
		int m_nRect[4]; // left, right, top, bottom
	} rows[] = {
		{"emptyfont", true, "", 0, {0, 0, 0, 0}},
		{"digit", true, "HudNumbers", 'A', {0, 0, 0, 0}},
		{"nochar", true, "HudNumbers", 0, {0, 0, 0, 0}},
		{"bare", false, "", 0, {0, 0, 0, 0}},
		{"", false, "", 0, {3, 8, 4, 10}},
	};
	const std::string cutName(63, 'n');
	const std::string cutFile(63, 'f');
	for (size_t i = 0; i < list.Count(); ++i)
	{
		const CHudTexture &texture = list[i];
		const bool bLong = i == 4;
		EXPECT_EQ(texture.GetName(), bLong ? cutName : std::string(rows[i].m_pszName)) << i;
		EXPECT_EQ(texture.m_bGlyph, rows[i].m_bGlyph) << i;
		EXPECT_EQ(texture.m_szFile, bLong ? cutFile : std::string(rows[i].m_pszFile)) << i;
		EXPECT_EQ(texture.m_chCharacter, rows[i].m_chCharacter) << i;
		EXPECT_EQ(texture.m_nLeft, rows[i].m_nRect[0]) << i;
		EXPECT_EQ(texture.m_nRight, rows[i].m_nRect[1]) << i;
		EXPECT_EQ(texture.m_nTop, rows[i].m_nRect[2]) << i;
		EXPECT_EQ(texture.m_nBottom, rows[i].m_nRect[3]) << i;
		EXPECT_EQ(texture.m_nTextureId, -1) << "nothing is resolved while reading";
		EXPECT_EQ(texture.m_hFont, 0u);
	}
	// Reading must neither draw nor bind, so a script can be loaded into a list without touching
	// the surface.
	EXPECT_TRUE(m_Surface.m_Calls.empty());
	EXPECT_EQ(m_Surface.m_nBinds, 0);
}

TEST_F(HudTextureTest, ScriptsWithoutTextureDataOrThatCannotBeReadDefineNothing)
{
	// This script is well formed but its section has another name, so the entry inside it must not
	// be taken for a texture. The loop also tries a script that was never written and one with no
	// content.
	WriteScript("other", "\"sprites\" { \"Other\" { \"a\" { \"file\" \"x\" } } }\n");
	WriteScript("empty", "");
	CHudTextureList list;
	for (const char *pszScript : {"scripts/other", "scripts/missing", "scripts/empty"})
		LoadHudTextures(list, pszScript);
	// Looping over the records instead of comparing the count with zero puts the name of an
	// unwanted record into the failure message.
	for (size_t i = 0; i < list.Count(); ++i)
		ADD_FAILURE() << "record " << list[i].GetName();
}

// Sound behaviour: script numbers are held within -65536..65536 (x, y) and 0..65536 (width, height), and drawing
// holds every edge within the integers, so extreme scripts and positions draw without overflow.
TEST_F(HudTextureTest, ExtremeScriptNumbersAreHeldInRangeAndDrawWithoutOverflow)
{
	// Position and size are held in range first and added afterwards. In the first row x and width
	// both become 65536, giving a right edge of 131072. In the second x becomes -65536 and the
	// width 65536, giving 0. Negative sizes become 0, and in the last row the bottom is -3 + 65536
	// = 65533. The numbers with eleven digits do not fit an int even before they are held in
	// range.
	const struct
	{
		const char *m_pszX, *m_pszY, *m_pszWide, *m_pszTall;
		int m_nRect[4]; // left, right, top, bottom
	} rows[] = {
		{"2147483647", "0", "2147483647", "1", {65536, 131072, 0, 1}},
		{"-2147483648", "-99999999999", "2147483647", "2147483647", {-65536, 0, -65536, 0}},
		{"0", "0", "-2147483648", "-7", {0, 0, 0, 0}},
		{"12", "-3", "40", "99999999999", {12, 52, -3, 65533}},
	};
	// The entries share the name "r", yet the list is expected to hold one record per row: loading
	// into a list keeps duplicates, and the first definition wins only once a manager takes the
	// records in.
	std::string entries;
	for (const auto &row : rows)
		entries += std::string("\"r\" { \"file\" \"hud/big\" \"x\" \"") + row.m_pszX + "\" \"y\" \"" + row.m_pszY +
				   "\" \"width\" \"" + row.m_pszWide + "\" \"height\" \"" + row.m_pszTall + "\" }\n";
	WriteScript("extreme", TextureScript(entries));
	CHudTextureList list;
	LoadHudTextures(list, "scripts/extreme");
	ASSERT_EQ(list.Count(), std::size(rows));
	// The size must be known before the records are added below, because a texture without a size
	// gets no coordinates and would draw nothing to check.
	m_Surface.m_TextureSizes["hud/big"] = {64, 64};
	constexpr int nMax = std::numeric_limits<int>::max();
	constexpr int nMin = std::numeric_limits<int>::min();
	// The expected edge is added up in 64 bits and only then held within int, so the test's own
	// arithmetic cannot overflow.
	auto clamped = [](long long nEdge)
	{ return static_cast<int>(std::clamp<long long>(nEdge, std::numeric_limits<int>::min(), nMax)); };
	CHudManager hud;
	for (size_t i = 0; i < list.Count(); ++i)
	{
		const CHudTexture &read = list[i];
		EXPECT_EQ(read.m_nLeft, rows[i].m_nRect[0]) << i;
		EXPECT_EQ(read.m_nRight, rows[i].m_nRect[1]) << i;
		EXPECT_EQ(read.m_nTop, rows[i].m_nRect[2]) << i;
		EXPECT_EQ(read.m_nBottom, rows[i].m_nRect[3]) << i;
		// The copy goes under a name generated from file and rectangle. AddHudTexture would go by
		// the shared name "r" and return the first record for the later rows too.
		const CHudTexture *pTexture = hud.AddHudTextureCopy(read);
		ASSERT_NE(pTexture, nullptr) << i;
		m_Surface.m_Calls.clear();
		// With a width of 65536, the first drawing would end 65526 past the largest int, so its
		// right edge stops there. The second gives its own size and passes the low end in x and
		// the high end in y; the cropped one does the opposite.
		pTexture->DrawSelf(nMax - 10, nMin, Color(1, 2, 3, 4));
		pTexture->DrawSelf(nMin, nMax, nMin, nMax, Color(1, 2, 3, 4));
		pTexture->DrawSelfCropped(nMax, nMin, nMin, nMax, nMax, nMin, Color(1, 2, 3, 4));
		// A record of no width or height has nothing to crop.
		const bool bCrops = pTexture->Width() > 0 && pTexture->Height() > 0;
		// The row whose width and height were held to 0 still draws twice, since DrawSelf does not
		// skip it, but its crop adds no third rectangle.
		const std::vector<TextureCall_t> drawn = Only(m_Surface.m_Calls, "SubRect");
		ASSERT_EQ(drawn.size(), bCrops ? 3u : 2u) << i;
		EXPECT_EQ(drawn[0].m_n[2], clamped(nMax - 10LL + pTexture->Width())) << i;
		EXPECT_EQ(drawn[0].m_n[3], clamped(nMin + static_cast<long long>(pTexture->Height()))) << i;
		EXPECT_EQ((std::vector<int>{drawn[1].m_n[2], drawn[1].m_n[3]}), (std::vector<int>{nMin, nMax})) << i;
		if (bCrops)
		{
			EXPECT_EQ((std::vector<int>{drawn[2].m_n[2], drawn[2].m_n[3]}), (std::vector<int>{nMax, nMin})) << i;
		}
	}

	// A glyph cropped far beyond its height.
	m_Schemes.m_Fonts["HudNumbers"] = 7;
	// The script's font must already be in the scheme when the glyph is added, because adding a
	// record resolves its font.
	const CHudTexture *pGlyph = hud.AddHudTexture(GlyphRecord("digit", "HudNumbers", '5'));
	ASSERT_NE(pGlyph, nullptr);
	m_Surface.m_Calls.clear();
	// The text position is y minus the crop's y. Here that is the smallest int minus the largest,
	// far below the range, so it is held at the smallest int.
	pGlyph->DrawSelfCropped(0, nMin, 0, nMax, 0, nMin, Color(1, 2, 3, 4));
	const std::vector<TextureCall_t> positions = Only(m_Surface.m_Calls, "TextPos");
	ASSERT_EQ(positions.size(), 1u);
	EXPECT_EQ(positions[0].m_n[1], nMin);
}

TEST_F(HudTextureTest, ATextureGetsHalfTexelInsetCoordinatesAndAGlyphItsFontsSize)
{
	// Coordinates run from half a texel inside the left and top edges to half a texel inside the
	// right and bottom ones. A right edge of 64 in a texture 128 wide gives 63.5 / 128. Without
	// the inset, filtering at the border could blend in texels of a neighbouring icon on the same
	// sheet.
	m_Surface.m_TextureSizes["hud/icons"] = {128, 64};
	m_Schemes.m_Fonts["HudNumbers"] = 7;
	CHudManager hud;
	const CHudTexture *pTexture = hud.AddHudTexture(TextureRecord("rect", "hud/icons", 0, 0, 64, 32));
	ASSERT_NE(pTexture, nullptr);
	EXPECT_NE(pTexture->m_nTextureId, -1);
	EXPECT_FLOAT_EQ(pTexture->m_flTexCoords[0], 0.5f / 128.0f);
	EXPECT_FLOAT_EQ(pTexture->m_flTexCoords[1], 0.5f / 64.0f);
	EXPECT_FLOAT_EQ(pTexture->m_flTexCoords[2], 63.5f / 128.0f);
	EXPECT_FLOAT_EQ(pTexture->m_flTexCoords[3], 31.5f / 64.0f);

	const CHudTexture *pGlyph = hud.AddHudTexture(GlyphRecord("digit", "HudNumbers", '5'));
	ASSERT_NE(pGlyph, nullptr);
	// A glyph gets a font instead of a texture, so its texture id stays -1, and its size is
	// measured from the character and the font. The scheme is asked just once, for the
	// proportional form of the font.
	EXPECT_EQ(pGlyph->m_hFont, 7u);
	EXPECT_EQ(pGlyph->m_nTextureId, -1);
	EXPECT_EQ(pGlyph->Width(), CHudTextureSurface::CHAR_WIDE);
	EXPECT_EQ(pGlyph->Height(), CHudTextureSurface::FONT_TALL);
	EXPECT_EQ(m_Schemes.m_Asked, (std::vector<std::string>{"HudNumbers proportional"}));
}

// Sound behaviour: a texture the surface reports as 0 pixels wide or tall gets no coordinates and draws nothing.
TEST_F(HudTextureTest, ATextureOfNoSizeGetsNoCoordinatesAndDrawsNothing)
{
	// One texture has a width but no height, the other is given no size here at all. Either case
	// would mean dividing by zero when turning edges into coordinates, so the coordinates stay 0.
	m_Surface.m_TextureSizes["hud/flat"] = {128, 0};
	CHudManager hud;
	for (const char *pszFile : {"hud/unreadable", "hud/flat"})
	{
		const CHudTexture *pTexture = hud.AddHudTexture(TextureRecord(pszFile, pszFile, 0, 0, 64, 32));
		ASSERT_NE(pTexture, nullptr);
		EXPECT_NE(pTexture->m_nTextureId, -1) << pszFile << ": keeps the id the surface gave";
		for (float flCoord : pTexture->m_flTexCoords)
			EXPECT_EQ(flCoord, 0.0f) << pszFile;
		m_Surface.m_Calls.clear();
		pTexture->DrawSelf(5, 6, Color(1, 2, 3, 4));
		pTexture->DrawSelf(5, 6, 20, 20, Color(1, 2, 3, 4));
		pTexture->DrawSelfCropped(5, 6, 0, 0, 64, 32, Color(1, 2, 3, 4));
		// The log must be entirely empty: not even the colour or the texture may be set for a
		// record that draws nothing.
		EXPECT_TRUE(m_Surface.m_Calls.empty()) << pszFile;
	}
}

TEST_F(HudTextureTest, ARecordOfAKnownNameIsTheOneAlreadyThere)
{
	m_Surface.m_TextureSizes["hud/icons"] = {64, 64};
	CHudManager hud;
	// The second record has another file and another rectangle, so only the name, compared without
	// case, can make the two the same. The first record's contents stay, and the later ones are
	// dropped.
	CHudTexture *pFirst = hud.AddHudTexture(TextureRecord("icon", "hud/icons", 0, 0, 8, 8));
	CHudTexture *pAgain = hud.AddHudTexture(TextureRecord("ICON", "hud/other", 8, 8, 8, 8));
	EXPECT_EQ(pFirst, pAgain);
	EXPECT_STREQ(pAgain->m_szFile, "hud/icons");
	EXPECT_EQ(m_Surface.m_nBinds, 1) << "the known record is not resolved again";
}

TEST_F(HudTextureTest, CopiesOfEqualRecordsAreOneRecordUnderAGeneratedName)
{
	m_Surface.m_TextureSizes["hud/weapons"] = {256, 256};
	m_Schemes.m_Fonts["WeaponIcons"] = 3;
	CHudManager hud;
	// The generated name is the file followed by left, top, right and bottom: 16, 32, 16 + 48 = 64
	// and 32 + 24 = 56. The second record differs only in its short name and so shares the first
	// copy, while one more row of height changes the last number to 57 and makes a new record.
	CHudTexture *pCopy = hud.AddHudTextureCopy(TextureRecord("pistol", "hud/weapons", 16, 32, 48, 24));
	CHudTexture *pSame = hud.AddHudTextureCopy(TextureRecord("pistol_ammo", "hud/weapons", 16, 32, 48, 24));
	CHudTexture *pOther = hud.AddHudTextureCopy(TextureRecord("pistol_ammo", "hud/weapons", 16, 32, 48, 25));
	ASSERT_NE(pCopy, nullptr);
	EXPECT_EQ(pCopy, pSame);
	EXPECT_NE(pCopy, pOther);
	EXPECT_EQ(hud.GetIcon("hud/weapons_16_32_64_56"), pCopy);
	EXPECT_EQ(hud.GetIcon("hud/weapons_16_32_64_57"), pOther);
	EXPECT_STREQ(pCopy->GetName(), "pistol") << "the copy keeps the short name of the record it was made from";
	// A copy can be found only under its generated name, so its short name does not take the place
	// of a record that a script defines as "pistol".
	EXPECT_EQ(hud.GetIcon("pistol"), nullptr);

	CHudTexture *pGlyph = hud.AddHudTextureCopy(GlyphRecord("crowbar", "WeaponIcons", 'c'));
	// The byte 0xE9 is 233, which as a signed char is 233 - 256 = -23. The generated name carries
	// that number, just as 'c' appears as 99.
	CHudTexture *pHigh = hud.AddHudTextureCopy(GlyphRecord("crowbar", "WeaponIcons", static_cast<signed char>(0xE9)));
	EXPECT_EQ(hud.AddHudTextureCopy(GlyphRecord("crowbar_small", "WeaponIcons", 'c')), pGlyph);
	EXPECT_EQ(hud.GetIcon("WeaponIcons_c99"), pGlyph);
	EXPECT_EQ(hud.GetIcon("WeaponIcons_c-23"), pHigh) << "the character as a signed number";
	EXPECT_EQ(pGlyph->m_hFont, 3u) << "a copy is resolved";
}

TEST_F(HudTextureTest, ATextureDrawsItsRectangleAtAnySizeAndCroppingTheWholeIsDrawingItself)
{
	m_Surface.m_TextureSizes["hud/icons"] = {128, 64};
	CHudManager hud;
	const CHudTexture *pTexture = hud.AddHudTexture(TextureRecord("rect", "hud/icons", 32, 16, 64, 32));
	ASSERT_NE(pTexture, nullptr);
	const Color clr(10, 20, 30, 40);
	m_Surface.m_Calls.clear();
	pTexture->DrawSelf(100, 50, clr);
	// A copy of the log, because the surface's own is cleared before the cropped drawing it is
	// compared with.
	const std::vector<TextureCall_t> whole = m_Surface.m_Calls;
	ASSERT_EQ(whole.size(), 3u);
	EXPECT_EQ(whole[0].m_strOp, "Texture");
	EXPECT_EQ(whole[0].m_n[0], pTexture->m_nTextureId);
	EXPECT_EQ(whole[1].m_strOp, "Color");
	EXPECT_EQ(whole[1].m_Color, clr);
	// The rectangle reaches the surface as edges, not as a size: 100 + 64 = 164 and 50 + 32 = 82.
	EXPECT_EQ(whole[2], (TextureCall_t{"SubRect",
									   {100, 50, 164, 82},
									   {pTexture->m_flTexCoords[0], pTexture->m_flTexCoords[1],
										pTexture->m_flTexCoords[2], pTexture->m_flTexCoords[3]},
									   {}}));

	m_Surface.m_Calls.clear();
	pTexture->DrawSelfCropped(100, 50, 0, 0, 64, 32, clr);
	ASSERT_EQ(m_Surface.m_Calls.size(), whole.size());
	for (size_t i = 0; i < whole.size(); ++i)
	{
		EXPECT_EQ(m_Surface.m_Calls[i].m_strOp, whole[i].m_strOp) << i;
		for (int k = 0; k < 4; ++k)
		{
			// Screen edges must match exactly. The coordinates are compared with a small
			// tolerance, since cropping works them out again as shares of the whole span and may
			// round differently.
			EXPECT_EQ(m_Surface.m_Calls[i].m_n[k], whole[i].m_n[k]) << i;
			EXPECT_FLOAT_EQ(m_Surface.m_Calls[i].m_fl[k], whole[i].m_fl[k]) << i;
		}
	}

	// Another size stretches the same part of the texture.
	m_Surface.m_Calls.clear();
	pTexture->DrawSelf(0, 0, 10, 5, clr);
	ASSERT_EQ(Only(m_Surface.m_Calls, "SubRect").size(), 1u);
	EXPECT_EQ(Only(m_Surface.m_Calls, "SubRect")[0].m_n[2], 10);
	EXPECT_EQ(Only(m_Surface.m_Calls, "SubRect")[0].m_fl[2], pTexture->m_flTexCoords[2]);

	// The right half and bottom quarter: its place and its share of the coordinates.
	m_Surface.m_Calls.clear();
	// The crop chooses which part of the picture is shown, not where it lands: the part still
	// starts at 100, 50 and ends at 100 + 32 = 132 and 50 + 8 = 58.
	pTexture->DrawSelfCropped(100, 50, 32, 24, 32, 8, clr);
	const std::vector<TextureCall_t> cropped = Only(m_Surface.m_Calls, "SubRect");
	ASSERT_EQ(cropped.size(), 1u);
	EXPECT_EQ(cropped[0].m_n[0], 100);
	EXPECT_EQ(cropped[0].m_n[1], 50);
	EXPECT_EQ(cropped[0].m_n[2], 132);
	EXPECT_EQ(cropped[0].m_n[3], 58);
	// The crop's shares, 32 / 64 = 0.5 across and 24 / 32 = 0.75 down, apply to the inset span,
	// not to the raw texels. Across, the span runs from 32.5 to 95.5 texels, so the crop starts at
	// 32.5 + 0.5 * 63 = 64 texels, where a fresh half-texel inset would give 64.5.
	const float s0 = pTexture->m_flTexCoords[0];
	const float t0 = pTexture->m_flTexCoords[1];
	const float flSpanS = pTexture->m_flTexCoords[2] - s0;
	const float flSpanT = pTexture->m_flTexCoords[3] - t0;
	EXPECT_FLOAT_EQ(cropped[0].m_fl[0], s0 + 0.5f * flSpanS);
	EXPECT_FLOAT_EQ(cropped[0].m_fl[1], t0 + 0.75f * flSpanT);
	EXPECT_FLOAT_EQ(cropped[0].m_fl[2], s0 + flSpanS);
	EXPECT_FLOAT_EQ(cropped[0].m_fl[3], t0 + flSpanT);
}

TEST_F(HudTextureTest, AGlyphDrawsItsCharacterWhateverTheSize)
{
	m_Schemes.m_Fonts["HudNumbers"] = 7;
	CHudManager hud;
	const CHudTexture *pGlyph = hud.AddHudTexture(GlyphRecord("digit", "HudNumbers", '5'));
	ASSERT_NE(pGlyph, nullptr);
	for (int nSize : {0, 16, 100})
	{
		m_Surface.m_Calls.clear();
		pGlyph->DrawSelf(3, 4, nSize, nSize, Color(9, 8, 7, 6));
		// The whole log is compared, so the order counts too: font, colour and position must be
		// set before the character is drawn. The size passed in changes nothing, not even when it
		// is 0.
		const std::vector<TextureCall_t> expected = {
			{"TextFont", {7, 0, 0, 0}, {}, {}},
			{"TextColor", {}, {}, Color(9, 8, 7, 6)},
			{"TextPos", {3, 4, 0, 0}, {}, {}},
			{"Char", {'5', 0, 0, 0}, {}, {}},
		};
		EXPECT_EQ(m_Surface.m_Calls, expected) << nSize;
	}
}

TEST_F(HudTextureTest, ACroppedGlyphLosesItsTopOrKeepsOnlyItsTop)
{
	m_Schemes.m_Fonts["HudNumbers"] = 7;
	CHudManager hud;
	const CHudTexture *pGlyph = hud.AddHudTexture(GlyphRecord("digit", "HudNumbers", '5'));
	ASSERT_NE(pGlyph, nullptr);
	// The surface's glyph stands from the text position 16 down, over the picture's rows 0.25 .. 0.75; the text
	// position rises by the crop y.
	const struct
	{
		// The glyph's 16 rows cover half of the picture's height, so one row is 0.5 / 16 =
		// 0.03125. Losing the top 4 rows moves the upper coordinate to 0.25 + 4 * 0.03125 = 0.375,
		// and keeping only the top 12 ends the lower one at 0.25 + 12 * 0.03125 = 0.625.
		int m_nCropY;
		int m_nCropTall;
		float m_flTop, m_flBottom, m_flTopT, m_flBottomT;
	} rows[] = {
		{0, 16, 40.0f, 56.0f, 0.25f, 0.75f},   // the whole glyph
		{4, 12, 40.0f, 52.0f, 0.375f, 0.75f},  // the top 4 rows gone
		{12, 4, 40.0f, 44.0f, 0.625f, 0.75f},  // only the bottom 4 rows left
		{0, 12, 40.0f, 52.0f, 0.25f, 0.625f},  // only the top 12 rows left
	};
	for (const auto &row : rows)
	{
		m_Surface.m_Calls.clear();
		// The crop's x of 3 and width of 5 have no effect on the text position, which stays at 20
		// across: the checks here concern cropping by rows only.
		pGlyph->DrawSelfCropped(20, 40, 3, row.m_nCropY, 5, row.m_nCropTall, Color(1, 1, 1, 1));
		const std::vector<TextureCall_t> positions = Only(m_Surface.m_Calls, "TextPos");
		ASSERT_EQ(positions.size(), 1u);
		EXPECT_EQ(positions[0].m_n[0], 20);
		// Raising the text position lets the first row that is kept land at y 40. With a crop y of
		// 12 the glyph would stand from 28 to 44; the part above 40 is cut away, leaving 40 to 44.
		EXPECT_EQ(positions[0].m_n[1], 40 - row.m_nCropY);
		const std::vector<TextureCall_t> quads = Only(m_Surface.m_Calls, "Quad");
		ASSERT_EQ(quads.size(), 1u) << row.m_nCropY << " " << row.m_nCropTall;
		EXPECT_EQ(quads[0].m_n[0], '5');
		EXPECT_FLOAT_EQ(quads[0].m_fl[0], row.m_flTop) << row.m_nCropY << " " << row.m_nCropTall;
		EXPECT_FLOAT_EQ(quads[0].m_fl[1], row.m_flBottom) << row.m_nCropY << " " << row.m_nCropTall;
		EXPECT_FLOAT_EQ(quads[0].m_fl[2], row.m_flTopT) << row.m_nCropY << " " << row.m_nCropTall;
		EXPECT_FLOAT_EQ(quads[0].m_fl[3], row.m_flBottomT) << row.m_nCropY << " " << row.m_nCropTall;
	}

	// A character the surface has no picture of draws nothing.
	m_Surface.m_bHasQuads = false;
	m_Surface.m_Calls.clear();
	pGlyph->DrawSelfCropped(20, 40, 0, 4, 10, 12, Color(1, 1, 1, 1));
	EXPECT_TRUE(Only(m_Surface.m_Calls, "Quad").empty());
}

TEST_F(HudTextureTest, RefreshingBeforeTheTexturesAreLoadedDoesNothing)
{
	// The script offers another file and rectangle for the same name, so a refresh that did run
	// would show in the record. This manager never had Init called, which is what makes the
	// refresh do nothing; the single bind is the one from adding the record.
	m_Surface.m_TextureSizes = {{"hud/old", {64, 64}}, {"hud/new", {128, 128}}};
	WriteScript("hud_textures", TextureScript(TextureEntry("rect", "hud/new", 8, 8, 8, 8)));
	CHudManager hud;
	CHudTexture *pRect = hud.AddHudTexture(TextureRecord("rect", "hud/old", 0, 0, 32, 32));
	ASSERT_NE(pRect, nullptr);
	hud.RefreshHudTextures();
	EXPECT_STREQ(pRect->m_szFile, "hud/old");
	EXPECT_EQ(pRect->m_nLeft, 0);
	EXPECT_EQ(m_Surface.m_nBinds, 1);
}

TEST_F(HudTextureTest, RefreshingRereadsFilesAndRectanglesKeepsGlyphsGlyphsAndAddsNoNames)
{
	m_Surface.m_TextureSizes = {{"hud/old", {64, 64}}, {"hud/new", {128, 128}}};
	m_Schemes.m_Fonts = {{"HudNumbers", 7}, {"HudSmall", 8}};
	const std::string rect = FreshName("rect");
	const std::string digit = FreshName("digit");
	const std::string added = FreshName("added");
	WriteScript("hud_textures", TextureScript(TextureEntry(rect, "hud/old", 0, 0, 32, 32) + "\"" + digit +
											  "\" { \"font\" \"HudNumbers\" \"character\" \"5\" }\n"));
	WriteScript("mod_textures", TextureScript(""));
	gHUD.Init();
	CHudTexture *pRect = gHUD.GetIcon(rect.c_str());
	CHudTexture *pDigit = gHUD.GetIcon(digit.c_str());
	ASSERT_NE(pRect, nullptr);
	ASSERT_NE(pDigit, nullptr);
	// Kept from before the refresh to show that the id is reused, not replaced by a new one.
	const int nTextureId = pRect->m_nTextureId;

	// The digit now comes as a texture entry. The record stays a glyph and takes the entry's file
	// as its font name, so "HudSmall" is looked up as a font and the rectangle 1, 2, 3, 4 is
	// ignored.
	WriteScript("hud_textures", TextureScript(TextureEntry(rect, "hud/new", 64, 0, 32, 64) +
											  TextureEntry(digit, "HudSmall", 1, 2, 3, 4) +
											  TextureEntry(added, "hud/new", 0, 0, 8, 8)));
	// The font's handle changes from 8 to 9 after Init, as a scheme reload may do, so the digit
	// can only end with 9 if the refresh asks the scheme again.
	m_Schemes.m_Fonts["HudSmall"] = 9;
	gHUD.RefreshHudTextures();
	// The record is updated in place, so pointers to it that were taken before the refresh stay
	// good.
	EXPECT_EQ(gHUD.GetIcon(rect.c_str()), pRect);
	EXPECT_STREQ(pRect->m_szFile, "hud/new");
	EXPECT_EQ(pRect->m_nTextureId, nTextureId) << "the new file is bound to the record's own texture";
	ASSERT_GE(nTextureId, 1);
	// The surface's list is indexed by id minus one, which is why the id is first required to be
	// at least 1.
	EXPECT_EQ(m_Surface.m_BoundFiles[nTextureId - 1], "hud/new");
	EXPECT_EQ(pRect->m_nLeft, 64);
	EXPECT_EQ(pRect->m_nBottom, 64);
	EXPECT_FLOAT_EQ(pRect->m_flTexCoords[0], 64.5f / 128.0f);
	EXPECT_FLOAT_EQ(pRect->m_flTexCoords[3], 63.5f / 128.0f);

	EXPECT_EQ(gHUD.GetIcon(added.c_str()), nullptr) << "a refresh adds no names";
	EXPECT_TRUE(pDigit->m_bGlyph) << "a glyph stays a glyph";
	EXPECT_STREQ(pDigit->m_szFile, "HudSmall");
	EXPECT_EQ(pDigit->m_hFont, 9u) << "glyph fonts are resolved again";
	EXPECT_EQ(pDigit->m_nLeft, 0);
	EXPECT_EQ(pDigit->m_nRight, CHudTextureSurface::CHAR_WIDE);
	EXPECT_EQ(pDigit->m_nBottom, CHudTextureSurface::FONT_TALL);
}

// Loading keeps the first definition of a name, and so does a refresh: a name in both scripts keeps the entry of
// "scripts/hud_textures", a name a script gives twice its earlier entry.
TEST_F(HudTextureTest, ARefreshKeepsTheFirstDefinitionOfEveryName)
{
	m_Surface.m_TextureSizes["hud/icons"] = {64, 64};
	const std::string shared = FreshName("shared");
	const std::string twice = FreshName("twice");
	// If the mod's entry won, the shared record's left edge would be 32; the later "twice" entry
	// would likewise show as 48.
	WriteScript("mod_textures", TextureScript(TextureEntry(shared, "hud/icons", 32, 0, 32, 32)));
	WriteScript("hud_textures", TextureScript(TextureEntry(shared, "hud/icons", 0, 0, 32, 32) +
											  TextureEntry(twice, "hud/icons", 8, 0, 8, 8) +
											  TextureEntry(twice, "hud/icons", 48, 0, 8, 8)));
	gHUD.Init();
	CHudTexture *pShared = gHUD.GetIcon(shared.c_str());
	CHudTexture *pTwice = gHUD.GetIcon(twice.c_str());
	ASSERT_NE(pShared, nullptr);
	ASSERT_NE(pTwice, nullptr);
	// These pin down the starting edges, so the values after the refresh prove that the records
	// moved.
	ASSERT_EQ(pShared->m_nLeft, 0);
	ASSERT_EQ(pTwice->m_nLeft, 8);

	// The first entries move: the refreshed records follow them, not the later ones.
	WriteScript("hud_textures", TextureScript(TextureEntry(shared, "hud/icons", 16, 0, 32, 32) +
											  TextureEntry(twice, "hud/icons", 4, 0, 8, 8) +
											  TextureEntry(twice, "hud/icons", 48, 0, 8, 8)));
	gHUD.RefreshHudTextures();
	// The refreshed edges and coordinates must agree: 16 + 32 = 48 for the right edge, and 4 + 8 =
	// 12, less half a texel, for the 11.5 / 64 below.
	EXPECT_EQ(pShared->m_nLeft, 16);
	EXPECT_EQ(pShared->m_nRight, 48);
	EXPECT_FLOAT_EQ(pShared->m_flTexCoords[0], 16.5f / 64.0f);
	EXPECT_EQ(pTwice->m_nLeft, 4);
	EXPECT_FLOAT_EQ(pTwice->m_flTexCoords[2], 11.5f / 64.0f);
}

namespace
{
// The panel variable the converter reads and writes in these tests.
CHudTexture *g_pHandlePropertyVariable = nullptr;

// The converter reads and writes through the address returned here, so it must be that of a
// CHudTexture pointer. The panel is not used, which lets the tests pass a null one.
void *HandlePropertyVariable(qgui::Panel *)
{
	return &g_pHandlePropertyVariable;
}
} // namespace

TEST_F(HudTextureTest, TheHandlePropertyNamesTheRecordAndFindsItByName)
{
	m_Surface.m_TextureSizes["hud/handle"] = {32, 32};
	// The record goes into the global HUD, where the converter finds names. The fixed name does no
	// harm on a repeated run, since adding a known name returns the record already there.
	CHudTexture *pKnown = gHUD.AddHudTexture(TextureRecord("hudtexturetest_handle", "hud/handle", 0, 0, 8, 8));
	ASSERT_NE(pKnown, nullptr);
	CHudTextureHandleProperty property;
	qgui::PanelAnimationMapEntry entry;
	entry.m_pszScriptName = "icon";
	entry.m_pszType = "CHudTextureHandle";
	entry.m_pfnAccess = &HandlePropertyVariable;
	KeyValues *pKeys = new KeyValues("data");

	g_pHandlePropertyVariable = pKnown;
	property.GetData(nullptr, pKeys, &entry);
	EXPECT_STREQ(pKeys->GetString("icon", "unset"), "hudtexturetest_handle");
	// A null variable is written as an empty string that replaces the earlier name. If the key
	// were missing instead, the check would read "unset".
	g_pHandlePropertyVariable = nullptr;
	property.GetData(nullptr, pKeys, &entry);
	EXPECT_STREQ(pKeys->GetString("icon", "unset"), "");

	const struct
	{
		const char *m_pszValue; // null: the key is missing
		CHudTexture *m_pExpected;
	} rows[] = {
		{"HUDTEXTURETEST_HANDLE", pKnown}, {"hudtexturetest_unknown", nullptr}, {"", nullptr}, {nullptr, nullptr}};
	for (const auto &row : rows)
	{
		KeyValues *pSet = new KeyValues("data");
		if (row.m_pszValue)
			pSet->SetString("icon", row.m_pszValue);
		// The variable starts as the opposite of what is expected, so a converter that left it
		// alone would fail in every row. An unknown, empty or missing name must therefore actively
		// clear it.
		g_pHandlePropertyVariable = row.m_pExpected ? nullptr : pKnown;
		property.SetData(nullptr, pSet, &entry);
		EXPECT_EQ(g_pHandlePropertyVariable, row.m_pExpected) << (row.m_pszValue ? row.m_pszValue : "(missing)");
		pSet->Destroy();

		// The same names go through the default value, where null stands for an entry without a
		// default and must clear the variable too.
		entry.m_pszDefault = row.m_pszValue;
		g_pHandlePropertyVariable = row.m_pExpected ? nullptr : pKnown;
		property.InitFromDefault(nullptr, &entry);
		EXPECT_EQ(g_pHandlePropertyVariable, row.m_pExpected) << (row.m_pszValue ? row.m_pszValue : "(none)");
	}
	// The variable is global, so it is cleared to keep a record pointer from outliving this test
	// in it.
	g_pHandlePropertyVariable = nullptr;
	pKeys->Destroy();
}
} // namespace hudtexturetest
