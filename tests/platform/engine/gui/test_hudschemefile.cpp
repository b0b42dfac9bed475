// The game's scheme file as the HUD reads it: every font and colour the HUD's
// elements, panels and viewport name is in game/resource/ClientScheme.res,
// reads without a warning and takes a DejaVu face.
#include "engine/gui/guifiles.h"
#include "engine/gui/schemes.h"
#include "interfaces/iqguischeme.h"
#include "support/nullguisurface.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace hudschemefiletest
{
// A 1024 x 768 surface that makes fonts of the DejaVu faces and keeps the face of each.
class CHudSchemeSurface final : public testsupport::CNullGuiSurface
{
public:
	void GetScreenSize(int &wide, int &tall) override
	{
		wide = 1024;
		tall = 768;
	}
	HFont CreateFont() override { return ++m_hLastFont; }
	bool SetFontGlyphSet(HFont font, const char *pszFace, int nTall, int, int, int, int) override
	{
		const std::string face = pszFace ? pszFace : "";
		if (face != "DejaVu Sans" && face != "DejaVu Sans Mono" && face != "Marlett")
			return false;
		m_Faces[font] = face;
		m_Talls[font] = nTall;
		return true;
	}

	std::map<HFont, std::string> m_Faces;
	std::map<HFont, int> m_Talls;

private:
	HFont m_hLastFont = 0;
};

class HudSchemeFileTest : public testing::Test
{
protected:
	HudSchemeFileTest() : m_pSavedFiles(GuiFileSystem()) { SetGuiFileSystem(m_Files.Get()); }
	~HudSchemeFileTest() override { SetGuiFileSystem(m_pSavedFiles); }

	// The game's scheme file, loaded as "ClientScheme"; null when it is not there.
	IQGuiScheme *LoadGameScheme()
	{
		std::ifstream in(std::filesystem::path(VANTIRA_GAME_DIR) / "resource" / "ClientScheme.res", std::ios::binary);
		if (!in)
			return nullptr;
		const std::filesystem::path path = m_Files.GameDir() / "resource" / "ClientScheme.res";
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << std::string(std::istreambuf_iterator<char>(in), {});
		return m_Manager.GetIScheme(m_Manager.LoadSchemeFromFile("resource/ClientScheme.res", "ClientScheme"));
	}

	testsupport::CTempGameFileSystem m_Files{"GAME"};
	IQFileSystem *m_pSavedFiles;
	CHudSchemeSurface m_Surface;
	CSchemeManager m_Manager{&m_Surface, nullptr};
};

TEST_F(HudSchemeFileTest, EveryFontTheHudNamesIsThereWithItsFace)
{
	testsupport::CSpewCapture spew;
	IQGuiScheme *pScheme = LoadGameScheme();
	ASSERT_NE(pScheme, nullptr) << "no game/resource/ClientScheme.res";
	struct HudFont_t
	{
		const char *m_pszName;
		const char *m_pszFace;
	};
	// The fixed-width faces keep the diagnostic panels' columns; the rest are DejaVu Sans.
	for (const HudFont_t &font : {
			 HudFont_t{"Default", "DejaVu Sans"},
			 HudFont_t{"DefaultSmall", "DejaVu Sans"},
			 HudFont_t{"Trebuchet24", "DejaVu Sans"},
			 HudFont_t{"Trebuchet18", "DejaVu Sans"},
			 HudFont_t{"CenterPrintText", "DejaVu Sans"},
			 HudFont_t{"DefaultFixedOutline", "DejaVu Sans Mono"},
			 HudFont_t{"DebugOverlay", "DejaVu Sans Mono"},
			 HudFont_t{"DebugFixed", "DejaVu Sans Mono"},
			 HudFont_t{"DebugFixedSmall", "DejaVu Sans Mono"},
			 HudFont_t{"HudNumbers", "DejaVu Sans"},
			 HudFont_t{"HudNumbersGlow", "DejaVu Sans"},
			 HudFont_t{"HudNumbersSmall", "DejaVu Sans"},
			 HudFont_t{"MenuTextFont", "DejaVu Sans"},
			 HudFont_t{"MenuItemFont", "DejaVu Sans"},
			 HudFont_t{"MenuItemFontPulsing", "DejaVu Sans"},
			 HudFont_t{"HudHintTextSmall", "DejaVu Sans"},
			 HudFont_t{"HudHintTextLarge", "DejaVu Sans"},
			 HudFont_t{"CloseCaption_Normal", "DejaVu Sans"},
			 HudFont_t{"CloseCaption_Italic", "DejaVu Sans"},
			 HudFont_t{"CloseCaption_Bold", "DejaVu Sans"},
			 HudFont_t{"CloseCaption_BoldItalic", "DejaVu Sans"},
			 HudFont_t{"WeaponIcons", "DejaVu Sans"},
		 })
	{
		for (bool bProportional : {false, true})
		{
			const HFont hFont = pScheme->GetFont(font.m_pszName, bProportional);
			ASSERT_NE(hFont, 0u) << font.m_pszName;
			EXPECT_EQ(m_Surface.m_Faces[hFont], font.m_pszFace) << font.m_pszName;
			EXPECT_GT(m_Surface.m_Talls[hFont], 0) << font.m_pszName;
		}
	}
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
}

TEST_F(HudSchemeFileTest, EveryColourTheHudNamesIsThere)
{
	testsupport::CSpewCapture spew;
	IQGuiScheme *pScheme = LoadGameScheme();
	ASSERT_NE(pScheme, nullptr) << "no game/resource/ClientScheme.res";
	// A colour no scheme entry gives comes back as the default asked with it.
	const Color missing(1, 2, 3, 4);
	for (const char *pszColour :
		 {"Normal", "Caution", "Yellowish", "FgColor", "ViewportBG", "HudStatusBgColor", "HudStatusSelectedBgColor",
		  "MenuColor", "ItemColor", "MenuBoxBg", "DebugLabel", "DebugText", "ZoomReticleColor", "MapDescriptionText",
		  "SelectionBG"})
		EXPECT_NE(pScheme->GetColor(pszColour, missing), missing) << pszColour;
	EXPECT_EQ(pScheme->GetColor("NoSuchHudColour", missing), missing);
	// The HUD's own three, as its defaults give them.
	EXPECT_EQ(pScheme->GetColor("Normal", missing), Color(255, 208, 64, 255));
	EXPECT_EQ(pScheme->GetColor("Caution", missing), Color(255, 48, 0, 255));
	EXPECT_EQ(pScheme->GetColor("Yellowish", missing), Color(255, 160, 0, 255));
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
}
} // namespace hudschemefiletest
