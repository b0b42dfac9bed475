// The viewport's panel kinds by name: each is made while the UI library has
// its surface and its localisation, and none without either.
#include "cl_dll/viewport/viewportpanelfixture.h"

#include "cl_dll/viewport/viewportpanelfactory.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <gtest/gtest.h>

#include <string>

namespace viewportpanelfactorytest
{
constexpr const char *PANEL_KINDS[] = {"scores", "info", "specgui", "specmenu", "nav_progress", "overview", "team"};

class ViewportPanelFactoryTest : public viewporttest::ViewportPanelTest
{
protected:
	void TearDown() override
	{
		// Every service bound again, as the fixture bound them.
		m_Factory.Provide(QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_Surface));
		m_Factory.Provide(QGUI_LOCALIZE_INTERFACE_VERSION, static_cast<IQGuiLocalize *>(&GuiLocalize()));
		Rebind();
		ViewportPanelTest::TearDown();
	}

	// The UI library bound to the fixture's factory as it is now.
	void Rebind()
	{
		const InterfaceFactory factory = m_Factory.Install();
		qgui::BindInterfaces("CLIENT", &factory, 1);
	}
};

TEST_F(ViewportPanelFactoryTest, EveryKindIsMadeByItsNameWithTheWholeUi)
{
	for (const char *pszKind : PANEL_KINDS)
	{
		IViewPortPanel *pPanel = CViewPortPanelFactory::Create(pszKind, &m_ViewPort);
		ASSERT_NE(pPanel, nullptr) << pszKind;
		EXPECT_STREQ(pPanel->GetName(), pszKind);
		delete pPanel;
	}
	EXPECT_EQ(CViewPortPanelFactory::Create("Scores", &m_ViewPort), nullptr) << "letter case counts";
	EXPECT_EQ(CViewPortPanelFactory::Create("nosuchkind", &m_ViewPort), nullptr);
	EXPECT_EQ(CViewPortPanelFactory::Create(nullptr, &m_ViewPort), nullptr);
}

TEST_F(ViewportPanelFactoryTest, NoKindIsMadeWithoutTheSurfaceOrTheLocalisation)
{
	for (const char *pszMissing : {QGUI_SURFACE_INTERFACE_VERSION, QGUI_LOCALIZE_INTERFACE_VERSION})
	{
		m_Factory.Provide(QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_Surface));
		m_Factory.Provide(QGUI_LOCALIZE_INTERFACE_VERSION, static_cast<IQGuiLocalize *>(&GuiLocalize()));
		m_Factory.Withdraw(pszMissing);
		Rebind();
		for (const char *pszKind : PANEL_KINDS)
			EXPECT_EQ(CViewPortPanelFactory::Create(pszKind, &m_ViewPort), nullptr) << pszKind << " without " << pszMissing;
	}
}
} // namespace viewportpanelfactorytest
