// The weapons' HUD icons: a weapon script without a texture list gets the
// HUD's selection and bucket icons and no crosshair; one with a list gets its
// crosshairs as shared HUD copies, the zoomed ones falling back in turn; each
// class loads once; and ammunition icons come from the first held weapon
// firing the type, primary or secondary.
#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/weaponhudresource.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace weaponhudresourcetest
{
using hudmanagertest::TextureRecord;

// One "TextureData" entry of a rectangle of "hud/wpnicons".
std::string Entry(const char *pszName, int x)
{
	// The script line for an 8 x 8 rectangle whose left edge is x and whose top is 0. The left
	// edge is the only number that varies, so a test can tell from an icon's m_nLeft which entry
	// it was made from.
	return std::string("\t\t\"") + pszName + "\" { \"file\" \"hud/wpnicons\" \"x\" \"" + std::to_string(x) +
		   "\" \"y\" \"0\" \"width\" \"8\" \"height\" \"8\" }\n";
}

// Gives the HUD the two icons a weapon without a list falls back on, then lets each test write a
// weapon script, prepare the class's record and load it. The weapon records are reached through
// handles and are shared, so whatever a test changes in the invalid handle's record has to be put
// back.
class WeaponHudResourceTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		m_pSelectionIcon = gHUD.AddHudTexture(TextureRecord("selection", "hud/selectionicons", 0, 0, 16, 16));
		m_pBucketIcon = gHUD.AddHudTexture(TextureRecord("bucket1", "hud/selectionicons", 16, 0, 16, 16));
		// The record behind the invalid handle is the one every weapon without script data shares.
		// The ammunition test overwrites its two icons, so they are remembered before any test
		// body runs.
		FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
		m_pSavedSharedAmmo = shared.iconAmmo;
		m_pSavedSharedAmmo2 = shared.iconAmmo2;
	}
	void TearDown() override
	{
		// Without this the shared record would go on pointing at icons registered for this test's
		// HUD when the next test starts.
		FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
		shared.iconAmmo = m_pSavedSharedAmmo;
		shared.iconAmmo2 = m_pSavedSharedAmmo2;
		HudManagerTest::TearDown();
	}

	// The script data of the weapon class with "scripts/<class>.txt" holding the texture entries (none: no
	// "TextureData" at all), not loaded yet.
	WeaponInfoHandle_t WeaponScript(const char *pszClass, const std::string &entries)
	{
		std::string text = "WeaponData\n{\n\t\"printname\" \"Test\"\n";
		// An empty string leaves the whole "TextureData" key out instead of writing an empty
		// block, because having no list is the case under test.
		if (!entries.empty())
			text += "\t\"TextureData\"\n\t{\n" + entries + "\t}\n";
		text += "}\n";
		WriteGameFile(std::string("scripts/") + pszClass + ".txt", text);
		const WeaponInfoHandle_t hInfo = FindWeaponInfoSlot(pszClass);
		FileWeaponInfo_t &info = *GetFileWeaponInfoFromHandle(hInfo);
		// Only the slot has been looked up and no script has been parsed into it, so the class
		// name is filled in by hand.
		std::snprintf(info.szClassName, sizeof(info.szClassName), "%s", pszClass);
		// A set flag makes LoadWeaponSprites return without reading, so it is cleared for a class
		// whose slot was already loaded, as when a test is repeated in one process.
		info.bLoadedHudElements = false;
		// The zoomed icons are cleared too, so a value left by an earlier load cannot satisfy the
		// checks that they were filled.
		info.iconZoomedCrosshair = nullptr;
		info.iconZoomedAutoaim = nullptr;
		return hInfo;
	}

	// A weapon of the local player in the weapon slot with those ammunition types.
	C_BaseCombatWeapon *Hold(C_BasePlayer *pPlayer, int iSlot, int iPrimary, int iSecondary)
	{
		auto *pWeapon = new C_BaseCombatWeapon;
		// The entity index follows from the slot, which keeps the weapons apart: slots 2, 5 and 6
		// give entities 22, 25 and 26.
		pWeapon->Init(20 + iSlot, 1);
		pWeapon->m_iPrimaryAmmoType = iPrimary;
		pWeapon->m_iSecondaryAmmoType = iSecondary;
		pPlayer->m_hMyWeapons[iSlot] = pWeapon;
		return pWeapon;
	}

	CHudTexture *m_pSelectionIcon = nullptr;
	CHudTexture *m_pBucketIcon = nullptr;
	CHudTexture *m_pSavedSharedAmmo = nullptr;
	CHudTexture *m_pSavedSharedAmmo2 = nullptr;
};

TEST_F(WeaponHudResourceTest, AWeaponWithoutATextureListGetsTheSelectionIconsAndNoCrosshair)
{
	// Two ways to have no list: a script without "TextureData", and no script file at all. Both
	// must end in the same icons.
	for (const char *pszClass : {"weapon_hudbare", "weapon_hudnoscript"})
	{
		const WeaponInfoHandle_t hInfo = WeaponScript(pszClass, "");
		// The file goes only after WeaponScript has prepared the record, so the two cases differ
		// in nothing but the missing script.
		if (std::string(pszClass) == "weapon_hudnoscript")
			std::filesystem::remove(m_Files.GameDir() / "scripts" / "weapon_hudnoscript.txt");
		FileWeaponInfo_t &info = *GetFileWeaponInfoFromHandle(hInfo);
		// A crosshair is planted first, so the null expected below shows that loading clears the
		// field and does not merely leave it alone.
		info.iconCrosshair = m_pBucketIcon;
		g_WeaponHudResource.LoadWeaponSprites(hInfo);
		// The flag is set even when no script was found, so a class without one counts as loaded
		// as well.
		EXPECT_TRUE(info.bLoadedHudElements) << pszClass;
		EXPECT_EQ(info.iconActive, m_pSelectionIcon) << pszClass;
		EXPECT_EQ(info.iconInactive, m_pSelectionIcon) << pszClass;
		EXPECT_EQ(info.iconAmmo, m_pBucketIcon) << pszClass;
		EXPECT_EQ(info.iconAmmo2, nullptr) << pszClass;
		EXPECT_EQ(info.iconCrosshair, nullptr) << pszClass;
		EXPECT_EQ(info.iconAutoaim, nullptr) << pszClass;
		EXPECT_EQ(info.iconZoomedCrosshair, nullptr) << pszClass;
	}
}

TEST_F(WeaponHudResourceTest, TheCrosshairsOfTheListFallBackInTurn)
{
	struct ListCase_t
	{
		const char *m_pszClass;
		bool m_bZoom;
		bool m_bZoomAutoaim;
		// Left edges in "hud/wpnicons" expected of the zoomed crosshair and the zoomed auto-aim one.
		int m_nZoomedX;
		int m_nZoomedAutoaimX;
	};
	// The fallback runs from the zoomed auto-aim icon to the zoomed crosshair to the plain
	// crosshair. With neither zoom entry both end at 0, the crosshair's edge, and not at 8, the
	// auto-aim's. With "zoom" alone both are at 16, and with both entries they are at 16 and 24.
	const ListCase_t cases[] = {
		{"weapon_hudlistplain", false, false, 0, 0},
		{"weapon_hudlistzoom", true, false, 16, 16},
		{"weapon_hudlistfull", true, true, 16, 24},
	};
	for (const ListCase_t &list : cases)
	{
		// Every entry has its own left edge. "weapon" at 40 is there to show that an entry other
		// than the crosshairs fills no icon.
		std::string entries = Entry("weapon", 40) + Entry("crosshair", 0) + Entry("autoaim", 8);
		if (list.m_bZoom)
			entries += Entry("zoom", 16);
		if (list.m_bZoomAutoaim)
			entries += Entry("zoom_autoaim", 24);
		const WeaponInfoHandle_t hInfo = WeaponScript(list.m_pszClass, entries);
		g_WeaponHudResource.LoadWeaponSprites(hInfo);
		const FileWeaponInfo_t &info = *GetFileWeaponInfoFromHandle(hInfo);

		ASSERT_NE(info.iconCrosshair, nullptr) << list.m_pszClass;
		ASSERT_NE(info.iconAutoaim, nullptr) << list.m_pszClass;
		ASSERT_NE(info.iconZoomedCrosshair, nullptr) << list.m_pszClass;
		ASSERT_NE(info.iconZoomedAutoaim, nullptr) << list.m_pszClass;
		EXPECT_STREQ(info.iconCrosshair->m_szFile, "hud/wpnicons");
		EXPECT_EQ(info.iconCrosshair->m_nLeft, 0) << list.m_pszClass;
		EXPECT_EQ(info.iconAutoaim->m_nLeft, 8) << list.m_pszClass;
		EXPECT_EQ(info.iconZoomedCrosshair->m_nLeft, list.m_nZoomedX) << list.m_pszClass;
		EXPECT_EQ(info.iconZoomedAutoaim->m_nLeft, list.m_nZoomedAutoaimX) << list.m_pszClass;
		// The name is the file followed by the rectangle's numbers. Comparing pointers shows that
		// the weapon refers to the HUD's own texture and not to a separate one.
		EXPECT_EQ(info.iconCrosshair, gHUD.GetIcon("hud/wpnicons_0_0_8_8")) << "a shared copy under its rectangle";
		EXPECT_EQ(info.iconActive, nullptr) << "the list's other entries are not icons here";
		EXPECT_EQ(info.iconAmmo, nullptr) << list.m_pszClass;
	}
}

TEST_F(WeaponHudResourceTest, AClassLoadsItsIconsOnce)
{
	const WeaponInfoHandle_t hInfo = WeaponScript("weapon_hudonce", Entry("crosshair", 32));
	g_WeaponHudResource.LoadWeaponSprites(hInfo);
	FileWeaponInfo_t &info = *GetFileWeaponInfoFromHandle(hInfo);
	ASSERT_NE(info.iconCrosshair, nullptr);
	EXPECT_EQ(info.iconCrosshair->m_nLeft, 32);

	// The same class now has its crosshair at 48 on disk, so a second read would show as 48
	// instead of 32.
	WriteGameFile("scripts/weapon_hudonce.txt", "WeaponData\n{\n\t\"TextureData\"\n\t{\n" + Entry("crosshair", 48) +
													"\t}\n}\n");
	g_WeaponHudResource.LoadWeaponSprites(hInfo);
	EXPECT_EQ(info.iconCrosshair->m_nLeft, 32) << "read once per class";
	g_WeaponHudResource.LoadWeaponSprites(GetInvalidWeaponInfoHandle());
	EXPECT_FALSE(GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle())->bLoadedHudElements)
		<< "no script data, nothing loaded";
}

TEST_F(WeaponHudResourceTest, AmmunitionIconsComeFromTheFirstHeldWeaponFiringTheType)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	// Every weapon here has the same (empty) script data: its ammunition and second ammunition icons tell which
	// of the two was answered.
	FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
	shared.iconAmmo = m_pSelectionIcon;
	shared.iconAmmo2 = m_pBucketIcon;
	// Slots 0, 1, 3 and 4 stay empty, so the search has to pass over gaps. Types 7 and 9 are each
	// the secondary type of one weapon and the primary type of a later one, which sets slot order
	// against a preference for primary; -1 stands for no secondary type.
	Hold(pPlayer, 2, 3, 7);
	Hold(pPlayer, 5, 7, 9);
	Hold(pPlayer, 6, 9, -1);

	struct AmmoCase_t
	{
		int m_iAmmo;
		CHudTexture *m_pExpected;
	};
	// Type 3 is the primary of slot 2 and gives the first icon. Type 7 is met as the secondary of
	// slot 2 before slot 5 fires it as primary, and 9 as the secondary of slot 5 before slot 6, so
	// both give the second icon. Nothing fires 5.
	const AmmoCase_t cases[] = {
		{3, m_pSelectionIcon}, {7, m_pBucketIcon}, {9, m_pBucketIcon}, {5, nullptr},
	};
	for (const AmmoCase_t &ammo : cases)
	{
		EXPECT_EQ(g_WeaponHudResource.GetAmmoIconFromWeapon(ammo.m_iAmmo), ammo.m_pExpected) << ammo.m_iAmmo;
		// Both lookups must agree: there is a weapon exactly when there is an icon.
		EXPECT_EQ(g_WeaponHudResource.GetWeaponFromAmmo(ammo.m_iAmmo) != nullptr, ammo.m_pExpected != nullptr)
			<< ammo.m_iAmmo;
	}
}

TEST_F(WeaponHudResourceTest, WithoutALocalPlayerNoWeaponAnswers)
{
	EXPECT_EQ(g_WeaponHudResource.GetAmmoIconFromWeapon(3), nullptr);
	EXPECT_EQ(g_WeaponHudResource.GetWeaponFromAmmo(3), nullptr);
	// There is no result to check here; the call only has to return when there is no local player
	// to take weapons from.
	g_WeaponHudResource.LoadAllWeaponSprites();
}
} // namespace weaponhudresourcetest
