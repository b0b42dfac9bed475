// What a weapon tells the HUD: its crosshair for the local player (the normal
// or auto-aim one in the HUD's normal colour, the zoomed ones in white below a
// field of view of 90, the arrow while the player uses an in-world panel, the
// default crosshair when it has no picture for the view), only when the client
// mode allows crosshairs; and the pick-up notice of a weapon that just became
// the local player's, which a restored game does not raise.
#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudweaponselection.h"
#include "game_shared/weaponinfodatabase.h"
#include "game_shared/weaponparse.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace weaponhudtest
{
// The icons share one texture and differ by name and position. Tests tell them apart by the
// pointer that AddHudTexture returns.
CHudTexture WeaponHudTestIcon(const char *pszName, int x)
{
	return hudmanagertest::TextureRecord(pszName, "hud/weaponhudtest", x, 0, 8, 8);
}

// A client mode that allows the crosshair or not.
class CWeaponHudTestClientMode final : public ClientModeShared
{
public:
	bool ShouldDrawCrosshair() override { return m_bCrosshair; }
	bool m_bCrosshair = true;
};

// A weapon selection that keeps the weapons it was told were picked up.
class CPickupRecordingSelection final : public CBaseHudWeaponSelection
{
public:
	// Constructing it under this name is enough for GetHudWeaponSelection to find it, which the
	// pick-up test asserts before relying on the notices.
	CPickupRecordingSelection() : CBaseHudWeaponSelection("CHudWeaponSelection") {}
	void CycleToNextWeapon() override {}
	void CycleToPrevWeapon() override {}
	C_BaseCombatWeapon *GetWeaponInSlot(int, int) override { return nullptr; }
	void SelectWeaponSlot(int) override {}
	C_BaseCombatWeapon *GetSelectedWeapon() override { return nullptr; }
	void OnWeaponPickup(C_BaseCombatWeapon *pWeapon) override { m_PickedUp.push_back(pWeapon); }

	std::vector<C_BaseCombatWeapon *> m_PickedUp;
};

// Sets up a HUD with six known icons, a crosshair element and one active weapon of the local
// player. The weapon has no script of its own, so it takes its pictures from the shared record
// behind the invalid handle, and a test changes them with GiveIcons.
class WeaponHudTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		g_pClientMode = &m_Mode;
		m_pPlayer = MakeLocalPlayer();
		// Without a zoom rate a new m_iFOV counts at once, with no transition that would depend on
		// time.
		m_pPlayer->m_Local.m_flFOVRate = 0.0f;
		m_pDefault = gHUD.AddHudTexture(WeaponHudTestIcon("crosshair_default", 0));
		m_pArrow = gHUD.AddHudTexture(WeaponHudTestIcon("arrow", 8));
		m_pNormal = gHUD.AddHudTexture(WeaponHudTestIcon("weaponhudtest_normal", 16));
		m_pAutoaim = gHUD.AddHudTexture(WeaponHudTestIcon("weaponhudtest_autoaim", 24));
		m_pZoomed = gHUD.AddHudTexture(WeaponHudTestIcon("weaponhudtest_zoomed", 32));
		m_pZoomedAutoaim = gHUD.AddHudTexture(WeaponHudTestIcon("weaponhudtest_zoomedautoaim", 40));
		// The shared record is global. This copy is put back in TearDown, so that later tests do
		// not find this one's icons in it.
		m_SavedShared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
		GiveIcons(m_pNormal, m_pAutoaim, m_pZoomed, m_pZoomedAutoaim);

		m_pCrosshair = std::make_unique<CHudCrosshair>("CHudCrosshair");
		m_pCrosshair->SetParentHandle(Root());
		// Lays the panel out and applies its scheme immediately, without waiting for a frame.
		m_pCrosshair->InvalidateLayout(true, true);
		gHUD.AddHudElement(m_pCrosshair.get());
		m_pWeapon = new C_BaseCombatWeapon;
		m_pWeapon->Init(20, 1);
		m_pWeapon->m_hOwner = m_pPlayer;
		m_pWeapon->m_iState = WEAPON_IS_ACTIVE;
	}
	void TearDown() override
	{
		// The weapon goes first and the crosshair next, while the HUD they belong to is still
		// there; the base fixture is taken down last.
		m_pWeapon->Release();
		m_pCrosshair.reset();
		*GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle()) = m_SavedShared;
		g_pClientMode = m_pSavedMode;
		HudManagerTest::TearDown();
	}

	// The crosshair pictures of the weapons without a script of their own.
	void GiveIcons(CHudTexture *pNormal, CHudTexture *pAutoaim, CHudTexture *pZoomed, CHudTexture *pZoomedAutoaim)
	{
		FileWeaponInfo_t &shared = *GetFileWeaponInfoFromHandle(GetInvalidWeaponInfoHandle());
		shared.iconCrosshair = pNormal;
		shared.iconAutoaim = pAutoaim;
		shared.iconZoomedCrosshair = pZoomed;
		shared.iconZoomedAutoaim = pZoomedAutoaim;
	}

	CWeaponHudTestClientMode m_Mode;
	// Initialised when the fixture is constructed, before SetUp puts the test's own mode in its
	// place.
	IClientMode *m_pSavedMode = g_pClientMode;
	C_BasePlayer *m_pPlayer = nullptr;
	C_BaseCombatWeapon *m_pWeapon = nullptr;
	std::unique_ptr<CHudCrosshair> m_pCrosshair;
	FileWeaponInfo_t m_SavedShared;
	CHudTexture *m_pDefault = nullptr;
	CHudTexture *m_pArrow = nullptr;
	CHudTexture *m_pNormal = nullptr;
	CHudTexture *m_pAutoaim = nullptr;
	CHudTexture *m_pZoomed = nullptr;
	CHudTexture *m_pZoomedAutoaim = nullptr;
};

TEST_F(WeaponHudTest, TheCrosshairFollowsTheViewAndTheTarget)
{
	Color normal = gHUD.m_clrNormal;
	// The weapon passes the HUD's normal colour fully opaque, so the expected colour differs from
	// m_clrNormal in its alpha.
	normal[3] = 255;
	const Color white(255, 255, 255, 255);
	// 90 is the last view that is not zoomed and 89 the first that is. In either range, being on
	// target selects the auto-aim picture, while the colour depends on the view alone.
	const struct
	{
		int m_iFOV;
		int m_iState;
		const CHudTexture *m_pExpected;
		Color m_Expected;
	} rows[] = {
		{90, WEAPON_IS_ACTIVE, m_pNormal, normal},
		{110, WEAPON_IS_ONTARGET, m_pAutoaim, normal},
		{89, WEAPON_IS_ACTIVE, m_pZoomed, white},
		{40, WEAPON_IS_ONTARGET, m_pZoomedAutoaim, white},
	};
	for (const auto &row : rows)
	{
		m_pPlayer->m_Local.m_iFOV = row.m_iFOV;
		m_pWeapon->m_iState = row.m_iState;
		// Cleared before each row, so that a picture left by the row before cannot pass for this
		// one's.
		m_pCrosshair->SetCrosshair(nullptr, Color(0, 0, 0, 0));
		m_pWeapon->DrawCrosshair();
		EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), row.m_pExpected) << row.m_iFOV << "/" << row.m_iState;
		EXPECT_EQ(m_pCrosshair->GetCrosshairColor(), row.m_Expected) << row.m_iFOV << "/" << row.m_iState;
	}
}

TEST_F(WeaponHudTest, AWeaponTheLocalPlayerDoesNotCarryLeavesTheCrosshairAlone)
{
	m_pWeapon->m_hOwner = nullptr;
	// An arbitrary picture and colour as a mark: DrawCrosshair must return without changing
	// either, not even to the default.
	m_pCrosshair->SetCrosshair(m_pArrow, Color(1, 2, 3, 4));
	m_pWeapon->DrawCrosshair();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pArrow);
	EXPECT_EQ(m_pCrosshair->GetCrosshairColor(), Color(1, 2, 3, 4));
}

TEST_F(WeaponHudTest, WithoutAnAutoaimPictureOnTargetTheWeaponKeepsItsCrosshair)
{
	// On target without an auto-aim picture, the weapon falls back to the plain one of the same
	// view: the normal one at 90, the zoomed one at 40.
	GiveIcons(m_pNormal, nullptr, m_pZoomed, nullptr);
	m_pWeapon->m_iState = WEAPON_IS_ONTARGET;
	for (int iFOV : {90, 40})
	{
		m_pPlayer->m_Local.m_iFOV = iFOV;
		m_pWeapon->DrawCrosshair();
		EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), iFOV >= 90 ? m_pNormal : m_pZoomed) << iFOV;
	}
}

TEST_F(WeaponHudTest, AWeaponWithoutAPictureForTheViewResetsTheCrosshair)
{
	// The normal pictures exist, but at a field of view of 40 they do not stand in for the missing
	// zoomed one; the default crosshair in white appears instead.
	GiveIcons(m_pNormal, m_pAutoaim, nullptr, nullptr);
	m_pPlayer->m_Local.m_iFOV = 40;
	m_pCrosshair->SetCrosshair(m_pNormal, Color(1, 2, 3, 4));
	m_pWeapon->DrawCrosshair();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pDefault);
	EXPECT_EQ(m_pCrosshair->GetCrosshairColor(), Color(255, 255, 255, 255));

	// With no pictures at all, the view that is not zoomed ends at the default as well.
	GiveIcons(nullptr, nullptr, nullptr, nullptr);
	m_pPlayer->m_Local.m_iFOV = 90;
	m_pCrosshair->SetCrosshair(m_pNormal, Color(1, 2, 3, 4));
	m_pWeapon->DrawCrosshair();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pDefault);
}

TEST_F(WeaponHudTest, UsingAnInWorldPanelThePlayerPointsWithTheArrow)
{
	auto *pScreen = new C_BaseEntity;
	pScreen->Init(40, 1);
	m_pPlayer->m_hActiveScreen = pScreen;
	// At this field of view the weapon would show its zoomed picture, so the arrow proves that the
	// panel comes first. Its colour is m_clrNormal with the alpha unchanged, unlike the weapon's
	// own crosshair.
	m_pPlayer->m_Local.m_iFOV = 40;
	m_pWeapon->DrawCrosshair();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pArrow);
	EXPECT_EQ(m_pCrosshair->GetCrosshairColor(), gHUD.m_clrNormal);
	// The player's handle no longer finds the released panel, so the next draw returns to the
	// weapon's picture without m_hActiveScreen being cleared.
	pScreen->Release();
	m_pWeapon->DrawCrosshair();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pZoomed) << "the panel is gone";
}

TEST_F(WeaponHudTest, TheRedrawDrawsTheCrosshairOnlyWhenTheClientModeAllowsIt)
{
	m_pPlayer->m_Local.m_iFOV = 90;
	// With crosshairs disallowed Redraw does not even set one, so the element still has no
	// texture, as after SetUp.
	m_Mode.m_bCrosshair = false;
	m_pWeapon->Redraw();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), nullptr);
	m_Mode.m_bCrosshair = true;
	m_pWeapon->Redraw();
	EXPECT_EQ(m_pCrosshair->GetCrosshairTexture(), m_pNormal);
}

TEST_F(WeaponHudTest, AWeaponThatJustBecameTheLocalPlayersIsAPickUpOnce)
{
	CPickupRecordingSelection selection;
	ASSERT_EQ(GetHudWeaponSelection(), &selection);
	// A notice needs four things together: the local player as owner, a previous state of not
	// carried, a new state that is carried or active, and no restore from a saved game. Every row
	// without a notice breaks exactly one of them.
	const struct
	{
		const char *m_pszCase;
		bool m_bLocalOwner;
		int m_iPrevState;
		int m_iState;
		bool m_bRestored;
		size_t m_nNotices;
	} rows[] = {
		{"taken", true, WEAPON_NOT_CARRIED, WEAPON_IS_CARRIED_BY_PLAYER, false, 1},
		{"taken straight into the hands", true, WEAPON_NOT_CARRIED, WEAPON_IS_ACTIVE, false, 1},
		{"already carried", true, WEAPON_IS_CARRIED_BY_PLAYER, WEAPON_IS_ACTIVE, false, 0},
		{"restored with a saved game", true, WEAPON_NOT_CARRIED, WEAPON_IS_CARRIED_BY_PLAYER, true, 0},
		{"another's weapon", false, WEAPON_NOT_CARRIED, WEAPON_IS_CARRIED_BY_PLAYER, false, 0},
		{"lying in the world", true, WEAPON_NOT_CARRIED, WEAPON_NOT_CARRIED, false, 0},
	};
	auto *pOther = new C_BasePlayer;
	// Takes the index after the local player's, so the two players are different entities.
	pOther->Init(m_pPlayer->entindex() + 1, 1);
	for (const auto &row : rows)
	{
		selection.m_PickedUp.clear();
		m_pWeapon->m_hOwner = row.m_bLocalOwner ? static_cast<C_BaseEntity *>(m_pPlayer) : pOther;
		m_pWeapon->m_iPrevState = row.m_iPrevState;
		m_pWeapon->m_iState = row.m_iState;
		m_pWeapon->m_bRestoredAsOwned = row.m_bRestored;
		// Stands for a network update that has changed the weapon; the comparison of previous and
		// current state happens in this call.
		m_pWeapon->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		ASSERT_EQ(selection.m_PickedUp.size(), row.m_nNotices) << row.m_pszCase;
		if (row.m_nNotices)
		{
			EXPECT_EQ(selection.m_PickedUp[0], m_pWeapon) << row.m_pszCase;
		}
		// The state is recorded and the restored flag cleared even when no notice was raised, so
		// the flag suppresses one update and not a later, real pick-up.
		EXPECT_EQ(m_pWeapon->m_iPrevState, row.m_iState) << row.m_pszCase;
		EXPECT_FALSE(m_pWeapon->m_bRestoredAsOwned) << row.m_pszCase;
		// The next update of the same state raises nothing.
		m_pWeapon->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		EXPECT_EQ(selection.m_PickedUp.size(), row.m_nNotices) << row.m_pszCase;
	}
	pOther->Release();
}
} // namespace weaponhudtest
