// The weapon's part of the HUD: the element "CHudWeapon" has the local
// player's active weapon draw its crosshair, puts the crosshair back to
// "crosshair_default" in white when the player holds none, and does nothing
// without a local player or once the crosshair element is gone.
#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudweapon.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace hudweapontest
{
CHudTexture HudWeaponTestIcon(const char *pszName, int x)
{
	return hudmanagertest::TextureRecord(pszName, "hud/hudweapontest", x, 0, 8, 8);
}

class HudWeaponTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		m_pDefault = gHUD.AddHudTexture(HudWeaponTestIcon("crosshair_default", 0));
		m_pPistol = gHUD.AddHudTexture(HudWeaponTestIcon("hudweapontest_pistol", 8));
		FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
		m_pSavedCrosshair = shared.iconCrosshair;
		shared.iconCrosshair = m_pPistol;
		m_pCrosshair = std::make_unique<CHudCrosshair>("CHudCrosshair");
		m_pCrosshair->SetParentHandle(Root());
		m_pCrosshair->InvalidateLayout(true, true);
		gHUD.AddHudElement(m_pCrosshair.get());
		m_pElement = std::make_unique<CHudWeapon>("CHudWeapon");
		m_pElement->SetParentHandle(Root());
		m_pElement->InvalidateLayout(true, true);
		gHUD.AddHudElement(m_pElement.get());
		m_pCrosshair->SetCrosshair(nullptr, Color(1, 2, 3, 4));
	}
	void TearDown() override
	{
		m_pElement.reset();
		m_pCrosshair.reset();
		GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle())->iconCrosshair = m_pSavedCrosshair;
		HudManagerTest::TearDown();
	}

	std::unique_ptr<CHudCrosshair> m_pCrosshair;
	std::unique_ptr<CHudWeapon> m_pElement;
	CHudTexture *m_pDefault = nullptr;
	CHudTexture *m_pPistol = nullptr;
	CHudTexture *m_pSavedCrosshair = nullptr;
};

TEST_F(HudWeaponTest, TheActiveWeaponDrawsItsCrosshairAndNoWeaponResetsIt)
{
	m_pElement->Paint();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), nullptr) << "no local player: nothing";

	C_BasePlayer *pPlayer = MakeLocalPlayer();
	m_pElement->Paint();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pDefault) << "no weapon";
	EXPECT_EQ(m_pCrosshair->GetCrosshairColor(), Color(255, 255, 255, 255));

	auto *pWeapon = new C_BaseCombatWeapon;
	pWeapon->Init(20, 1);
	pWeapon->m_hOwner = pPlayer;
	pPlayer->SetActiveWeapon(pWeapon);
	pPlayer->m_Local.m_iFOV = 90;
	pPlayer->m_Local.m_flFOVRate = 0.0f;
	m_pElement->Paint();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pPistol) << "the weapon's own";
	pWeapon->Release();
}

TEST_F(HudWeaponTest, WithTheCrosshairElementGoneNothingIsReset)
{
	MakeLocalPlayer();
	// The element's link reads null once the crosshair is deleted (a dangling one would show under the sanitizer).
	m_pCrosshair.reset();
	m_pElement->Paint();
	m_pCrosshair = std::make_unique<CHudCrosshair>("CHudCrosshair");
	gHUD.AddHudElement(m_pCrosshair.get());
	m_pElement->Paint();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), nullptr) << "found again only with the next scheme settings";
}
} // namespace hudweapontest
