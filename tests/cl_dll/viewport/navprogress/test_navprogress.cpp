// The navigation progress panel: made by name, its bar follows "current" of
// "total" (held in range), its text line shows "msg", and the viewport's
// background comes and goes with it.
#include "cl_dll/viewport/viewportpanelfixture.h"

#include "cl_dll/viewport/navprogress/navprogress.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/label.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace viewporttest
{
namespace
{
// The bar's full length is the sizer's 200.
constexpr const char *NAV_PROGRESS_LAYOUT = R"("Resource/UI/NavProgress.res"
{
	"nav_progress"		{ "ControlName" "Frame" "fieldName" "nav_progress" "xpos" "100" "ypos" "100" "wide" "240" "tall" "80" }
	"TextLabel"			{ "ControlName" "Label" "fieldName" "TextLabel" "xpos" "10" "ypos" "10" "wide" "220" "tall" "20" }
	"ProgressBarBorder"	{ "ControlName" "Panel" "fieldName" "ProgressBarBorder" "xpos" "8" "ypos" "40" "wide" "204" "tall" "20" }
	"ProgressBar"		{ "ControlName" "Panel" "fieldName" "ProgressBar" "xpos" "10" "ypos" "42" "wide" "37" "tall" "16" }
	"ProgressBarSizer"	{ "ControlName" "Panel" "fieldName" "ProgressBarSizer" "xpos" "10" "ypos" "42" "wide" "200" "tall" "16" }
}
)";
} // namespace

// Drives the panel through SetData and ShowPanel and measures the bar it lays out. The layout file
// is written before the panel is constructed, so that it is there to be read, and the panel is
// destroyed before the base fixture that owns its viewport. SendProgress frees its data right
// after SetData, so the panel must have taken what it needs by then; the tests run a frame before
// reading the bar's width.
class NavProgressTest : public ViewportPanelTest
{
protected:
	void SetUp() override
	{
		ViewportPanelTest::SetUp();
		WriteGameFile("Resource/UI/NavProgress.res", NAV_PROGRESS_LAYOUT);
		m_pPanel.reset(new CNavProgress(&m_ViewPort));
	}
	void TearDown() override
	{
		m_pPanel.reset();
		ViewportPanelTest::TearDown();
	}

	int BarWide() { return m_pPanel->FindChildByName("ProgressBar")->GetWide(); }
	void SendProgress(int nTotal, int nCurrent, const char *pszText)
	{
		KeyValues *pData = new KeyValues("data");
		pData->SetInt("total", nTotal);
		pData->SetInt("current", nCurrent);
		pData->SetString("msg", pszText);
		m_pPanel->SetData(pData);
		pData->Destroy();
	}

	std::unique_ptr<CNavProgress> m_pPanel;
};

TEST_F(NavProgressTest, TheFactoryMakesItByName)
{
	IViewPortPanel *pMade = CViewPortPanelFactory::Create("nav_progress", &m_ViewPort);
	ASSERT_NE(dynamic_cast<CNavProgress *>(pMade), nullptr);
	EXPECT_STREQ(pMade->GetName(), "nav_progress");
	EXPECT_TRUE(pMade->HasInputElements());
	// A newly made panel stays hidden until ShowPanel(true).
	EXPECT_FALSE(pMade->IsVisible());
	delete pMade;
}

TEST_F(NavProgressTest, TheBarCoversTheSizersShareOfTheTaskDone)
{
	// The width is 200 * current / total with current held between 0 and total: 1 of 4 gives 50,
	// and 25 of 10 is held to 200. In the last case the int product would overflow, and the exact
	// result lies just under 100, so it truncates to 99; single precision would round the share to
	// one half and give 100.
	const struct
	{
		const char *m_pszWhat;
		int m_nTotal;
		int m_nCurrent;
		int m_nBarWide;
	} rows[] = {
		{"a quarter", 4, 1, 50},
		{"no total: a full bar", 0, 5, 200},
		{"a negative total: a full bar", -3, 1, 200},
		{"a negative current: an empty bar", 10, -4, 0},
		{"more than the total: a full bar", 10, 25, 200},
		{"counts too large for int products", INT_MAX, INT_MAX / 2, 99},
	};
	m_pPanel->ShowPanel(true);
	for (const auto &row : rows)
	{
		SendProgress(row.m_nTotal, row.m_nCurrent, row.m_pszWhat);
		RunFrame();
		EXPECT_EQ(BarWide(), row.m_nBarWide) << row.m_pszWhat;
		char szText[64] = {};
		static_cast<qgui::Label *>(m_pPanel->FindChildByName("TextLabel"))->GetText(szText, sizeof(szText));
		EXPECT_STREQ(szText, row.m_pszWhat);
	}
	// The sizer only supplies the full length and stays hidden. The bar's own 37 from the layout
	// is replaced by the computed width.
	EXPECT_EQ(m_pPanel->FindChildByName("ProgressBarSizer")->GetWide(), 200) << "the sizer keeps the file's width";
	EXPECT_FALSE(m_pPanel->FindChildByName("ProgressBarSizer")->IsVisible());
}

TEST_F(NavProgressTest, MissingKeysCountAsNoTotalAndNothingDone)
{
	m_pPanel->ShowPanel(true);
	KeyValues *pData = new KeyValues("data");
	m_pPanel->SetData(pData);
	pData->Destroy();
	// Null data must be accepted too and leave the defaults standing.
	m_pPanel->SetData(nullptr);
	RunFrame();
	// A missing total counts as 1, so with current 0 the bar is 200 * 0 / 1 = 0 wide, not full.
	EXPECT_EQ(m_pPanel->GetProgressTotal(), 1);
	EXPECT_EQ(m_pPanel->GetProgressCurrent(), 0);
	EXPECT_EQ(BarWide(), 0);
}

TEST_F(NavProgressTest, TheBackgroundComesAndGoesWithThePanelOnlyWhenItsVisibilityChanges)
{
	m_pPanel->ShowPanel(true);
	// The repeated calls must add nothing: the log checked at the end holds one show and one hide
	// for four calls.
	m_pPanel->ShowPanel(true);
	EXPECT_TRUE(m_pPanel->IsVisible());
	EXPECT_TRUE(m_pPanel->IsMouseInputEnabled());
	m_pPanel->ShowPanel(false);
	m_pPanel->ShowPanel(false);
	EXPECT_FALSE(m_pPanel->IsVisible());
	EXPECT_FALSE(m_pPanel->IsMouseInputEnabled());
	EXPECT_EQ(m_ViewPort.m_Log, (std::vector<std::string>{"background show", "background hide"}));
}
} // namespace viewporttest
