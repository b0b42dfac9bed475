// The weapon list every weapon joins, the weapons it finds in a box, and the
// manager that removes surplus dropped weapons of a class.
#include "weapontestfixture.h"

#include "dlls/entities/io/variant.h"
#include "dlls/gameinterface/weapons/weaponlist/gameweaponmanager.h"
#include "dlls/gameinterface/weapons/weaponlist/weaponlist.h"
#include "support/convarnamed.h"

#include <climits>
#include <vector>

namespace
{
// Walks the list by index from Head through Next until INVALID_INDEX, so the result keeps the
// list's order. It is a snapshot of pointers that it doesn't own; later changes to the list leave
// it alone.
std::vector<CBaseCombatWeapon *> ListedWeapons()
{
	std::vector<CBaseCombatWeapon *> weapons;
	const CWeaponList &list = WeaponList();
	for (CWeaponList::Index_t i = list.Head(); i != CWeaponList::INVALID_INDEX; i = list.Next(i))
		weapons.push_back(list.Element(i));
	return weapons;
}
} // namespace

TEST_F(WeaponTest, WeaponsJoinTheListInOrderAndLeaveItWhenDestroyed)
{
	// The list may already hold weapons, so the expected order is built on whatever is there
	// rather than on an empty list.
	const std::vector<CBaseCombatWeapon *> before = ListedWeapons();
	CTestCombatWeapon *pFirst = Weapon(12, 12);
	CTestCombatWeapon *pSecond = Weapon(12, 12);
	CTestCombatWeapon *pThird = Weapon(12, 12);
	std::vector<CBaseCombatWeapon *> expected = before;
	expected.insert(expected.end(), {pFirst, pSecond, pThird});
	EXPECT_EQ(ListedWeapons(), expected);

	WeaponList().RemoveWeapon(pSecond);
	WeaponList().RemoveWeapon(pSecond);
	// The last three entries are first, second and third, so end() - 2 is the second, the one
	// removed.
	expected.erase(expected.end() - 2);
	EXPECT_EQ(ListedWeapons(), expected) << "a second removal finds nothing";
	// Joining again doesn't restore the old place: the order is now first, third, second.
	WeaponList().AddWeapon(pSecond);
	expected.push_back(pSecond);
	EXPECT_EQ(ListedWeapons(), expected) << "a freed entry is reused at the tail";

	// The shutdown empties the list itself, although this test has destroyed none of the weapons.
	WeaponList().LevelShutdownPostEntity();
	EXPECT_EQ(WeaponList().Count(), 0);
	EXPECT_TRUE(ListedWeapons().empty());
}

// The box reaches from -50 to 50 on each axis. The weapons at (10, 10, 10) and (-10, 0, 0)
// qualify, the one at x = 300 lies outside, and the one set down at (20, 10, 10) is then equipped,
// so it has an owner.
TEST_F(WeaponTest, OnlyOwnerlessWeaponsInTheBoxAreAvailable)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	CTestCombatWeapon *pInside = Weapon(12, 12);
	pInside->SetAbsOrigin(Vector(10, 10, 10));
	CTestCombatWeapon *pOutside = Weapon(12, 12);
	pOutside->SetAbsOrigin(Vector(300, 10, 10));
	CTestCombatWeapon *pCarried = Weapon(12, 12);
	pCarried->SetAbsOrigin(Vector(20, 10, 10));
	pPlayer->Weapon_Equip(pCarried);
	CTestCombatWeapon *pAlsoInside = Weapon(12, 12);
	pAlsoInside->SetAbsOrigin(Vector(-10, 0, 0));

	CBaseCombatWeapon *found[4] = {};
	// Matches are written in the order the weapons were created, and the return value is how many
	// were written.
	ASSERT_EQ(CBaseCombatWeapon::GetAvailableWeaponsInBox(found, 4, Vector(-50, -50, -50), Vector(50, 50, 50)), 2);
	EXPECT_EQ(found[0], pInside);
	EXPECT_EQ(found[1], pAlsoInside);
	// Two weapons still match, but the size passed in caps the result at one, so the call can't
	// write past the caller's array.
	EXPECT_EQ(CBaseCombatWeapon::GetAvailableWeaponsInBox(found, 1, Vector(-50, -50, -50), Vector(50, 50, 50)), 1);
}

namespace
{
// One row of the surplus test. The survivors in left include the carried weapons, so a row with 2
// removable and 3 carried weapons that loses none expects 5.
struct ManagerCase
{
	// Used as the suffix of the generated test's name, so it must be unique in the suite and made
	// of characters GoogleTest accepts there.
	const char *name;
	int maxPieces;
	int removable;
	int carried;
	int left;
};

class WeaponManagerTest : public WeaponTest, public ::testing::WithParamInterface<ManagerCase>
{
};
} // namespace

TEST_P(WeaponManagerTest, AManagerRemovesTheSurplusOfRemovableWeaponsNoPlayerSees)
{
	const ManagerCase &c = GetParam();
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	// The player looks away from the weapons.
	pPlayer->SetAbsOrigin(Vector(-400, 0, 0));
	// The facing matters because the manager spares weapons that a player can see; a yaw of 180
	// turns the view toward negative x.
	pPlayer->SetAbsAngles(QAngle(0, 180, 0));
	std::vector<CTestCombatWeapon *> weapons;
	for (int i = 0; i < c.removable + c.carried; ++i)
	{
		CTestCombatWeapon *pWeapon = Weapon(12, 12);
		// The removable weapons come first and the carried ones after them, so index c.removable
		// is the first carried weapon. The check on carried weapons below relies on this order.
		if (i < c.removable)
			pWeapon->m_bRemoveable = true;
		else
			pPlayer->Weapon_Equip(pWeapon);
		weapons.push_back(pWeapon);
	}
	auto *pManager = static_cast<CGameWeaponManager *>(Create("game_weapon_manager"));
	pManager->KeyValue("weaponname", "weapon_combattest");
	// The key sets a limit of 5 that no row uses, so the comparison after the input shows that
	// SetMaxPieces replaced it.
	pManager->KeyValue("maxpieces", "5");
	pManager->Spawn();
	variant_t value;
	value.SetInt(c.maxPieces);
	pManager->AcceptInput("SetMaxPieces", nullptr, nullptr, value, 0);
	EXPECT_EQ(pManager->m_iMaxPieces, c.maxPieces);

	pManager->Think();
	// Removal only marks a weapon for deletion at this point, so the pointers can still be read
	// and the unmarked ones counted.
	int left = 0;
	for (CTestCombatWeapon *pWeapon : weapons)
		left += pWeapon->IsMarkedForDeletion() ? 0 : 1;
	EXPECT_EQ(left, c.left);
	for (size_t i = static_cast<size_t>(c.removable); i < weapons.size(); ++i)
		EXPECT_FALSE(weapons[i]->IsMarkedForDeletion()) << "carried weapons stay";
	// The manager keeps running by scheduling its next pass two seconds ahead.
	EXPECT_FLOAT_EQ(pManager->GetNextThink(), m_Globals.m_flCurTime + 2.0f);
}

// With 5 removable weapons and a limit of 2, three are marked and 2 stay. With 2 removable and 3
// carried, counting the carried ones would give 5 against a limit of 2, so all 5 surviving shows
// they don't count. INT_MIN must act like zero; a plain 4 - INT_MIN would overflow an int.
INSTANTIATE_TEST_SUITE_P(Surplus, WeaponManagerTest,
						 ::testing::Values(ManagerCase{"KeepsTwoOfFive", 2, 5, 0, 2},
										   ManagerCase{"CarriedAreNotCounted", 2, 2, 3, 5},
										   ManagerCase{"ZeroRemovesEveryRemovable", 0, 4, 1, 1},
										   ManagerCase{"TheLeastIntRemovesEveryRemovable", INT_MIN, 4, 1, 1}),
						 [](const ::testing::TestParamInfo<ManagerCase> &info) { return std::string(info.param.name); });

// A limit of 0 would otherwise remove all three weapons, so their survival comes from the player's
// view alone. A yaw of 0 looks along positive x from x = -400.
TEST_F(WeaponTest, AManagerKeepsWeaponsInThePlayersViewWhateverItsAiTargetingFlags)
{
	CTestCombatPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	// Looking at the weapons, with "notarget" on and the strict reading of it:
	// the AI's check client takes no player, but the player still sees.
	pPlayer->SetAbsOrigin(Vector(-400, 0, 0));
	pPlayer->SetAbsAngles(QAngle(0, 0, 0));
	pPlayer->AddFlag(FL_IGNORED_BY_SIGHT);
	ConVarNamed("sv_strict_notarget").SetValue(1);
	std::vector<CTestCombatWeapon *> weapons;
	for (int i = 0; i < 3; ++i)
	{
		weapons.push_back(Weapon(12, 12));
		weapons.back()->m_bRemoveable = true;
	}
	auto *pManager = static_cast<CGameWeaponManager *>(Create("game_weapon_manager"));
	pManager->KeyValue("weaponname", "weapon_combattest");
	pManager->KeyValue("maxpieces", "0");
	pManager->Spawn();
	pManager->Think();
	// The variable outlives this test, so it is put back as soon as the manager has run, ahead of
	// the checks.
	ConVarNamed("sv_strict_notarget").SetValue(0);
	for (CTestCombatWeapon *pWeapon : weapons)
		EXPECT_FALSE(pWeapon->IsMarkedForDeletion());
}
