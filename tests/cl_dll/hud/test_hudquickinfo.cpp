// The quick info crosshair: the crosshair with the health and clip gauges
// beside it, the low-health and low-ammo warnings (a sound once on the way
// down, a flash in the caution colour that ends on a dark phase of the pulse),
// the brackets alone while "hud_quickinfo" is 0, a clip size of 0 drawn as an
// empty gauge, and the fades of the whole element for the zoom and for a
// second without change.
#include "hudoverlayfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/hud/hudquickinfo.h"
#include "support/convarnamed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace hudquickinfotest
{
// A weapon whose clip size the test sets.
class CClipWeapon final : public C_BaseCombatWeapon
{
public:
	int GetMaxClip1() const override { return m_nMaxClip; }
	int m_nMaxClip = 10;
};

// Where the gauges and the crosshair go on the 640 x 480 screen with the icons below.
constexpr int CROSSHAIR_SIZE = 24;
constexpr int BRACKET_WIDE = 10;
constexpr int BRACKET_TALL = 20;
constexpr int GAUGE_WIDE = 16;
constexpr int GAUGE_TALL = 40;
constexpr int GAUGE_Y = (480 - GAUGE_TALL) / 2;
constexpr int HEALTH_GAUGE_X = 320 - 2 * GAUGE_WIDE;
constexpr int AMMO_GAUGE_X = 320 + GAUGE_WIDE;

// Times of the client's clock at which the warning pulse |sin(8 t)| is dark (0) and bright (1).
constexpr double PULSE_TROUGH = 51.0 * std::numbers::pi / 8.0;
constexpr double PULSE_PEAK = PULSE_TROUGH + std::numbers::pi / 16.0;

class HudQuickInfoTest : public hudoverlaytest::HudOverlayTest
{
protected:
	void SetUp() override
	{
		HudOverlayTest::SetUp();
		m_pCrosshair = DefineIcon("crosshair", CROSSHAIR_SIZE, CROSSHAIR_SIZE);
		m_pLeftBracket = DefineIcon("crosshair_left", BRACKET_WIDE, BRACKET_TALL);
		m_pRightBracket = DefineIcon("crosshair_right", BRACKET_WIDE, BRACKET_TALL);
		m_pLeftFull = DefineIcon("crosshair_left_full", GAUGE_WIDE, GAUGE_TALL);
		m_pLeftEmpty = DefineIcon("crosshair_left_empty", GAUGE_WIDE, GAUGE_TALL);
		m_pRightFull = DefineIcon("crosshair_right_full", GAUGE_WIDE, GAUGE_TALL);
		m_pRightEmpty = DefineIcon("crosshair_right_empty", GAUGE_WIDE, GAUGE_TALL);
		m_pPlayer = MakeLocalGamePlayer();
		m_pWeapon = new CClipWeapon;
		m_pWeapon->Init(7, 1);
		m_pWeapon->m_iClip1 = 10;
		m_pPlayer->SetActiveWeapon(m_pWeapon);
		m_pInfo = MakeElement<CHUDQuickInfo>("CHUDQuickInfo");
	}

	void Paint()
	{
		m_Surface.Forget();
		m_pInfo->Paint();
	}
	// The rectangles drawn of the icon, in order.
	std::vector<qguitest::SurfaceCall_t> DrawsOf(const CHudTexture *pIcon) const
	{
		std::vector<qguitest::SurfaceCall_t> draws;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("SubRect"))
		{
			if (call.m_Text == std::to_wstring(pIcon->m_nTextureId))
				draws.push_back(call);
		}
		return draws;
	}
	int SamplesStarted(const std::string &sample) const
	{
		int nCount = 0;
		for (const std::string &started : StartedSamples())
			nCount += started == sample ? 1 : 0;
		return nCount;
	}

	CHudTexture *m_pCrosshair = nullptr;
	CHudTexture *m_pLeftBracket = nullptr;
	CHudTexture *m_pRightBracket = nullptr;
	CHudTexture *m_pLeftFull = nullptr;
	CHudTexture *m_pLeftEmpty = nullptr;
	CHudTexture *m_pRightFull = nullptr;
	CHudTexture *m_pRightEmpty = nullptr;
	C_BaseQDPlayer *m_pPlayer = nullptr;
	CClipWeapon *m_pWeapon = nullptr;
	CHUDQuickInfo *m_pInfo = nullptr;
};

TEST_F(HudQuickInfoTest, LowHealthWarnsOnceOnTheWayDownAndOnlyHealthAbove25ArmsItAgain)
{
	const struct
	{
		int m_nHealth;
		int m_nWarnings;
	} steps[] = {
		{30, 0}, {20, 1}, {10, 1}, {25, 1}, {26, 1}, {24, 2}, {5, 2},
	};
	for (const auto &step : steps)
	{
		m_pPlayer->m_iHealth = step.m_nHealth;
		Paint();
		EXPECT_EQ(SamplesStarted("HUDQuickInfo.LowHealth.wav"), step.m_nWarnings) << "at health " << step.m_nHealth;
	}
	EXPECT_EQ(SamplesStarted("HUDQuickInfo.LowAmmo.wav"), 0);
	ASSERT_FALSE(m_EngineSound.m_Sounds.empty());
	EXPECT_EQ(m_EngineSound.m_Sounds.front().m_nEntity, m_pPlayer->entindex());
}

TEST_F(HudQuickInfoTest, AClipAtAQuarterOrLessWarnsButAWeaponOfOneRoundNeverDoes)
{
	const struct
	{
		int m_nMaxClip;
		std::vector<int> m_Clips;
		int m_nWarnings;
	} rows[] = {
		{1, {1, 0, 1, 0}, 0},
		{8, {8, 3}, 0},
		{8, {8, 2, 1, 0}, 1},
		{8, {2, 8, 2}, 2},
	};
	for (const auto &row : rows)
	{
		m_EngineSound.m_Sounds.clear();
		m_pInfo->Init();
		m_pWeapon->m_nMaxClip = row.m_nMaxClip;
		for (int nClip : row.m_Clips)
		{
			m_pWeapon->m_iClip1 = nClip;
			Paint();
		}
		EXPECT_EQ(SamplesStarted("HUDQuickInfo.LowAmmo.wav"), row.m_nWarnings) << "clip size " << row.m_nMaxClip;
	}
}

TEST_F(HudQuickInfoTest, AWeaponWithoutAClipSizeDrawsItsAmmoGaugeEmpty)
{
	CScopedConVar gauges("hud_quickinfo", "1");
	const struct
	{
		int m_nMaxClip;
		int m_nClip;
		int m_nEmptyTall;
	} rows[] = {
		{0, 5, GAUGE_TALL},
		{0, 0, GAUGE_TALL},
		{10, 5, GAUGE_TALL / 2},
		{10, 10, 0},
	};
	for (const auto &row : rows)
	{
		m_pWeapon->m_nMaxClip = row.m_nMaxClip;
		m_pWeapon->m_iClip1 = row.m_nClip;
		Paint();
		const auto empty = DrawsOf(m_pRightEmpty);
		const auto full = DrawsOf(m_pRightFull);
		ASSERT_EQ(empty.size(), 1u) << "clip size " << row.m_nMaxClip;
		ASSERT_EQ(full.size(), 1u) << "clip size " << row.m_nMaxClip;
		// The bar fills from the bottom: the empty icon above, down to the share of the clip used.
		EXPECT_EQ(empty[0].m_n[0], AMMO_GAUGE_X);
		EXPECT_EQ(empty[0].m_n[1], GAUGE_Y);
		EXPECT_EQ(empty[0].m_n[3] - empty[0].m_n[1], row.m_nEmptyTall) << "clip size " << row.m_nMaxClip;
		EXPECT_EQ(full[0].m_n[1], GAUGE_Y + row.m_nEmptyTall);
		EXPECT_EQ(full[0].m_n[3], GAUGE_Y + GAUGE_TALL);
	}
}

TEST_F(HudQuickInfoTest, WithoutGaugesOnlyTheCrosshairAndItsTwoBracketsAreDrawn)
{
	const Color normal = gHUD.m_clrNormal;
	for (const char *pszValue : {"0", "1"})
	{
		CScopedConVar gauges("hud_quickinfo", pszValue);
		Paint();
		const auto crosshair = DrawsOf(m_pCrosshair);
		ASSERT_EQ(crosshair.size(), 1u) << pszValue;
		EXPECT_EQ(crosshair[0].m_n[0], (640 - CROSSHAIR_SIZE) / 2);
		EXPECT_EQ(crosshair[0].m_n[1], (480 - CROSSHAIR_SIZE) / 2);
		EXPECT_EQ(crosshair[0].m_Color, Color(normal.r(), normal.g(), normal.b(), 118));

		const auto left = DrawsOf(m_pLeftBracket);
		const auto right = DrawsOf(m_pRightBracket);
		const size_t nGaugeDraws = DrawsOf(m_pLeftFull).size() + DrawsOf(m_pLeftEmpty).size() +
								   DrawsOf(m_pRightFull).size() + DrawsOf(m_pRightEmpty).size();
		if (std::string(pszValue) == "1")
		{
			EXPECT_TRUE(left.empty() && right.empty()) << "with gauges the brackets are not drawn";
			EXPECT_EQ(nGaugeDraws, 4u);
			continue;
		}
		EXPECT_EQ(nGaugeDraws, 0u);
		ASSERT_EQ(left.size(), 1u);
		ASSERT_EQ(right.size(), 1u);
		EXPECT_EQ(left[0].m_n[0], 320 - 2 * BRACKET_WIDE);
		EXPECT_EQ(right[0].m_n[0], 320 + BRACKET_WIDE);
		EXPECT_EQ(left[0].m_n[1], GAUGE_Y) << "the brackets stand level with the gauges";
		EXPECT_EQ(right[0].m_n[1], GAUGE_Y);
		EXPECT_EQ(left[0].m_Color, Color(normal.r(), normal.g(), normal.b(), 196));
	}
}

TEST_F(HudQuickInfoTest, AWarningFlashOutlastsItsLevelUntilTheNextDarkPhaseOfThePulse)
{
	CScopedConVar gauges("hud_quickinfo", "1");
	const Color caution = gHUD.m_clrCaution;
	// 200 a second at a tenth of a second a frame: 255 is spent after 13 frames.
	m_Globals.m_flFrameTime = 0.1f;
	m_pPlayer->m_iHealth = 20;
	for (int nFrame = 0; nFrame < 20; ++nFrame)
	{
		SetTime(static_cast<float>(PULSE_PEAK));
		Paint();
		const auto flash = DrawsOf(m_pLeftFull);
		ASSERT_EQ(flash.size(), 1u) << "frame " << nFrame << ": the flash goes on while the pulse is bright";
		EXPECT_TRUE(DrawsOf(m_pLeftEmpty).empty()) << "the flash draws the full icon alone";
		EXPECT_EQ(flash[0].m_n[3] - flash[0].m_n[1], GAUGE_TALL);
		EXPECT_EQ(flash[0].m_Color.r(), caution.r());
		EXPECT_EQ(flash[0].m_Color.g(), caution.g());
	}
	SetTime(static_cast<float>(PULSE_TROUGH));
	Paint();
	EXPECT_TRUE(DrawsOf(m_pLeftFull).empty() && DrawsOf(m_pLeftEmpty).empty())
		<< "the spent flash ends on the dark phase, drawing nothing";
	EXPECT_EQ(DrawsOf(m_pRightFull).size(), 1u) << "the ammo gauge draws on";

	Paint();
	const auto empty = DrawsOf(m_pLeftEmpty);
	const auto full = DrawsOf(m_pLeftFull);
	ASSERT_EQ(empty.size(), 1u) << "after the flash the gauge shows the health";
	ASSERT_EQ(full.size(), 1u);
	EXPECT_EQ(empty[0].m_n[3] - empty[0].m_n[1], GAUGE_TALL * 8 / 10);
	EXPECT_EQ(full[0].m_Color, Color(caution.r(), caution.g(), caution.b(), 0))
		<< "still warning: the caution colour at 256 less the dark pulse, modulo 256";
}

TEST_F(HudQuickInfoTest, TheElementFadesForTheZoomAndDimsAfterASecondWithoutChange)
{
	// Each step: what changes, then the element's think at the step's time and its alpha half way
	// through the expected animation and at its end.
	const struct
	{
		const char *m_pszWhat;
		bool m_bZoomed;
		int m_nHealth;
		float m_flTime;
		float m_flDuration;
		int m_nHalfWay;
		int m_nTarget;
	} steps[] = {
		{"zoom in", true, 100, 20.0f, 0.25f, 127, 0},
		{"zoom out", false, 100, 21.0f, 0.5f, 127, 255},
		{"a second and more without change", false, 100, 22.0f, 2.0f, 159, 64},
		{"the health changes", false, 90, 30.0f, 0.5f, 159, 255},
	};
	for (const auto &step : steps)
	{
		m_pPlayer->m_QD2Local.m_bZooming = step.m_bZoomed;
		m_pPlayer->m_iHealth = step.m_nHealth;
		SetTime(step.m_flTime);
		Paint();
		m_pInfo->OnThink();
		SetTime(step.m_flTime + step.m_flDuration * 0.5f);
		EXPECT_NEAR(m_pInfo->GetAlpha(), step.m_nHalfWay, 1) << step.m_pszWhat;
		SetTime(step.m_flTime + step.m_flDuration);
		EXPECT_EQ(m_pInfo->GetAlpha(), step.m_nTarget) << step.m_pszWhat;
	}
}
TEST_F(HudQuickInfoTest, NeitherTheLoadingImageNorAPausedGameShowsTheElement)
{
	const struct
	{
		bool m_bLoading;
		bool m_bPaused;
		bool m_bShown;
	} rows[] = {
		{false, false, true},
		{true, false, false},
		{false, true, false},
	};
	for (const auto &row : rows)
	{
		m_Engine.m_bDrawingLoadingImage = row.m_bLoading;
		m_Engine.m_bPaused = row.m_bPaused;
		EXPECT_EQ(m_pInfo->ShouldDraw(), row.m_bShown) << "loading " << row.m_bLoading << " paused " << row.m_bPaused;
	}
}
} // namespace hudquickinfotest
