// The shared weapon code's reload over a player's level: a clip and a reserve
// as a save restores them, any int, load as far as the int range holds them.
#include "dlls/combat/combattestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/ammodef.h"

#include <climits>
#include <ostream>

ENTITY_FACTORY(weapon_combattest, CTestCombatWeapon);
ENTITY_FACTORY(test_combat_player, CTestCombatPlayer);

namespace
{
struct ReloadCase
{
	const char *name;
	bool secondary; // the second clip, the first having none
	int clip;
	int reserve;
	int clipAfter;
	int reserveAfter;
};

void PrintTo(const ReloadCase &c, std::ostream *pStream)
{
	*pStream << c.name;
}

class ClipReloadTest : public CombatTest, public ::testing::WithParamInterface<ReloadCase>
{
};

constexpr int CLIP_SIZE = 30;
} // namespace

TEST_P(ClipReloadTest, ARestoredClipLoadsItsRoomFromTheReserve)
{
	const ReloadCase &c = GetParam();
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	const int mana = GetGameAmmoDef()->Index("Mana");
	ASSERT_NE(mana, -1);
	CTestCombatWeapon *pWeapon = Weapon(c.secondary ? -1 : CLIP_SIZE, 0);
	FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(FindWeaponInfoSlot("weapon_combattest"));
	if (c.secondary)
	{
		pInfo->iMaxClip2 = CLIP_SIZE;
		pWeapon->m_iSecondaryAmmoType = mana;
	}
	pPlayer->Weapon_Equip(pWeapon);
	pPlayer->SetAmmoCount(c.reserve, mana);
	int &clip = c.secondary ? pWeapon->m_iClip2 : pWeapon->m_iClip1;
	clip = c.clip;

	EXPECT_TRUE(pWeapon->Reload()) << c.name;
	EXPECT_EQ(clip, c.clip) << c.name << ": the rounds go in when the reload ends";
	pWeapon->CheckReload();
	EXPECT_FALSE(pWeapon->m_bInReload) << c.name;
	EXPECT_EQ(clip, c.clipAfter) << c.name;
	EXPECT_EQ(pPlayer->GetAmmoCount(mana), c.reserveAfter) << c.name;
	pInfo->iMaxClip2 = -1;
}

// The least int is far below empty: the whole reserve goes in and the clip is
// still below empty, neither filled for nothing nor wrapped round.
INSTANTIATE_TEST_SUITE_P(
	Clips, ClipReloadTest,
	::testing::Values(ReloadCase{"a clip with room for 5", false, 25, 10, 30, 5},
					  ReloadCase{"a clip of -1", false, -1, 100, 30, 69},
					  ReloadCase{"the least int", false, INT_MIN, 10, INT_MIN + 10, 0},
					  ReloadCase{"near the least int, the largest reserve", false, INT_MIN + 5, INT_MAX, 4, 0},
					  ReloadCase{"the largest int, above the clip's size", false, INT_MAX, 10, CLIP_SIZE, 10},
					  ReloadCase{"the second clip at the least int", true, INT_MIN, 10, INT_MIN + 10, 0},
					  ReloadCase{"the second clip with room for 10", true, 20, 4, 24, 0}));
