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
#include "ostrum1/mathlib/color.h"

#include <gtest/gtest.h>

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

// An icon that records where and in which blue it is drawn.
class CRecordingHudIcon : public CHudTexture
{
public:
	CRecordingHudIcon(const char *pszName, int nWide, int nTall)
	{
		m_pszShortName = pszName;
		m_nRight = nWide;
		m_nBottom = nTall;
	}
	void DrawSelfNaturalSize(int x, int y, const Color &clr) const override
	{
		m_Draws.push_back({x, y, clr.b()});
	}
	mutable std::vector<HudIconDraw_t> m_Draws;
};

class HudVehicleTest : public VehicleViewTest
{
protected:
	void SetUp() override
	{
		VehicleViewTest::SetUp();
		gHUD.AddIcon(&m_Bio);
	}
	void TearDown() override
	{
		gHUD.RemoveIcon(&m_Bio);
		VehicleViewTest::TearDown();
	}
	CRecordingHudIcon m_Bio{"dmg_bio", 32, 20};
};
} // namespace

TEST_F(HudVehicleTest, EachScannerIconPulsesOnItsOwnFrom255To55AndBack)
{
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
	ASSERT_EQ(m_Bio.m_Draws.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i)
		EXPECT_EQ(m_Bio.m_Draws[i].blue, expected[i]) << "frame " << i;
	// 640 x 480: the weapons icon at x 385, its middle on line 467.
	EXPECT_EQ(m_Bio.m_Draws[0].x, 385);
	EXPECT_EQ(m_Bio.m_Draws[0].y, 457);

	// The vehicle's icon starts its own pulse; the weapons icon goes on.
	m_Bio.m_Draws.clear();
	pVehicle->m_nScannerDisabledVehicle = 1;
	pVehicle->DrawHud();
	ASSERT_EQ(m_Bio.m_Draws.size(), 2u);
	EXPECT_EQ(m_Bio.m_Draws[0].blue, 245);
	EXPECT_EQ(m_Bio.m_Draws[1].x, 410);
	EXPECT_EQ(m_Bio.m_Draws[1].blue, 255);
}

TEST_F(HudVehicleTest, IconsTheHudLacksOrTheVehicleDoesNotShowAreNotDrawn)
{
	auto *pVehicle = Networked<C_PropVehicleDriveable>(5);
	pVehicle->m_bHasGun = true;
	pVehicle->DrawHud();
	EXPECT_TRUE(m_Bio.m_Draws.empty()) << "no \"gunhair\" icon, scanners off";
	gHUD.RemoveIcon(&m_Bio);
	pVehicle->m_nScannerDisabledWeapons = 1;
	pVehicle->DrawHud();
	EXPECT_TRUE(m_Bio.m_Draws.empty());
	EXPECT_FALSE(pVehicle->m_bWeaponIconStarted) << "an icon not drawn does not pulse";
}

TEST_F(HudVehicleTest, TheElementShowsOnlyWhileTheLocalPlayerSitsInAVehiclePlayingNoAnimation)
{
	CHudVehicle element;
	EXPECT_FALSE(element.ShouldDraw()) << "no local player";
	m_Engine.m_nLocalPlayer = 3;
	auto *pPlayer = Networked<C_BasePlayer>(3);
	pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), pPlayer);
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
		m_Bio.m_Draws.clear();
		element.Paint();
		EXPECT_EQ(m_Bio.m_Draws.size(), row.shown ? 1u : 0u) << row.enter << row.exit;
	}
	pPlayer->Release();
}
} // namespace vehicletest
