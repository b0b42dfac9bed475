// The prediction dump panel painted on a surface that records every text, in
// the fonts its scheme names: columns by screen width, row colours, and an
// entity that went away.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientframework/clientmode/clientmodeqdnormal.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/prediction/pdumppanel.h"
#include "interfaces/iqguischeme.h"
#include "support/boundguiservices.h"
#include "support/nullguisurface.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Drives a CPDumpPanel against a surface and schemes made here, then checks the text that Paint
// sent out. The panel sets font, colour and position through separate calls; the surface remembers
// them, and each DrawPrintText stores them with the text as one entry, which ItemColumns and Find
// then search. The scheme hands out the surface's own font handles by name, so a test can tell
// which font was asked for. Entries pile up over several paints until a test clears them.
struct DrawnText
{
	int x;
	int y;
	int r, g, b;
	HFont font;
	std::string text;
};

// A surface of fixed-height fonts that keeps what is drawn on it.
class CRecordingSurface final : public testsupport::CNullGuiSurface
{
public:
	static constexpr HFont SMALL = 1, MEDIUM = 2, BIG = 3;

	void GetScreenSize(int &wide, int &tall) override
	{
		wide = m_nWide;
		tall = m_nTall;
	}
	int GetFontTall(HFont font) override { return font == SMALL ? 13 : font == MEDIUM ? 16 : 24; }
	int GetCharacterWidth(HFont, int) override { return 6; }
	void GetTextSize(HFont, const wchar_t *pszText, int &wide, int &tall) override
	{
		wide = 6 * static_cast<int>(std::wstring(pszText).size());
		tall = 13;
	}
	void DrawSetTextFont(HFont font) override { m_Font = font; }
	void DrawSetTextColor(int r, int g, int b, int) override
	{
		m_r = r;
		m_g = g;
		m_b = b;
	}
	void DrawSetTextPos(int x, int y) override
	{
		m_x = x;
		m_y = y;
	}
	void DrawPrintText(const wchar_t *pszText, int length, FontDrawType_t) override
	{
		std::string text;
		for (int i = 0; i < length; ++i)
			text.push_back(static_cast<char>(pszText[i]));
		m_Drawn.push_back({m_x, m_y, m_r, m_g, m_b, m_Font, text});
	}

	// The x positions the items were drawn at.
	std::set<int> ItemColumns() const
	{
		std::set<int> columns;
		for (const DrawnText &drawn : m_Drawn)
		{
			// The limit of 200 above the bottom keeps out the legend, which starts 150 above it;
			// at a height of 768 that is 568 against 618.
			if (drawn.font == SMALL && drawn.y < m_nTall - 200)
				columns.insert(drawn.x);
		}
		return columns;
	}
	const DrawnText *Find(const std::string &prefix) const
	{
		for (const DrawnText &drawn : m_Drawn)
		{
			// rfind with position 0 can match only at the start, so this is a prefix test. The
			// pointer returned goes stale once m_Drawn grows or is cleared.
			if (drawn.text.rfind(prefix, 0) == 0)
				return &drawn;
		}
		return nullptr;
	}

	int m_nWide = 1024;
	int m_nTall = 768;
	std::vector<DrawnText> m_Drawn;

private:
	HFont m_Font = 0;
	int m_x = 0, m_y = 0, m_r = 0, m_g = 0, m_b = 0;
};

// A scheme whose fonts are the recording surface's, by name.
class CFontScheme final : public IQGuiScheme
{
public:
	const char *GetResourceString(const char *) override { return ""; }
	Color GetColor(const char *, Color defaultColor) override { return defaultColor; }
	HFont GetFont(const char *pszName, bool) override
	{
		const std::string name = pszName;
		return name == "DefaultVerySmall" ? CRecordingSurface::SMALL
			   : name == "DefaultSmall"	  ? CRecordingSurface::MEDIUM
			   : name == "Trebuchet24"	  ? CRecordingSurface::BIG
										  : 0;
	}
	const char *GetFontName(HFont) override { return ""; }
	IQGuiBorder *GetBorder(const char *) override { return nullptr; }
	const char *GetSchemeName() override { return "fonts"; }
	const char *GetFileName() override { return ""; }
};

// Every scheme handle is the font scheme.
class CFontSchemes final : public IQGuiSchemeManager
{
public:
	HScheme LoadSchemeFromFile(const char *, const char *) override { return 1; }
	void ReloadSchemes() override {}
	HScheme GetDefaultScheme() override { return 1; }
	HScheme GetScheme(const char *) override { return 1; }
	IQGuiScheme *GetIScheme(HScheme) override { return &m_Scheme; }
	HTextureId GetImageTexture(const char *, bool) override { return NO_TEXTURE_ID; }
	int ScaleProportional(int nBaseUnits) override { return nBaseUnits; }
	int UnscaleProportional(int nPixels) override { return nPixels; }

private:
	CFontScheme m_Scheme;
};

class PDumpPanelTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// The services are bound before the panel is made. Each pointer is cast to its interface
		// first, because a void * keeps no type and the reader must get the address of that base.
		m_pBound = std::make_unique<testsupport::CBoundGuiServices>(std::map<std::string, void *>{
			{QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_Surface)},
			{QGUI_SCHEME_INTERFACE_VERSION, static_cast<IQGuiSchemeManager *>(&m_Schemes)}});
		m_pPanel = std::make_unique<CPDumpPanel>("CPDumpPanel");
		m_pPanel->ApplySchemeSettings(m_Schemes.GetIScheme(1));
	}
	void TearDown() override
	{
		// The panel goes first, while the services it was made with are still bound.
		m_pPanel.reset();
		m_pBound.reset();
		BaseEntityTest::TearDown();
	}

	// An entity dumped against itself, then records enough to fill every column.
	void DumpManyRows(C_BaseEntity *pEntity)
	{
		m_pPanel->DumpEntity(pEntity, 0);
		// A thousand rows overflow the columns at the widths tested, so the columns drawn show how
		// many fit, not how many were needed.
		for (int i = 0; i < 1000; ++i)
			m_pPanel->AddRecord("C_Filler", ("m_iFiller" + std::to_string(i)).c_str(), false, false, false, false, "0");
	}

	CRecordingSurface m_Surface;
	CFontSchemes m_Schemes;
	std::unique_ptr<testsupport::CBoundGuiServices> m_pBound;
	std::unique_ptr<CPDumpPanel> m_pPanel;
};

TEST_F(PDumpPanelTest, TheScreenWidthGivesTheColumns)
{
	C_BaseEntity *pEntity = Networked(5);
	struct Case
	{
		int wide;
		std::set<int> columns;
	};
	// Columns start at 20 and lie 355 apart. At 1024 the third would run from 730 to 1085, off the
	// screen, so two remain; at 2000 the fifth ends at 1795 and a sixth would pass the edge. A
	// width of 300 is less than one column but still gets one.
	for (const Case &c : {Case{1024, {20, 375}}, Case{2000, {20, 375, 730, 1085, 1440}}, Case{300, {20}}})
	{
		m_Surface.m_nWide = c.wide;
		m_Surface.m_Drawn.clear();
		DumpManyRows(pEntity);
		m_pPanel->Paint();
		EXPECT_EQ(m_Surface.ItemColumns(), c.columns) << c.wide;
	}
}

TEST_F(PDumpPanelTest, APredictedEntityWithoutSavedStatesLeavesNoOldRows)
{
	DumpManyRows(Networked(5));
	ASSERT_FALSE(m_pPanel->Records().empty());
	C_BaseEntity *pPredicted = Networked(6);
	// The flag is set without InitPredictable, so the entity counts as predicted but has no saved
	// states.
	pPredicted->m_bIsPredicted = true;
	m_pPanel->DumpEntity(pPredicted, 0);
	EXPECT_TRUE(m_pPanel->Records().empty()) << "no states to compare, and nothing of the last entity";
}

TEST_F(PDumpPanelTest, TheTitleNamesTheEntityAndTheLegendSitsAtTheRight)
{
	C_BaseEntity *pEntity = Networked(5);
	m_pPanel->DumpEntity(pEntity, 0);
	m_pPanel->Paint();
	const DrawnText *pTitle = m_Surface.Find("entity # 5: ");
	ASSERT_NE(pTitle, nullptr);
	EXPECT_EQ(pTitle->font, CRecordingSurface::BIG);
	EXPECT_EQ(pTitle->x, 10);
	EXPECT_EQ(pTitle->y, 58 - 24);
	const DrawnText *pLegend = m_Surface.Find("Not networked, no differences");
	ASSERT_NE(pLegend, nullptr);
	// The legend text has 29 characters of 6 pixels, and 5 are left free at the right edge: 1024 -
	// 179 = 845.
	EXPECT_EQ(pLegend->x, 1024 - (6 * 29 + 5));
	EXPECT_EQ(pLegend->y, 768 - 80 - 7 * 10);
	const DrawnText *pLast = m_Surface.Find("Differs, networked");
	ASSERT_NE(pLast, nullptr);
	EXPECT_EQ(pLast->y, pLegend->y + 5 * 10);
	EXPECT_EQ(std::vector<int>({pLast->r, pLast->g, pLast->b}), std::vector<int>({255, 0, 0}));
}

TEST_F(PDumpPanelTest, AnEntityDumpedAgainstItselfShowsItsFieldsUnchanged)
{
	C_BaseEntity *pEntity = Networked(5);
	pEntity->m_vecVelocity = Vector(1, 2, 3);
	m_pPanel->DumpEntity(pEntity, 0);
	ASSERT_FALSE(m_pPanel->Records().empty());
	EXPECT_TRUE(m_pPanel->ShouldDraw());
	m_pPanel->Paint();
	struct Case
	{
		const char *pszField;
		std::vector<int> colour;
	};
	// The space after each name ends it, so a longer field name with the same beginning cannot
	// match.
	for (const Case &c : {Case{"m_vecAbsOrigin ", {255, 255, 255}}, Case{"m_vecVelocity ", {180, 180, 225}},
						  Case{"m_angNetworkAngles ", {150, 180, 150}}})
	{
		const DrawnText *pDrawn = m_Surface.Find(c.pszField);
		ASSERT_NE(pDrawn, nullptr) << c.pszField;
		EXPECT_EQ(std::vector<int>({pDrawn->r, pDrawn->g, pDrawn->b}), c.colour) << c.pszField;
	}
	const DrawnText *pHeader = m_Surface.Find("C_BaseEntity");
	ASSERT_NE(pHeader, nullptr);
	EXPECT_EQ(pHeader->font, CRecordingSurface::MEDIUM);
	EXPECT_EQ(std::vector<int>({pHeader->r, pHeader->g, pHeader->b}), std::vector<int>({0, 255, 100}));
	EXPECT_EQ(pHeader->x, 10);
}

TEST_F(PDumpPanelTest, DifferencesAreColouredByToleranceAndNetworking)
{
	C_BaseEntity *pEntity = Networked(5);
	m_pPanel->DumpEntity(pEntity, 0);
	// Clear drops the rows of the dump but not the entity the panel paints for, so the records
	// added below are still drawn.
	m_pPanel->Clear();
	// The first flag says networked, the third that the values differ and the fourth that the
	// difference is within tolerance. A networked difference is yellow within tolerance and red
	// beyond it; one that is not networked gets a duller colour.
	m_pPanel->AddRecord("C_Test", "m_inTolerance", true, false, true, true, "1");
	m_pPanel->AddRecord("C_Test", "m_networked", true, false, true, false, "2");
	m_pPanel->AddRecord("C_Test", "m_private", false, false, true, false, "3");
	m_pPanel->Paint();
	struct Case
	{
		const char *pszText;
		std::vector<int> colour;
	};
	for (const Case &c : {Case{"m_inTolerance 1", {255, 255, 0}}, Case{"m_networked 2", {255, 0, 0}},
						  Case{"m_private 3", {180, 180, 100}}})
	{
		const DrawnText *pDrawn = m_Surface.Find(c.pszText);
		ASSERT_NE(pDrawn, nullptr) << c.pszText;
		EXPECT_EQ(std::vector<int>({pDrawn->r, pDrawn->g, pDrawn->b}), c.colour) << c.pszText;
	}
}

TEST_F(PDumpPanelTest, AnEntityThatWentAwayEmptiesThePanel)
{
	C_BaseEntity *pEntity = Networked(5);
	m_pPanel->DumpEntity(pEntity, 0);
	ASSERT_TRUE(m_pPanel->ShouldDraw());
	pEntity->Release();
	// Paint is what notices the released entity: it empties the panel without drawing, and since
	// this is the first paint the surface has recorded nothing.
	m_pPanel->Paint();
	EXPECT_FALSE(m_pPanel->ShouldDraw());
	EXPECT_TRUE(m_Surface.m_Drawn.empty());
}

TEST_F(PDumpPanelTest, TheOnePanelIsFoundWhileItLives)
{
	EXPECT_EQ(GetDumpPanel(), m_pPanel.get());
	{
		CPDumpPanel other("Other");
		EXPECT_EQ(GetDumpPanel(), &other);
	}
	// The older panel still lives, but the newer one took its place and left none on destruction;
	// there is no falling back.
	EXPECT_EQ(GetDumpPanel(), nullptr);
}

TEST_F(PDumpPanelTest, APanelMadeUnderAClientModeHangsBelowItsViewport)
{
	EXPECT_EQ(m_pPanel->GetParentHandle(), 0u);
	IClientMode *pOldMode = g_pClientMode;
	// The inner scope destroys the panel while the mode is still set; the old mode is put back
	// afterwards because the pointer is global.
	g_pClientMode = GetClientModeNormal();
	{
		CPDumpPanel panel("UnderTheMode");
		EXPECT_EQ(panel.GetParentHandle(), g_pClientMode->GetViewport()->GetPanelHandle());
	}
	g_pClientMode = pOldMode;
}
} // namespace
