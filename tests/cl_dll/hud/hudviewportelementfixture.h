// HudViewportElementTest: the HUD manager fixture (recording surface 640x480,
// characters 8 wide and 16 tall, a fake engine client, a game directory) with
// a client mode whose viewport is a full-screen panel below the fixture's root
// and whose animation controller, a child of that viewport, plays the events
// a test writes. The scheme "ClientScheme" is the test's own: colours and
// fonts by name, and the local player exists so that elements may draw.
#pragma once

#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hudviewportelementtest
{
// A client mode whose viewport and animation controller are the test's.
class CViewportElementMode final : public ClientModeShared
{
public:
	qgui::Panel *GetViewport() override { return m_pTestViewport; }
	qgui::AnimationController *GetViewportAnimationController() override { return m_pTestController; }

	qgui::Panel *m_pTestViewport = nullptr;
	qgui::AnimationController *m_pTestController = nullptr;
};

class HudViewportElementTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		UpdateScreenSize();
		m_pViewport = std::make_unique<qgui::Panel>(nullptr, "TestHudViewport");
		m_pViewport->SetParentHandle(Root());
		m_pViewport->SetBounds(0, 0, m_Surface.m_nWide, m_Surface.m_nTall);
		m_pController = std::make_unique<qgui::AnimationController>(m_pViewport.get());
		m_Mode.m_pTestViewport = m_pViewport.get();
		m_Mode.m_pTestController = m_pController.get();
		g_pClientMode = &m_Mode;
		MakeLocalPlayer();
	}
	void TearDown() override
	{
		g_pClientMode = m_pSavedMode;
		m_pController.reset();
		m_pViewport.reset();
		HudManagerTest::TearDown();
	}

	// Replaces the scheme with one holding these "Colors" and "Fonts" entries
	// (scheme text), read again at once.
	void WriteTestScheme(const std::string &colors, const std::string &fonts)
	{
		WriteGameFile("resource/ClientScheme.res", "\"Scheme\"\n{\n\"Colors\"\n{\n" + colors +
													   "\n}\n\"BaseSettings\"\n{\n}\n\"Fonts\"\n{\n" + fonts +
													   "\n}\n}\n");
		m_Schemes.ReloadSchemes();
	}
	// A font of the test scheme by name (0 when it has none).
	HFont SchemeFont(const char *pszName, bool bProportional = false)
	{
		IQGuiScheme *pScheme = m_Schemes.GetIScheme(m_Schemes.GetScheme("ClientScheme"));
		return pScheme ? pScheme->GetFont(pszName, bProportional) : 0;
	}
	// Loads the controller's events from the text.
	void WriteAnimations(const std::string &events)
	{
		WriteGameFile("scripts/hudelement_anims.txt", events);
		ASSERT_TRUE(m_pController->LoadScriptFile("scripts/hudelement_anims.txt"));
	}
	// A float variable by its script name, as an animation would set and read it.
	static void SetScriptFloat(qgui::Panel &panel, const char *pszName, float flValue)
	{
		KeyValues *pData = new KeyValues(pszName);
		pData->SetFloat(pszName, flValue);
		EXPECT_TRUE(panel.SetPanelAnimationData(pData)) << pszName;
		pData->Destroy();
	}
	static float ScriptFloat(qgui::Panel &panel, const char *pszName)
	{
		KeyValues *pData = new KeyValues(pszName);
		EXPECT_TRUE(panel.GetPanelAnimationData(pData)) << pszName;
		const float flValue = pData->GetFloat(pszName);
		pData->Destroy();
		return flValue;
	}
	// Sets the client clock.
	void SetTime(float flTime) { m_Globals.m_flCurTime = flTime; }

	CViewportElementMode m_Mode;
	std::unique_ptr<qgui::Panel> m_pViewport;
	std::unique_ptr<qgui::AnimationController> m_pController;

private:
	IClientMode *m_pSavedMode = g_pClientMode;
};
} // namespace hudviewportelementtest
