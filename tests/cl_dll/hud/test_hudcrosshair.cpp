// The HUD's crosshair: the picture at the centre of the screen in its colour,
// hidden by "crosshair" 0, by the client mode, over the loading image or a
// paused game, for a frozen or missing local player; a dead player sees it
// when watching in eye mode or roaming with "cl_observercrosshair" 1; an
// offset angle moves it to where that direction meets the screen; the reset
// gives "crosshair_default" in white.
#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/player/observermodes.h"
#include "game_shared/player/playerflags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace hudcrosshairtest
{
// A w x h rectangle of a texture file, as the HUD keeps it.
CHudTexture CrosshairTestIcon(const char *pszName, int nWide, int nTall)
{
	return hudmanagertest::TextureRecord(pszName, "hud/crosshairtest", 0, 0, nWide, nTall);
}

// A console variable set as the console sets it.
void SetCrosshairTestVar(const char *pszName, const char *pszValue)
{
	ConCommandBase *pEntry = ConCommandBase::FindCommand(pszName);
	ASSERT_NE(pEntry, nullptr) << pszName;
	ASSERT_FALSE(pEntry->IsCommand()) << pszName;
	static_cast<ConVar *>(pEntry)->SetValue(pszValue);
}

// A client mode that allows the crosshair or not.
class CCrosshairTestClientMode final : public ClientModeShared
{
public:
	bool ShouldDrawCrosshair() override { return m_bCrosshair; }
	bool m_bCrosshair = true;
};

class HudCrosshairTest : public hudmanagertest::HudManagerTest
{
public:
	// Public, so that the rows of a table can change the fixture.
	using HudManagerTest::m_Engine;

	void SetUp() override
	{
		HudManagerTest::SetUp();
		m_Engine.m_nScreenWidth = 640;
		m_Engine.m_nScreenHeight = 480;
		UpdateScreenSize();
		g_pClientMode = &m_Mode;
		m_pPlayer = MakeLocalPlayer();
		// The HUD keeps the first record of a name for the whole run: another test's may answer.
		m_pDefault = gHUD.AddHudTexture(CrosshairTestIcon("crosshair_default", 16, 16));
		m_pPicture = gHUD.AddHudTexture(CrosshairTestIcon("crosshairtest_picture", 24, 16));
		m_pCrosshair = std::make_unique<CHudCrosshair>("CHudCrosshair");
		m_pCrosshair->SetParentHandle(Root());
		m_pCrosshair->InvalidateLayout(true, true);
		gHUD.AddHudElement(m_pCrosshair.get());
		m_pCrosshair->SetCrosshair(m_pPicture, Color(10, 20, 30, 200));
		SetMainView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
		SetCurrentView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);
	}
	void TearDown() override
	{
		m_pCrosshair.reset();
		SetCurrentView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f), VIEW_ID_MAIN);
		// Twice: the previous main view is reset as well.
		SetMainView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
		SetMainView(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
		SetCrosshairTestVar("crosshair", "1");
		SetCrosshairTestVar("cl_observercrosshair", "1");
		g_pClientMode = m_pSavedMode;
		HudManagerTest::TearDown();
	}

	// The pictures one paint drew.
	std::vector<qguitest::SurfaceCall_t> Paint()
	{
		m_Surface.Forget();
		m_pCrosshair->Paint();
		return m_Surface.CallsNamed("SubRect");
	}

	CCrosshairTestClientMode m_Mode;
	IClientMode *m_pSavedMode = g_pClientMode;
	C_BasePlayer *m_pPlayer = nullptr;
	CHudTexture *m_pDefault = nullptr;
	CHudTexture *m_pPicture = nullptr;
	std::unique_ptr<CHudCrosshair> m_pCrosshair;
};

TEST_F(HudCrosshairTest, ThePictureIsDrawnAtTheScreenCentreInItsColour)
{
	const std::vector<qguitest::SurfaceCall_t> drawn = Paint();
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].m_n[0], 320 - 12);
	EXPECT_EQ(drawn[0].m_n[1], 240 - 8);
	EXPECT_EQ(drawn[0].m_n[2], 320 + 12);
	EXPECT_EQ(drawn[0].m_Color, Color(10, 20, 30, 200));
}

TEST_F(HudCrosshairTest, EachReasonToHideItDrawsNothing)
{
	const struct
	{
		const char *m_pszCase;
		std::function<void(HudCrosshairTest &)> m_fnApply;
	} rows[] = {
		{"crosshair 0", [](HudCrosshairTest &) { SetCrosshairTestVar("crosshair", "0"); }},
		{"the client mode says no", [](HudCrosshairTest &t) { t.m_Mode.m_bCrosshair = false; }},
		{"no picture", [](HudCrosshairTest &t) { t.m_pCrosshair->SetCrosshair(nullptr, Color(1, 1, 1, 1)); }},
		{"the loading image", [](HudCrosshairTest &t) { t.m_Engine.m_bDrawingLoadingImage = true; }},
		{"a paused game", [](HudCrosshairTest &t) { t.m_Engine.m_bPaused = true; }},
		{"a frozen player", [](HudCrosshairTest &t) { t.m_pPlayer->m_fFlags |= PLAYER_FL_FROZEN; }},
		// The client keeps its local player while the engine already names another.
		{"another local player index", [](HudCrosshairTest &t) { t.m_Engine.m_nLocalPlayer += 1; }},
		{"a dead player who does not watch", [](HudCrosshairTest &t) { t.m_pPlayer->m_lifeState = 2; }},
	};
	for (const auto &row : rows)
	{
		ASSERT_EQ(Paint().size(), 1u) << "before " << row.m_pszCase;
		row.m_fnApply(*this);
		EXPECT_TRUE(Paint().empty()) << row.m_pszCase;
		// Everything back for the next row.
		SetCrosshairTestVar("crosshair", "1");
		m_Mode.m_bCrosshair = true;
		m_pCrosshair->SetCrosshair(m_pPicture, Color(10, 20, 30, 200));
		m_Engine.m_bDrawingLoadingImage = false;
		m_Engine.m_bPaused = false;
		m_pPlayer->m_fFlags &= ~PLAYER_FL_FROZEN;
		m_Engine.m_nLocalPlayer = m_pPlayer->entindex();
		m_pPlayer->m_lifeState = 0;
	}
}

TEST_F(HudCrosshairTest, ADeadSpectatorSeesItInEyeModeAndRoamingOnlyWithTheObserverCrosshair)
{
	m_pPlayer->m_lifeState = 2;
	const struct
	{
		int m_iMode;
		const char *m_pszObserverCrosshair;
		bool m_bDrawn;
	} rows[] = {
		{SPECTATE_FIRST_PERSON, "0", true}, {SPECTATE_FREE, "1", true},   {SPECTATE_FREE, "0", false},
		{SPECTATE_FOLLOW, "1", false},		{SPECTATE_DEATH_VIEW, "1", false},
	};
	for (const auto &row : rows)
	{
		m_pPlayer->m_iObserverMode = row.m_iMode;
		SetCrosshairTestVar("cl_observercrosshair", row.m_pszObserverCrosshair);
		EXPECT_EQ(Paint().size(), row.m_bDrawn ? 1u : 0u) << "mode " << row.m_iMode << " / "
														  << row.m_pszObserverCrosshair;
	}
}

TEST_F(HudCrosshairTest, AnOffsetAngleMovesItToWhereThatDirectionMeetsTheScreen)
{
	// Ten degrees to the left of the view, one unit from the eye, as the view projects it; then ten degrees up.
	m_pCrosshair->SetCrosshairAngle(QAngle(0.0f, 10.0f, 0.0f));
	Vector vecScreen;
	CViewRender::WorldToNormalizedScreen(Vector(std::cos(0.17453293f), std::sin(0.17453293f), 0.0f), vecScreen);
	ASSERT_LT(vecScreen.x, -0.05f) << "to the left on the screen";
	std::vector<qguitest::SurfaceCall_t> drawn = Paint();
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_NEAR(drawn[0].m_n[0], 320.0f + (640.0f * vecScreen.x + 1.0f) * 0.5f - 12.0f, 1.0f);
	EXPECT_LT(drawn[0].m_n[0], 320 - 12 - 10);
	EXPECT_EQ(drawn[0].m_n[1], 240 - 8) << "no pitch: the centre line";

	m_pCrosshair->SetCrosshairAngle(QAngle(-10.0f, 0.0f, 0.0f));
	drawn = Paint();
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].m_n[0], 320 - 12) << "no yaw: the centre column";
	EXPECT_LT(drawn[0].m_n[1], 240 - 8 - 10) << "ten degrees up: above the centre line";

	// Straight behind the eye: far off the screen, within the integers.
	m_pCrosshair->SetCrosshairAngle(QAngle(0.0f, 180.0f, 0.0f));
	EXPECT_EQ(Paint().size(), 1u);
}

TEST_F(HudCrosshairTest, TheResetGivesTheDefaultCrosshairInWhite)
{
	m_pCrosshair->ResetCrosshair();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pDefault);
	EXPECT_EQ(m_pCrosshair->GetCrosshairColor(), Color(255, 255, 255, 255));
	const std::vector<qguitest::SurfaceCall_t> drawn = Paint();
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].m_n[0], 320 - m_pDefault->Width() / 2);
	EXPECT_EQ(drawn[0].m_Color, Color(255, 255, 255, 255));
}
} // namespace hudcrosshairtest
