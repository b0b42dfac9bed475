// HudOverlayTest: the HUD over the UI controls fixture with what the overlay
// elements over the crosshair reach besides: a viewport animation controller
// of the test's, sounds started through the client's emitter into a recording
// engine sound service, a material system whose render context keeps every
// mesh drawn, the HUD's icons as rectangles of textures, the client's clock
// and a local player that is the game's own or the base player.
#pragma once

#include "cl_dll/hud/hudmanagerfixture.h"
#include "cl_dll/simulation/clientsimfixture.h"
#include "cl_dll/view/glowrenderfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/game/c_baseqdplayer.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "qstdlib/strtools.h"

#include <memory>
#include <string>
#include <vector>

namespace hudoverlaytest
{
class HudOverlayTest : public hudmanagertest::HudAnimationTest
{
protected:
	void SetUp() override
	{
		HudAnimationTest::SetUp();
		m_pSavedSound = g_pEngineSound;
		m_pSavedEmitter = g_pSoundEmitter;
		m_pSavedMaterials = g_pMaterialSystem;
		g_pEngineSound = &m_EngineSound;
		g_pSoundEmitter = &m_SoundEmitter;
		g_pMaterialSystem = &m_Materials;
		m_Engine.m_nScreenWidth = 640;
		m_Engine.m_nScreenHeight = 480;
		UpdateScreenSize();
		m_Globals.m_flCurTime = 20.0f;
		m_Globals.m_flFrameTime = 0.1f;
		m_pController->UpdateAnimations(m_Globals.m_flCurTime);
	}
	void TearDown() override
	{
		m_Elements.clear();
		g_pMaterialSystem = m_pSavedMaterials;
		g_pSoundEmitter = m_pSavedEmitter;
		g_pEngineSound = m_pSavedSound;
		HudAnimationTest::TearDown();
	}

	// A new element the test keeps until it ends, started as the HUD starts elements.
	template <class Element> Element *MakeElement(const char *pszName)
	{
		auto *pElement = new Element(pszName);
		m_Elements.emplace_back(pElement);
		pElement->Init();
		pElement->VidInit();
		return pElement;
	}

	// The engine's local player as the game's own player, alive with full health.
	C_BaseQDPlayer *MakeLocalGamePlayer()
	{
		auto *pPlayer = new C_BaseQDPlayer;
		pPlayer->Init(m_Engine.m_nLocalPlayer, 1);
		pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		pPlayer->m_iHealth = 100;
		EXPECT_EQ(C_BasePlayer::GetLocalPlayer(), pPlayer);
		return pPlayer;
	}

	// The HUD's icon of that name as a wide x tall rectangle of its own texture.
	// The HUD keeps its records for the whole run, so a record another test
	// defined is defined again here.
	CHudTexture *DefineIcon(const char *pszName, int nWide, int nTall)
	{
		CHudTexture icon;
		Q_strncpy(icon.m_szName, pszName, CHudTexture::NAME_SIZE);
		CHudTexture *pRecord = gHUD.AddHudTexture(icon);
		const std::string file = std::string("hud/overlay_") + pszName;
		Q_strncpy(pRecord->m_szFile, file.c_str(), CHudTexture::NAME_SIZE);
		pRecord->m_bGlyph = false;
		pRecord->m_nLeft = 0;
		pRecord->m_nTop = 0;
		pRecord->m_nRight = nWide;
		pRecord->m_nBottom = nTall;
		pRecord->Precache();
		return pRecord;
	}

	// Moves the client's clock and the test's animations to that time.
	void SetTime(float flTime)
	{
		m_Globals.m_flCurTime = flTime;
		m_pController->UpdateAnimations(flTime);
	}

	// The samples the engine was asked to start, in order.
	std::vector<std::string> StartedSamples() const
	{
		std::vector<std::string> samples;
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			samples.push_back(sound.m_Sample);
		return samples;
	}

	std::vector<std::unique_ptr<CHudElement>> m_Elements;
	clientsimtest::CFakeEngineSound m_EngineSound;
	clientsimtest::CFakeSoundEmitter m_SoundEmitter;
	glowrendertest::CGlowRenderContext m_RenderContext;
	glowrendertest::CGlowMaterialSystem m_Materials{m_RenderContext};

private:
	IEngineSoundClient *m_pSavedSound = nullptr;
	IQSoundEmitter *m_pSavedEmitter = nullptr;
	IQMaterialSystem *m_pSavedMaterials = nullptr;
};
} // namespace hudoverlaytest
