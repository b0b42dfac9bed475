/*
 * Checks the scheme manager by writing small resource texts into a temporary game directory,
 * loading them and asking the resulting scheme for colours, strings, fonts and borders. A
 * recording surface stands in for the screen: the manager makes fonts, textures and rectangles
 * through it, and the tests then read its lists to see what was asked. The fixture points the
 * global GUI file system at the temporary directory and puts the former one back at the end. A
 * file therefore has to be written before the load that reads it, and a spew capture has to exist
 * before the call whose warnings it counts.
 */
#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/schemeborder.h"
#include "engine/gui/schemes.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"
#include "support/nullguisurface.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace schemetests
{
// A surface over a screen of a given size that makes fonts of a few faces,
// keeps textures by file and records the glyph sets and rectangles asked of it.
class CRecordingSchemeSurface final : public testsupport::CNullGuiSurface
{
public:
	// One accepted SetFontGlyphSet call. A refused call leaves no entry, so a test that finds an
	// entry knows the face was one the surface has.
	struct GlyphSet_t
	{
		HFont m_hFont;
		std::string m_strFace;
		int m_nTall;
		int m_nWeight;
		int m_nFlags;
	};
	struct Rect_t
	{
		Color m_Color;
		int m_nX0, m_nY0, m_nX1, m_nY1;
		// Lets a test compare the whole list of painted rectangles at once, colour, position and
		// order included.
		bool operator==(const Rect_t &other) const = default;
	};

	void GetScreenSize(int &wide, int &tall) override
	{
		wide = m_nScreenWide;
		tall = m_nScreenTall;
	}
	// The handle is raised before it is returned, so the first font is 1 and 0 stays free to mean
	// no font.
	HFont CreateFont() override { return ++m_hLastFont; }
	// Refuses a face outside m_Faces, which is how the tests drive the manager to its substitute
	// face. The face is compared with its case and must not be null, as it becomes a std::string.
	bool SetFontGlyphSet(HFont font, const char *pszFace, int nTall, int nWeight, int, int, int nFlags) override
	{
		if (m_Faces.count(pszFace) == 0)
			return false;
		m_GlyphSets.push_back({font, pszFace, nTall, nWeight, nFlags});
		return true;
	}
	void DrawSetColor(Color color) override { m_DrawColor = color; }
	void DrawFilledRect(int x0, int y0, int x1, int y1) override { m_Rects.push_back({m_DrawColor, x0, y0, x1, y1}); }
	// Reserves nothing: the id is the next free index, and a second call gives the same id until
	// SetTextureFile has filled it.
	HTextureId NewTextureId(bool) override { return static_cast<HTextureId>(m_TextureFiles.size()); }
	void SetTextureFile(HTextureId id, const char *pszFile, bool, bool) override
	{
		// Only the next free index is taken, which keeps ids equal to positions in the list. A
		// call for an id that already has a file changes nothing.
		if (id == static_cast<HTextureId>(m_TextureFiles.size()))
			m_TextureFiles.push_back(pszFile);
	}
	HTextureId GetTextureIdByFile(const char *pszFile) override
	{
		// An exact comparison, so two spellings of one file that differ in case count as two here.
		// Any folding of case has to be done by the manager.
		for (size_t i = 0; i < m_TextureFiles.size(); ++i)
		{
			if (m_TextureFiles[i] == pszFile)
				return static_cast<HTextureId>(i);
		}
		return NO_TEXTURE_ID;
	}

	// The last glyph set given to the font.
	const GlyphSet_t *LastGlyphSet(HFont font) const
	{
		// Searched from the newest entry back, because a reload gives an existing font a second
		// glyph set. The pointer returned leads into the vector and is good only until the next
		// glyph set is recorded.
		for (auto it = m_GlyphSets.rbegin(); it != m_GlyphSets.rend(); ++it)
		{
			if (it->m_hFont == font)
				return &*it;
		}
		return nullptr;
	}

	// Tests change the height between calls, and the manager is expected to follow it without a
	// reload.
	int m_nScreenWide = 1024;
	int m_nScreenTall = 768;
	std::set<std::string> m_Faces = {"DejaVu Sans", "DejaVu Sans Mono", "Marlett"};
	std::vector<GlyphSet_t> m_GlyphSets;
	std::vector<Rect_t> m_Rects;
	std::vector<std::string> m_TextureFiles;

private:
	HFont m_hLastFont = 0;
	Color m_DrawColor;
};

constexpr const char *TEST_FILE = "resource/test.res";

// A manager on the recording surface, reading a temporary game directory.
class SchemeManagerTest : public testing::Test
{
protected:
	// The former file system is saved in the initialiser, before the body replaces it. m_Files is
	// already built by then, and the destructor's body runs before it is destroyed, so the global
	// pointer does not outlive the directory.
	SchemeManagerTest() : m_pSavedFiles(GuiFileSystem()) { SetGuiFileSystem(m_Files.Get()); }
	~SchemeManagerTest() override { SetGuiFileSystem(m_pSavedFiles); }

	void WriteGameFile(const std::string &name, const std::string &text)
	{
		const std::filesystem::path path = m_Files.GameDir() / name;
		// Names carry folders such as "resource/", which a fresh temporary directory does not have
		// yet.
		std::filesystem::create_directories(path.parent_path());
		// Truncating lets a test write the same name again with new text, as the reload test does.
		std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
	}
	// The scheme of the text, loaded from TEST_FILE under the tag "Test".
	IQGuiScheme *Load(const std::string &text)
	{
		WriteGameFile(TEST_FILE, text);
		// The handle is kept in the fixture so that a test can compare it with later lookups.
		m_hScheme = m_Manager.LoadSchemeFromFile(TEST_FILE, "Test");
		return m_Manager.GetIScheme(m_hScheme);
	}

	testsupport::CTempGameFileSystem m_Files{"GAME"};
	IQFileSystem *m_pSavedFiles;
	CRecordingSchemeSurface m_Surface;
	// Declared after the surface whose address it takes, so it is built after it and destroyed
	// before it.
	CSchemeManager m_Manager{&m_Surface, nullptr};
	HScheme m_hScheme = 0;
};

// "Shadow" stands in both sections with different values on purpose, to show which one is asked
// first. "Sky" has no fourth part, to show the alpha that is filled in.
constexpr const char *COLOR_SCHEME = R"("Scheme"
{
	"Colors"
	{
		"Amber"		"255 160 0 255"
		"Shadow"	"0 0 0 128"
		"Sky"		"40 80 200"
	}
	"BaseSettings"
	{
		"Button.FgColor"	"Amber"
		"Button.BgColor"	"10 20 30 40"
		"Shadow"		"Sky"
		"ScrollBar.Wide"	"17"
	}
})";

constexpr const char *FONT_SCHEME = R"("Scheme"
{
	"Fonts"
	{
		"Default"
		{
			"1"	{ "name" "DejaVu Sans"	"tall" "12"	"weight" "500"	"yres" "1 599" }
			"2"	{ "name" "DejaVu Sans"	"tall" "16"	"weight" "500"	"yres" "600 1199" }
			"3"	{ "name" "DejaVu Sans"	"tall" "24"	"weight" "700"	"yres" "1200 1599"	"antialias" "1" }
		}
		"Fixed"
		{
			"1"	{ "name" "DejaVu Sans Mono"	"tall" "10" }
		}
		"Missing"
		{
			"1"	{ "name" "No Such Face"	"tall" "14" }
		}
	}
})";

// "Border.Bright" is resolved in two steps, from the setting to "Light" and from there to its
// numbers. "Button" has a name in place of a block and so stands for the border it names.
constexpr const char *BORDER_SCHEME = R"("Scheme"
{
	"Colors"
	{
		"Light"	"200 200 200 255"
		"Dark"	"20 20 20 255"
	}
	"BaseSettings"
	{
		"Border.Bright"	"Light"
	}
	"Borders"
	{
		"Raised"
		{
			"inset"	"2 1 3 4"
			"backgroundtype"	"2"
			"Left"
			{
				"1"	{ "color" "Border.Bright"	"offset" "0 1" }
				"2"	{ "color" "Dark"	"offset" "1 2" }
			}
			"Bottom"
			{
				"1"	{ "color" "Dark"	"offset" "3 0" }
			}
		}
		"Button"	"Raised"
	}
})";
} // namespace schemetests

using namespace schemetests;

TEST_F(SchemeManagerTest, ProportionalUnitsScaleWithTheScreensHeightAndBack)
{
	struct Case
	{
		int m_nScreenTall;
		int m_nBase;
		int m_nPixels;
	};
	// Base units count on a screen 480 high, so a value is multiplied by the height and divided by
	// 480: 20 * 768 / 480 = 32 and 64 * 1080 / 480 = 144. Each pair divides evenly, which is why
	// the way back gives the base value again.
	const Case cases[] = {{768, 20, 32}, {480, 20, 20}, {600, 40, 50}, {1080, 64, 144}, {768, -10, -16}};
	for (const Case &c : cases)
	{
		m_Surface.m_nScreenTall = c.m_nScreenTall;
		EXPECT_EQ(m_Manager.ScaleProportional(c.m_nBase), c.m_nPixels) << c.m_nScreenTall;
		EXPECT_EQ(m_Manager.UnscaleProportional(c.m_nPixels), c.m_nBase) << c.m_nScreenTall;
	}
	// With no surface there is no screen height to scale by, so the value passes through
	// unchanged.
	CSchemeManager withoutSurface(nullptr, nullptr);
	EXPECT_EQ(withoutSurface.ScaleProportional(20), 20);
}

TEST_F(SchemeManagerTest, ColoursComeFromBaseSettingsThenColorsElseTheDefault)
{
	IQGuiScheme *pScheme = Load(COLOR_SCHEME);
	ASSERT_NE(pScheme, nullptr);
	// Differs from every colour in the scheme, so a result equal to it can only be the default.
	const Color fallback(1, 2, 3, 4);
	struct Case
	{
		const char *m_pszName;
		Color m_Expected;
	};
	const Case cases[] = {
		{"Button.FgColor", Color(255, 160, 0, 255)}, // a setting naming a colour
		{"button.fgcolor", Color(255, 160, 0, 255)}, // names compare without case
		{"Button.BgColor", Color(10, 20, 30, 40)},	 // a setting giving one
		{"Amber", Color(255, 160, 0, 255)},			 // a colour by its own name
		{"Sky", Color(40, 80, 200, 255)},			 // three parts are opaque
		{"Shadow", Color(40, 80, 200, 255)},		 // the setting stands before the colour
		{"ScrollBar.Wide", fallback},				 // a setting that is no colour
		{"Nothing.Here", fallback},
	};
	for (const Case &c : cases)
		EXPECT_EQ(pScheme->GetColor(c.m_pszName, fallback), c.m_Expected) << c.m_pszName;
	// A null name is answered with the default too.
	EXPECT_EQ(pScheme->GetColor(nullptr, fallback), fallback);
}

TEST_F(SchemeManagerTest, ResourceStringsFollowKeyPathsAndNameBaseSettings)
{
	IQGuiScheme *pScheme = Load(COLOR_SCHEME);
	ASSERT_NE(pScheme, nullptr);
	EXPECT_STREQ(pScheme->GetResourceString("Colors/Amber"), "255 160 0 255");
	EXPECT_STREQ(pScheme->GetResourceString("colors/sky"), "40 80 200");
	EXPECT_STREQ(pScheme->GetResourceString("BaseSettings/ScrollBar.Wide"), "17");
	// A name without a slash is looked up among the base settings, so it finds the same value as
	// the full path above.
	EXPECT_STREQ(pScheme->GetResourceString("ScrollBar.Wide"), "17");
	// A section has no text of its own. The answer is an empty string, not null, which
	// EXPECT_STREQ tells apart, so callers can use the result unchecked.
	EXPECT_STREQ(pScheme->GetResourceString("Colors"), "");
	EXPECT_STREQ(pScheme->GetResourceString("Colors/Nothing"), "");
	EXPECT_STREQ(pScheme->GetResourceString(""), "");
	EXPECT_STREQ(pScheme->GetSchemeName(), "Test");
	EXPECT_STREQ(pScheme->GetFileName(), TEST_FILE);
}

TEST_F(SchemeManagerTest, AFontTakesTheFaceWhoseScreenHeightsHoldTheScreen)
{
	IQGuiScheme *pScheme = Load(FONT_SCHEME);
	ASSERT_NE(pScheme, nullptr);
	struct Case
	{
		int m_nScreenTall;
		bool m_bProportional;
		int m_nTall;
		int m_nWeight;
	};
	// The heights 599 and 600 sit on the two sides of a range's edge. In the proportional case,
	// 768 picks the entry of 16 and 16 * 768 / 480 = 25.6 is cut to 25.
	const Case cases[] = {
		{480, false, 12, 500},	{599, false, 12, 500}, {600, false, 16, 500}, {768, false, 16, 500},
		{1200, false, 24, 700}, {2000, false, 24, 700}, // above every range: the nearest
		{768, true, 25, 500},							 // 16 base units on 768 lines
	};
	for (const Case &c : cases)
	{
		m_Surface.m_nScreenTall = c.m_nScreenTall;
		// One scheme serves every case, so the entry has to be picked from the screen's height at
		// the time of the call.
		const HFont font = pScheme->GetFont("Default", c.m_bProportional);
		ASSERT_NE(font, 0u) << c.m_nScreenTall;
		const CRecordingSchemeSurface::GlyphSet_t *pSet = m_Surface.LastGlyphSet(font);
		ASSERT_NE(pSet, nullptr) << c.m_nScreenTall;
		EXPECT_EQ(pSet->m_strFace, "DejaVu Sans");
		EXPECT_EQ(pSet->m_nTall, c.m_nTall) << c.m_nScreenTall << (c.m_bProportional ? " proportional" : "");
		EXPECT_EQ(pSet->m_nWeight, c.m_nWeight) << c.m_nScreenTall;
		EXPECT_EQ(pScheme->GetFont("default", c.m_bProportional), font) << "made once";
		// The name comes back in the file's spelling, although the font was also asked for in
		// lower case.
		EXPECT_STREQ(pScheme->GetFontName(font), "Default");
	}
	// Falls into the range 1200 to 1599, whose entry is the only one with "antialias". The flags
	// must equal that single flag, so no other may be set.
	m_Surface.m_nScreenTall = 1300;
	EXPECT_EQ(m_Surface.LastGlyphSet(pScheme->GetFont("Default"))->m_nFlags, FONTFLAG_ANTIALIAS);
	EXPECT_EQ(pScheme->GetFont("Unknown"), 0u);
	EXPECT_STREQ(pScheme->GetFontName(12345), "");
}

TEST_F(SchemeManagerTest, AFaceTheSurfaceLacksIsDrawnInDejaVuSansWithOneWarning)
{
	IQGuiScheme *pScheme = Load(FONT_SCHEME);
	ASSERT_NE(pScheme, nullptr);
	// Begins after the load, so the warning it catches comes from asking for the font: faces are
	// tried then and not while the file is read.
	testsupport::CSpewCapture spew;
	const HFont font = pScheme->GetFont("Missing");
	ASSERT_NE(font, 0u);
	// The surface records accepted faces only, so the last glyph set is the substitute's, and it
	// keeps the height of the entry.
	EXPECT_EQ(m_Surface.LastGlyphSet(font)->m_strFace, "DejaVu Sans");
	EXPECT_EQ(m_Surface.LastGlyphSet(font)->m_nTall, 14);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "resource/test.res:17: font \"Missing\""), 1) << spew.Text();
}

TEST_F(SchemeManagerTest, BordersGiveTheirInsetsBackgroundAndLines)
{
	IQGuiScheme *pScheme = Load(BORDER_SCHEME);
	ASSERT_NE(pScheme, nullptr);
	IQGuiBorder *pBorder = pScheme->GetBorder("raised");
	ASSERT_NE(pBorder, nullptr);
	// The alias gives the same object, not a copy of it.
	EXPECT_EQ(pScheme->GetBorder("Button"), pBorder);
	EXPECT_EQ(pScheme->GetBorder("Sunken"), nullptr);
	EXPECT_STREQ(pBorder->GetName(), "Raised");
	int left = 0, top = 0, right = 0, bottom = 0;
	pBorder->GetInset(left, top, right, bottom);
	EXPECT_EQ(std::vector<int>({left, top, right, bottom}), std::vector<int>({2, 1, 3, 4}));
	EXPECT_EQ(pBorder->GetPaintBackgroundType(), 2);

	// The box is 10, 20 to 110, 70. A line's position in its side's list moves it inwards by one
	// pixel each, and its two offsets shorten it at its start and its end: "1 2" on the second
	// left line gives y from 20 + 1 to 70 - 2.
	pBorder->Paint(10, 20, 110, 70);
	const Color light(200, 200, 200, 255), dark(20, 20, 20, 255);
	const std::vector<CRecordingSchemeSurface::Rect_t> expected = {
		{light, 10, 20, 11, 69}, // the left side's outer line, one short at the bottom
		{dark, 11, 21, 12, 68},	 // the next line in
		{dark, 13, 69, 110, 70}, // the bottom line, three short at the left
	};
	// The exact list also shows that the sides without an entry draw nothing and that Paint leaves
	// the background alone.
	EXPECT_EQ(m_Surface.m_Rects, expected);
}

TEST_F(SchemeManagerTest, BadEntriesAreSkippedWithAWarningNamingFileAndLine)
{
	struct Case
	{
		const char *m_pszEntry;
		const char *m_pszWarning;
	};
	// Each entry stands on line 5 of its file, between good ones.
	const Case cases[] = {
		{R"("Colors" { "Bad" "300 0 0 255" })", "colour \"Bad\""},
		{R"("Colors" { "Bad" "red" })", "colour \"Bad\""},
		{R"("BaseSettings" { "Bad.Color" "1 2 999" })", "setting \"Bad.Color\""},
		{R"("Fonts" { "Bad" { "1" { "name" "DejaVu Sans" "tall" "abc" } } })", "\"tall\""},
		{R"("Fonts" { "Bad" { "1" { "name" "DejaVu Sans" "tall" "5000" } } })", "\"tall\""},
		{R"("Fonts" { "Bad" { "1" { "name" "DejaVu Sans" "tall" "9" "yres" "600 500" } } })", "\"yres\""},
		{R"("Fonts" { "Bad" { "1" { "tall" "9" } } })", "\"name\""},
		{R"("Borders" { "Bad" { "inset" "1 2" } })", "\"inset\""},
		{R"("Borders" { "Bad" { "backgroundtype" "5" } })", "\"backgroundtype\""},
		{R"("Borders" { "Bad" { "Left" { "1" { "color" "NoSuchColour" } } } })", "no colour"},
		{R"("Borders" { "Bad" "NoSuchBorder" })", "names no border"},
	};
	for (const Case &c : cases)
	{
		const std::string text = std::string("\"Scheme\"\n{\n\t\"Colors\" { \"Good\" \"1 2 3 4\" }\n") +
								 "\t\"Fonts\" { \"Good\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"11\" } } }\n\t" +
								 c.m_pszEntry + "\n\t\"Borders\" { \"GoodBorder\" { \"inset\" \"1 1 1 1\" } }\n}\n";
		testsupport::CSpewCapture spew;
		// A new manager for each case, because a tag already loaded is answered from memory and
		// the later texts would not be read.
		CSchemeManager manager(&m_Surface, nullptr);
		WriteGameFile(TEST_FILE, text);
		IQGuiScheme *pScheme = manager.GetIScheme(manager.LoadSchemeFromFile(TEST_FILE, "Test"));
		ASSERT_NE(pScheme, nullptr) << c.m_pszEntry;
		const std::string warnings = spew.TextOf(SPEW_WARNING);
		// Each warning ends its line, so one newline means one warning: a bad entry must not set
		// off others after it.
		EXPECT_EQ(testsupport::CountOf(warnings, "\n"), 1) << c.m_pszEntry << "\n" << warnings;
		// Searching backwards from position 0 can match only at the start, so this asks whether
		// the text begins with the file and line.
		EXPECT_EQ(warnings.rfind("resource/test.res:5: ", 0), 0u) << c.m_pszEntry << "\n" << warnings;
		EXPECT_NE(warnings.find(c.m_pszWarning), std::string::npos) << c.m_pszEntry << "\n" << warnings;
		EXPECT_NE(warnings.find("skipped"), std::string::npos) << warnings;
		EXPECT_EQ(pScheme->GetColor("Good", Color()), Color(1, 2, 3, 4)) << c.m_pszEntry;
		// The bad entry leaves nothing behind under its name, so the lookup falls through to the
		// default.
		EXPECT_EQ(pScheme->GetColor("Bad", Color(9, 9, 9, 9)), Color(9, 9, 9, 9)) << c.m_pszEntry;
		EXPECT_NE(pScheme->GetFont("Good"), 0u) << c.m_pszEntry;
		EXPECT_EQ(pScheme->GetFont("Bad"), 0u) << c.m_pszEntry;
		EXPECT_NE(pScheme->GetBorder("GoodBorder"), nullptr) << c.m_pszEntry;
	}
}

TEST_F(SchemeManagerTest, ABrokenFileKeepsWhatCameBeforeTheFault)
{
	testsupport::CSpewCapture spew;
	IQGuiScheme *pScheme = Load("\"Scheme\"\n{\n\t\"Colors\"\n\t{\n\t\t\"Kept\" \"1 1 1 1\"\n\t\t\"Broken\n\t}\n}\n");
	ASSERT_NE(pScheme, nullptr);
	EXPECT_EQ(pScheme->GetColor("Kept", Color()), Color(1, 1, 1, 1));
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("resource/test.res:6: a quoted text is not closed on its line"),
			  std::string::npos)
		<< spew.Text();
}

TEST_F(SchemeManagerTest, SchemesAreLoadedOncePerTagAndReloadedInPlace)
{
	IQGuiScheme *pScheme = Load(FONT_SCHEME);
	ASSERT_NE(pScheme, nullptr);
	EXPECT_EQ(m_hScheme, 1u);
	// No such file was written. The tag is already known, whatever its case, so the answer is the
	// loaded scheme and the file is not looked for.
	EXPECT_EQ(m_Manager.LoadSchemeFromFile("resource/other.res", "test"), m_hScheme);
	EXPECT_EQ(m_Manager.GetScheme("TEST"), m_hScheme);
	EXPECT_EQ(m_Manager.GetScheme("Other"), 0u);
	// The directory holds no client scheme, so the scheme loaded first serves as the default.
	EXPECT_EQ(m_Manager.GetDefaultScheme(), m_hScheme);
	// Handles count from 1 and only one scheme is loaded, so 2 leads to nothing.
	EXPECT_EQ(m_Manager.GetIScheme(2), nullptr);
	const HFont font = pScheme->GetFont("Fixed");
	ASSERT_EQ(m_Surface.LastGlyphSet(font)->m_nTall, 10);

	WriteGameFile(TEST_FILE, R"("Scheme" { "Colors" { "New" "5 6 7 8" }
		"Fonts" { "Fixed" { "1" { "name" "DejaVu Sans Mono" "tall" "13" } } } })");
	m_Manager.ReloadSchemes();
	// The scheme object stays the same over a reload, so pointers held by callers remain good.
	EXPECT_EQ(m_Manager.GetIScheme(m_hScheme), pScheme);
	EXPECT_EQ(pScheme->GetColor("New", Color()), Color(5, 6, 7, 8));
	// The font keeps its handle and is given a new glyph set, 13 high where it was 10. Whoever
	// stored the handle draws in the new size without asking again.
	EXPECT_EQ(pScheme->GetFont("Fixed"), font);
	EXPECT_EQ(m_Surface.LastGlyphSet(font)->m_nTall, 13);
	// A font that the new text no longer has is gone, so old entries are not kept beside the new
	// ones.
	EXPECT_EQ(pScheme->GetFont("Default"), 0u);

	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_Manager.LoadSchemeFromFile("resource/none.res", "None"), 0u);
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "resource/none.res"), 1) << spew.Text();
}

TEST_F(SchemeManagerTest, TheDefaultSchemeIsTheClientSchemeWhateverWasLoadedFirst)
{
	WriteGameFile("resource/ClientScheme.res", COLOR_SCHEME);
	ASSERT_NE(Load(FONT_SCHEME), nullptr);
	const HScheme scheme = m_Manager.GetDefaultScheme();
	ASSERT_NE(scheme, 0u);
	EXPECT_NE(scheme, m_hScheme) << "a game's own scheme loaded first is not the default";
	// The default was loaded by the request itself and is then known under its own tag like any
	// other scheme.
	EXPECT_EQ(m_Manager.GetScheme("ClientScheme"), scheme);
	EXPECT_STREQ(m_Manager.GetIScheme(scheme)->GetFileName(), "resource/ClientScheme.res");
}

TEST_F(SchemeManagerTest, AMissingDefaultSchemeIsReportedOnceOnItsFileSystem)
{
	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_Manager.GetDefaultScheme(), 0u);
	// The failure is remembered, so asking again neither looks for the file nor warns a second
	// time.
	EXPECT_EQ(m_Manager.GetDefaultScheme(), 0u);
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "resource/ClientScheme.res"), 1) << spew.Text();


	// Another file system is another chance.
	WriteGameFile("resource/ClientScheme.res", COLOR_SCHEME);
	// The file is there now, but the remembered failure still holds for this file system.
	EXPECT_EQ(m_Manager.GetDefaultScheme(), 0u);
	SetGuiFileSystem(nullptr);
	EXPECT_EQ(m_Manager.GetDefaultScheme(), 0u);
	SetGuiFileSystem(m_Files.Get());
	// After the file system was taken away and set again, the file is looked for anew. The handle
	// is 1, so the failed tries used none up.
	EXPECT_EQ(m_Manager.GetDefaultScheme(), 1u);
}

TEST_F(SchemeManagerTest, ImagesAreTexturesOfTheMaterialsTreeLoadedOnce)
{
	// The recording surface keeps file names only, so the content need not be a picture. The file
	// only has to exist.
	WriteGameFile("materials/qgui/hud/corner.png", "not read here");
	const HTextureId id = m_Manager.GetImageTexture("qgui/hud/corner", true);
	ASSERT_NE(id, NO_TEXTURE_ID);
	// Neither the case of the name nor the second argument makes a new texture.
	EXPECT_EQ(m_Manager.GetImageTexture("QGUI/hud/corner", false), id);
	EXPECT_EQ(m_Surface.m_TextureFiles, std::vector<std::string>({"materials/qgui/hud/corner.png"}));

	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_Manager.GetImageTexture("qgui/none", false), NO_TEXTURE_ID);
	// A missing image is remembered like a found one, so two requests give one warning. The null
	// name below adds none.
	EXPECT_EQ(m_Manager.GetImageTexture("qgui/none", false), NO_TEXTURE_ID);
	EXPECT_EQ(m_Manager.GetImageTexture(nullptr, false), NO_TEXTURE_ID);
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "\n"), 1) << spew.Text();
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("materials/qgui/none.png"), std::string::npos) << spew.Text();
}

TEST_F(SchemeManagerTest, TheGamesClientSchemeReadsCleanWithTheHudsColoursAndDejaVuFonts)
{
	std::ifstream in(std::filesystem::path(VANTIRA_GAME_DIR) / "resource" / "ClientScheme.res", std::ios::binary);
	ASSERT_TRUE(in) << "no game/resource/ClientScheme.res";
	// Copied under the name the manager looks for by default. The empty braces are the
	// end-of-stream iterator, so the whole file is read.
	WriteGameFile("resource/ClientScheme.res", std::string(std::istreambuf_iterator<char>(in), {}));
	testsupport::CSpewCapture spew;
	IQGuiScheme *pScheme = m_Manager.GetIScheme(m_Manager.GetDefaultScheme());
	ASSERT_NE(pScheme, nullptr);
	for (const char *pszFont : {"Default", "DefaultSmall", "DefaultVerySmall", "Marlett"})
		EXPECT_NE(pScheme->GetFont(pszFont), 0u) << pszFont;
	for (const char *pszBorder : {"BaseBorder", "ButtonBorder", "FrameBorder"})
		EXPECT_NE(pScheme->GetBorder(pszBorder), nullptr) << pszBorder;
	// Checked after the fonts and borders were asked for, because an unknown face is reported only
	// when its font is made.
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
	EXPECT_EQ(m_Surface.LastGlyphSet(pScheme->GetFont("Default"))->m_strFace, "DejaVu Sans");
	EXPECT_EQ(m_Surface.LastGlyphSet(pScheme->GetFont("Default"))->m_nTall, 16);
	EXPECT_STREQ(pScheme->GetResourceString("Colors/Normal"), "255 208 64 255");
	EXPECT_STREQ(pScheme->GetResourceString("Colors/Caution"), "255 48 0 255");
	EXPECT_STREQ(pScheme->GetResourceString("Colors/Yellowish"), "255 160 0 255");
	EXPECT_EQ(pScheme->GetColor("Panel.FgColor", Color()), Color(255, 255, 255, 255));
}

TEST_F(SchemeManagerTest, TheHostsManagerMakesItsFontsOnTheEnginesSurface)
{
	// The interface lookup has to give the host's one manager and not a new one. Compared as plain
	// addresses, since the factory returns an untyped pointer.
	EXPECT_EQ(GetOwnFactory()(QGUI_SCHEME_INTERFACE_VERSION, nullptr), static_cast<void *>(&GuiSchemes()));
	WriteGameFile(TEST_FILE, R"("Scheme" { "Fonts" { "Body" { "1" { "name" "DejaVu Sans" "tall" "16" } } } })");
	// Built without arguments, it takes the engine's own surface, so the recording surface of the
	// fixture has no part in this test.
	CSchemeManager hostManager;
	IQGuiScheme *pScheme = hostManager.GetIScheme(hostManager.LoadSchemeFromFile(TEST_FILE, "Test"));
	ASSERT_NE(pScheme, nullptr);
	ASSERT_EQ(hostManager.Surface(), &GuiSurface());
	const HFont font = pScheme->GetFont("Body");
	ASSERT_NE(font, 0u);
	EXPECT_EQ(GuiSurface().GetFontTall(font), 16);
	EXPECT_STREQ(pScheme->GetFontName(font), "Body");
}
