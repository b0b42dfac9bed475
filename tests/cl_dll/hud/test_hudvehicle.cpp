// The vehicle's part of the HUD: the element "CHudVehicle" shown only while
// the local player sits in a vehicle playing no animation, and the vehicle's
// DrawHud: the scanner icons at their scaled places, each pulsing blue from
// 255 down to 55 and back in steps of 10 on its own, and nothing for an icon
// the HUD does not have.
#include "cl_dll/clientworld/vehicletestfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudvehicle.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/mathlib/color.h"
#include "qstdlib/strtools.h"
#include "support/boundguiservices.h"
#include "support/nullguisurface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vehicletest
{
namespace
{
struct HudIconDraw_t
{
	int x, y;
	int blue;
};

// A surface whose textures are all 64 x 64 and which keeps where textured rectangles are drawn and in which blue.
class CIconRecordingSurface final : public testsupport::CNullGuiSurface
{
public:
	HTextureId NewTextureId(bool) override { return ++m_nLastTexture; }
	void GetTextureSize(HTextureId, int &wide, int &tall) override { wide = tall = 64; }
	void DrawSetColor(Color color) override { m_Color = color; }
	void DrawTexturedSubRect(int x0, int y0, int, int, float, float, float, float) override
	{
		m_Draws.push_back({x0, y0, m_Color.b()});
	}
	std::vector<HudIconDraw_t> m_Draws;

private:
	HTextureId m_nLastTexture = 0;
	Color m_Color;
};

class HudVehicleTest : public VehicleViewTest
{
protected:
	// The HUD's "dmg_bio", a 32 x 20 rectangle of a texture. The HUD keeps its records for the whole run.
	void GiveTheHudTheScannerIcon()
	{
		CHudTexture bio;
		Q_strncpy(bio.m_szName, "dmg_bio", CHudTexture::NAME_SIZE);
		Q_strncpy(bio.m_szFile, "hud/scanner", CHudTexture::NAME_SIZE);
		bio.m_bGlyph = false;
		bio.m_nRight = 32;
		bio.m_nBottom = 20;
		gHUD.AddHudTexture(bio);
	}

	CIconRecordingSurface m_Surface;
	testsupport::CBoundGuiServices m_Bound{{{QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_Surface)}}};
};
} // namespace

TEST_F(HudVehicleTest, EachScannerIconPulsesOnItsOwnFrom255To55AndBack)
{
	GiveTheHudTheScannerIcon();
	auto *pVehicle = Networked<C_PropVehicleDriveable>(5);
	pVehicle->m_nScannerDisabledWeapons = 1;
	std::vector<int> expected = {255};
	for (int step = 0; step < 20; ++step)
		expected.push_back(255 - 10 * step);
	for (int step = 0; step < 20; ++step)
		expected.push_back(55 + 10 * step);
	expected.push_back(255);
	for (size_t i = 0; i < expected.size(); ++i)
		pVehicle->DrawHud();
	ASSERT_EQ(m_Surface.m_Draws.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
		EXPECT_EQ(m_Surface.m_Draws[i].blue, expected[i]) << "frame " << i;
	// 640 x 480: the weapons icon at x 385, its middle on line 467.
	EXPECT_EQ(m_Surface.m_Draws[0].x, 385);
	EXPECT_EQ(m_Surface.m_Draws[0].y, 457);

	// The vehicle's icon starts its own pulse; the weapons icon goes on.
	m_Surface.m_Draws.clear();
	pVehicle->m_nScannerDisabledVehicle = 1;
	pVehicle->DrawHud();
	ASSERT_EQ(m_Surface.m_Draws.size(), 2u);
	EXPECT_EQ(m_Surface.m_Draws[0].blue, 245);
	EXPECT_EQ(m_Surface.m_Draws[1].x, 410);
	EXPECT_EQ(m_Surface.m_Draws[1].blue, 255);
}

TEST_F(HudVehicleTest, IconsTheHudLacksOrTheVehicleDoesNotShowAreNotDrawn)
{
	GiveTheHudTheScannerIcon();
	auto *pVehicle = Networked<C_PropVehicleDriveable>(5);
	pVehicle->m_bHasGun = true;
	pVehicle->DrawHud();
	EXPECT_TRUE(m_Surface.m_Draws.empty()) << "no \"gunhair\" icon, scanners off";
}

// The HUD never forgets a record, so a HUD without "dmg_bio" is that of a process where no test gave it one.
TEST_F(HudVehicleTest, AScannerIconTheHudLacksIsNotDrawnAndDoesNotPulse)
{
	const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto *pVehicle = Networked<C_PropVehicleDriveable>(5);
	pVehicle->m_nScannerDisabledWeapons = 1;
	EXPECT_EXIT(
		{
			pVehicle->DrawHud();
			const bool bQuiet = !gHUD.GetIcon("dmg_bio") && m_Surface.m_Draws.empty() &&
								!pVehicle->m_bWeaponIconStarted;
			std::_Exit(bQuiet ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
	GTEST_FLAG_SET(death_test_style, savedStyle);
}

TEST_F(HudVehicleTest, TheElementShowsOnlyWhileTheLocalPlayerSitsInAVehiclePlayingNoAnimation)
{
	GiveTheHudTheScannerIcon();
	CHudVehicle element("CHudVehicle");
	EXPECT_FALSE(element.ShouldDraw()) << "no local player";
	m_Engine.m_nLocalPlayer = 3;
	auto *pPlayer = Networked<C_BasePlayer>(3);
	pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), pPlayer);
	pPlayer->m_iHealth = 100;
	EXPECT_FALSE(element.ShouldDraw()) << "on foot";
	auto *pVehicle = Networked<C_PropVehicleDriveable>(5);
	pVehicle->m_nScannerDisabledWeapons = 1;
	pPlayer->m_hVehicle = pVehicle->GetRefEHandle();
	const struct
	{
		bool enter, exit, shown;
	} rows[] = {{false, false, true}, {true, false, false}, {false, true, false}};
	for (const auto &row : rows)
	{
		pVehicle->m_bEnterAnimOn = row.enter;
		pVehicle->m_bExitAnimOn = row.exit;
		EXPECT_EQ(element.ShouldDraw(), row.shown) << row.enter << row.exit;
		// Hidden, the element is not painted; painted, it asks only for the vehicle.
		m_Surface.m_Draws.clear();
		element.Paint();
		EXPECT_EQ(m_Surface.m_Draws.size(), 1u) << row.enter << row.exit;
	}
	pPlayer->m_iHealth = 0;
	pVehicle->m_bEnterAnimOn = false;
	pVehicle->m_bExitAnimOn = false;
	EXPECT_FALSE(element.ShouldDraw()) << "hidden while the player is dead";
	pPlayer->Release();
}
} // namespace vehicletest
