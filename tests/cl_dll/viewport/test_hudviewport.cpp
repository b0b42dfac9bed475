// The game's HUD viewport: no panels of its own, so requests by name find
// nothing, unless "hud_testviewport" makes the standard ones at a level start; its scheme gives the HUD its colours and turns background painting
// on; and a scheme reload brings the HUD's animations, layout and textures
// back before the HUD is reset.
#include "cl_dll/hud/hudmanagerfixture.h"
#include "cl_dll/viewport/viewportfixture.h"

#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/clientmode/hudviewport.h"
#include "cl_dll/hud/hudtexture.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/animationcontroller.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hudviewporttest
{
// An element laid out by the viewport that notes, when the HUD is reset, where
// the layout put it and where its texture record says its icon starts.
class CResetWatchingElement final : public CHudElement, public qgui::Panel
{
public:
	CResetWatchingElement(qgui::Panel *pViewport, std::string strIcon)
		: CHudElement("CHudResetWatch"), qgui::Panel(pViewport, "HudResetWatch"), m_strIcon(std::move(strIcon))
	{
	}

	void Reset() override
	{
		int x = 0, y = 0;
		GetPos(x, y);
		const CHudTexture *pIcon = gHUD.GetIcon(m_strIcon.c_str());
		m_Resets.push_back({x, pIcon ? pIcon->m_nLeft : -1});
	}

	struct Reset_t
	{
		int m_nX;
		int m_nIconLeft;
	};
	std::vector<Reset_t> m_Resets;

private:
	std::string m_strIcon;
};

std::string HudTextureScript(const std::string &strName, int nLeft)
{
	return "\"sprites\"\n{\n\"TextureData\"\n{\n\"" + strName + "\" { \"file\" \"hud/watch\" \"x\" \"" +
		   std::to_string(nLeft) + "\" \"y\" \"0\" \"width\" \"8\" \"height\" \"8\" }\n}\n}\n";
}

std::string HudLayoutScript(int nX)
{
	return "\"Resource/HudLayout.res\"\n{\n\t\"HudResetWatch\"\t{ \"xpos\" \"" + std::to_string(nX) + "\" }\n}\n";
}

class GameHudViewportTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		hudmanagertest::HudManagerTest::SetUp();
		m_pViewport = std::make_unique<CHudViewport>();
	}
	void TearDown() override
	{
		// The HUD's elements go before the viewport some of them hang below.
		gHUD.Shutdown();
		m_pViewport.reset();
		hudmanagertest::HudManagerTest::TearDown();
	}

	std::unique_ptr<CHudViewport> m_pViewport;
};

TEST_F(GameHudViewportTest, RequestsByNameFindNoPanel)
{
	m_pViewport->Start(nullptr, nullptr);
	EXPECT_EQ(m_pViewport->GetPanelCount(), 0);
	viewporttest::RunViewportCommand(m_Engine, {"showpanel", "scores"});
	EXPECT_EQ(m_pViewport->GetActivePanel(), nullptr);
	EXPECT_EQ(m_pViewport->FindPanelByName("scores"), nullptr);
	testsupport::CSpewCapture spew;
	viewporttest::RunViewportCommand(m_Engine, {"showinfo", "a", "b", "c"});
	EXPECT_EQ(spew.Text(), "Couldn't find info panel.\n");
}

TEST_F(GameHudViewportTest, ALevelStartMakesTheStandardPanelsOnlyWithTheTestVariable)
{
	auto *pTestViewport = static_cast<ConVar *>(ConCommandBase::FindCommand("hud_testviewport"));
	ASSERT_NE(pTestViewport, nullptr);
	EXPECT_TRUE(pTestViewport->IsFlagSet(FCVAR_CHEAT));
	m_pViewport->Start(nullptr, nullptr);
	m_pViewport->LevelInit();
	EXPECT_EQ(m_pViewport->GetPanelCount(), 0);

	pTestViewport->SetValue("1");
	m_pViewport->LevelInit();
	// The next level start keeps the panels made.
	m_pViewport->LevelInit();
	pTestViewport->SetValue("0");
	std::vector<std::string> names;
	for (int i = 0; i < m_pViewport->GetPanelCount(); ++i)
		names.emplace_back(m_pViewport->GetRegisteredPanel(i)->GetName());
	EXPECT_EQ(names, (std::vector<std::string>{"scores", "info", "specgui", "specmenu", "nav_progress", "overview",
												"team"}));
}

TEST_F(GameHudViewportTest, ItsSchemeSettingsGiveTheHudItsColoursAndPaintTheBackground)
{
	m_pViewport->SetPaintBackgroundEnabled(false);
	gHUD.m_clrNormal = Color(1, 1, 1, 1);
	m_pViewport->InvalidateLayout(true, true);
	EXPECT_TRUE(m_pViewport->IsPaintBackgroundEnabled());
	EXPECT_EQ(gHUD.m_clrNormal, Color(255, 208, 64, 255)) << "the fixture's scheme has no \"Normal\": the default";
}

TEST_F(GameHudViewportTest, AReloadLaysTheHudOutAndRefreshesItsTexturesBeforeResettingIt)
{
	// The HUD keeps its texture records for the whole run: each run of this test names a new one.
	static int s_nRuns = 0;
	const std::string strIcon = "hudviewporttest_watch_" + std::to_string(++s_nRuns);
	WriteGameFile("scripts/hud_textures.txt", HudTextureScript(strIcon, 0));
	WriteGameFile("scripts/mod_textures.txt", "\"sprites\"\n{\n\"TextureData\"\n{\n}\n}\n");
	gHUD.Init();
	ASSERT_NE(gHUD.GetIcon(strIcon.c_str()), nullptr);
	auto *pElement = new CResetWatchingElement(m_pViewport.get(), strIcon);
	gHUD.AddHudElement(pElement);

	WriteGameFile("scripts/hud_textures.txt", HudTextureScript(strIcon, 16));
	WriteGameFile("scripts/HudLayout.res", HudLayoutScript(33));
	WriteGameFile("scripts/HudAnimations.txt", "event Slide { animate HudResetWatch xpos 200 Linear 0 10 }\n");
	m_pViewport->ReloadScheme(nullptr);
	ASSERT_EQ(pElement->m_Resets.size(), 1u);
	EXPECT_EQ(pElement->m_Resets[0].m_nX, 33) << "the layout is read before the reset";
	EXPECT_EQ(pElement->m_Resets[0].m_nIconLeft, 16) << "the textures are refreshed before the reset";

	// The animations are read again, and what ran is cancelled by the next reload.
	qgui::AnimationController *pController = m_pViewport->GetAnimationController();
	pController->UpdateAnimations(0.0f);
	ASSERT_TRUE(pController->StartAnimationSequence("Slide"));
	pController->UpdateAnimations(5.0f);
	m_pViewport->ReloadScheme(nullptr);
	pController->UpdateAnimations(10.0f);
	int x = 0, y = 0;
	pElement->GetPos(x, y);
	EXPECT_EQ(x, 33);
}

TEST_F(GameHudViewportTest, AReloadWithASchemeFileTakesItAsTheHudScheme)
{
	m_pViewport->ReloadScheme("resource/ClientScheme.res");
	EXPECT_EQ(m_pViewport->GetScheme(), m_Schemes.GetScheme("HudScheme"));
	EXPECT_NE(m_pViewport->GetScheme(), 0u);
	EXPECT_TRUE(m_pViewport->IsProportional());
}
// A client mode owning a HUD viewport of its own, as the game's mode does.
class CViewportOwningMode final : public ClientModeShared
{
public:
	CViewportOwningMode() { SetViewport(new CHudViewport); }
};

TEST_F(GameHudViewportTest, TheClientModesReloadGivesTheViewportTheHudSchemeAndTheLayoutAgain)
{
	CViewportOwningMode mode;
	qgui::Panel watched(mode.GetViewport(), "HudResetWatch");
	WriteGameFile("scripts/HudLayout.res", HudLayoutScript(44));
	mode.ReloadScheme();
	EXPECT_EQ(mode.GetBaseViewport()->GetScheme(), m_Schemes.GetScheme("HudScheme"));
	int x = 0, y = 0;
	watched.GetPos(x, y);
	EXPECT_EQ(x, 44);
}
} // namespace hudviewporttest
