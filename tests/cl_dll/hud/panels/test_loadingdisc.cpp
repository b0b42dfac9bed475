// The loading disc: its loading and paused panels made under the parent the
// first time each is shown, laid out by "resource/LoadingDiscPanel.res" and
// centred on the screen; the paused one says the localised "#gameui_paused";
// hiding a panel never made makes none.
#include "panelservicesfixture.h"

#include "cl_dll/hud/panels/loadingdisc.h"
#include "cl_dll/hud/panels/loadingdiscpanel.h"
#include "engine/gui/localize.h"
#include "interfaces/iqguilocalize.h"
#include "qgui2/controls/boundinterfaces.h"

#include <gtest/gtest.h>

namespace panelservicestest
{
namespace
{
// The box of the sample layout, 160 x 40, with its label across it.
constexpr const char *LOADING_DISC_LAYOUT = R"("resource/LoadingDiscPanel.res"
{
	"CLoadingDiscPanel"
	{
		"ControlName"	"EditablePanel"
		"fieldName"	"CLoadingDiscPanel"
		"wide"		"160"
		"tall"		"40"
	}
	"LoadingLabel"
	{
		"ControlName"	"Label"
		"fieldName"	"LoadingLabel"
		"wide"		"160"
		"tall"		"40"
		"visible"	"1"
	}
}
)";

class LoadingDiscTest : public CPanelServicesTest
{
protected:
	void SetUp() override
	{
		CPanelServicesTest::SetUp();
		WriteGameFile("resource/LoadingDiscPanel.res", LOADING_DISC_LAYOUT);
		// The UI's own language file, which the test's localisation reads first.
		WriteGameFile("resource/qgui_english.txt", "\"lang\"\n{\n\"Language\" \"English\"\n\"Tokens\"\n{\n}\n}\n");
		BindLocalize(&m_Localize);
		g_pLoadingDisc->Create(Root());
	}
	void TearDown() override
	{
		// The panels go while the test's tokens are still bound; the static disc
		// forgets its parent, which the fixture's root takes with it.
		g_pLoadingDisc->Destroy();
		BindLocalize(&GuiLocalize());
		CPanelServicesTest::TearDown();
	}
	// The library's localisation service; binding again also binds every other service anew.
	void BindLocalize(IQGuiLocalize *pLocalize)
	{
		m_Factory.Provide(QGUI_LOCALIZE_INTERFACE_VERSION, pLocalize);
		const InterfaceFactory factory = m_Factory.Install();
		ASSERT_TRUE(qgui::BindInterfaces("CLIENT", &factory, 1));
		ASSERT_EQ(qgui::localize(), pLocalize);
	}
	CLoadingDisc &Disc() const { return *static_cast<CLoadingDisc *>(g_pLoadingDisc); }
	size_t DiscPanels() { return ChildrenNamed(Root(), "CLoadingDiscPanel").size(); }

	// The test's own tokens, kept out of the process's localisation.
	CGuiLocalize m_Localize;
};

TEST_F(LoadingDiscTest, HidingPanelsThatWereNeverMadeMakesNone)
{
	g_pLoadingDisc->SetLoadingVisible(false);
	g_pLoadingDisc->SetPausedVisible(false);
	EXPECT_EQ(Disc().GetLoadingPanel(), nullptr);
	EXPECT_EQ(Disc().GetPausedPanel(), nullptr);
	EXPECT_EQ(DiscPanels(), 0u);
}

TEST_F(LoadingDiscTest, ShowingThePausedPanelTwiceMakesOnePanel)
{
	g_pLoadingDisc->SetPausedVisible(true);
	CLoadingDiscPanel *pFirst = Disc().GetPausedPanel();
	ASSERT_NE(pFirst, nullptr);
	g_pLoadingDisc->SetPausedVisible(true);
	ASSERT_EQ(Disc().GetPausedPanel(), pFirst);
	EXPECT_EQ(DiscPanels(), 1u);
	EXPECT_TRUE(pFirst->IsVisible());
	g_pLoadingDisc->SetPausedVisible(false);
	EXPECT_EQ(Disc().GetPausedPanel(), pFirst);
	EXPECT_FALSE(pFirst->IsVisible());
	EXPECT_EQ(Disc().GetLoadingPanel(), nullptr);
}

TEST_F(LoadingDiscTest, ThePausedPanelSaysTheLocalisedPausedText)
{
	m_Localize.AddString("gameui_paused", L"PAUSED", "resource/loadingdisctest.txt");
	g_pLoadingDisc->SetPausedVisible(true);
	g_pLoadingDisc->SetLoadingVisible(true);
	ASSERT_NE(Disc().GetPausedPanel(), nullptr);
	ASSERT_NE(Disc().GetLoadingPanel(), nullptr);
	EXPECT_EQ(LabelText(*Disc().GetPausedPanel()->GetLabel()), L"PAUSED");
	EXPECT_EQ(LabelText(*Disc().GetLoadingPanel()->GetLabel()), L"");
	EXPECT_EQ(DiscPanels(), 2u);
}

TEST_F(LoadingDiscTest, APanelIsLaidOutByItsFileAndCentredOnTheScreen)
{
	g_pLoadingDisc->SetLoadingVisible(true);
	CLoadingDiscPanel *pPanel = Disc().GetLoadingPanel();
	ASSERT_NE(pPanel, nullptr);
	EXPECT_TRUE(pPanel->IsVisible());
	EXPECT_TRUE(pPanel->IsProportional());
	int x = 0, y = 0, wide = 0, tall = 0;
	pPanel->GetBounds(x, y, wide, tall);
	ASSERT_GT(wide, 0);
	ASSERT_GT(tall, 0);
	EXPECT_EQ(x, (640 - wide) / 2);
	EXPECT_EQ(y, (480 - tall) / 2);
	ASSERT_NE(pPanel->GetLabel(), nullptr);
	EXPECT_STREQ(pPanel->GetLabel()->GetName(), "LoadingLabel");
	EXPECT_EQ(pPanel->GetLabel()->GetWide(), wide);
}

TEST_F(LoadingDiscTest, TheBackgroundIsAHalfDarkBox)
{
	g_pLoadingDisc->SetLoadingVisible(true);
	CLoadingDiscPanel *pPanel = Disc().GetLoadingPanel();
	ASSERT_NE(pPanel, nullptr);
	m_Surface.Forget();
	StepClock(0.0f);
	EXPECT_EQ(pPanel->GetBgColor(), Color(0, 0, 0, 128));
	bool bDark = false;
	for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
		bDark = bDark || (call.m_hPanel == pPanel->GetPanelHandle() && call.m_Color == Color(0, 0, 0, 128));
	EXPECT_TRUE(bDark);
}

TEST_F(LoadingDiscTest, DestroyRemovesBothPanelsAndShowingMakesThemAgain)
{
	g_pLoadingDisc->SetLoadingVisible(true);
	g_pLoadingDisc->SetPausedVisible(true);
	ASSERT_EQ(DiscPanels(), 2u);
	g_pLoadingDisc->Destroy();
	EXPECT_EQ(Disc().GetLoadingPanel(), nullptr);
	EXPECT_EQ(Disc().GetPausedPanel(), nullptr);
	EXPECT_EQ(DiscPanels(), 0u);
	// Destroy forgets the parent: the panels come again once Create gives one.
	g_pLoadingDisc->Create(Root());
	g_pLoadingDisc->SetLoadingVisible(true);
	EXPECT_EQ(DiscPanels(), 1u);
}
TEST_F(LoadingDiscTest, ShowingMakesNoPanelWithoutAParentOrOnceTheServicesAreGone)
{
	// Before Create: a disc of its own that was never given a parent.
	CLoadingDisc uncreated;
	uncreated.SetLoadingVisible(true);
	uncreated.SetPausedVisible(true);
	EXPECT_EQ(uncreated.GetLoadingPanel(), nullptr);
	EXPECT_EQ(uncreated.GetPausedPanel(), nullptr);

	// After Destroy the parent is forgotten.
	g_pLoadingDisc->SetLoadingVisible(true);
	ASSERT_EQ(DiscPanels(), 1u);
	g_pLoadingDisc->Destroy();
	g_pLoadingDisc->SetLoadingVisible(true);
	g_pLoadingDisc->SetPausedVisible(true);
	EXPECT_EQ(Disc().GetLoadingPanel(), nullptr);
	EXPECT_EQ(Disc().GetPausedPanel(), nullptr);
	EXPECT_EQ(DiscPanels(), 0u);

	// Given a parent again, but with the UI services released as at UI shutdown.
	g_pLoadingDisc->Create(Root());
	qgui::ReleaseInterfaces();
	g_pLoadingDisc->SetLoadingVisible(true);
	g_pLoadingDisc->SetPausedVisible(true);
	EXPECT_EQ(Disc().GetLoadingPanel(), nullptr);
	EXPECT_EQ(Disc().GetPausedPanel(), nullptr);
}
} // namespace
} // namespace panelservicestest
