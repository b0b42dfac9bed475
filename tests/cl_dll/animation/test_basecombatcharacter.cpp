// The client combat character: ammunition counts with unlimited types and
// indices from outside, carried weapon slots, its blood colour and the
// character's own table.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/animation/c_basecombatcharacter.h"
#include "game_shared/ammodef.h"
#include "game_shared/bloodcolors.h"

#include <string>

namespace
{
using namespace clientsimtest;

class ClientCombatCharacterTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_pCharacter = Networked<C_BaseCombatCharacter>(5);
		// A type nobody runs out of, beside the game's "Mana" that carries 100.
		CAmmoDef *pAmmoDef = GetGameAmmoDef();
		// The ammunition table is shared by the tests of one run and SetUp runs before each of
		// them, so the type is added just once.
		if (pAmmoDef->Index(UNLIMITED_AMMO) < 0)
			pAmmoDef->AddAmmoType(UNLIMITED_AMMO, 0, 0, 1, 1, -2, 0.0f, 0, 4, 8);
	}

	static constexpr const char *UNLIMITED_AMMO = "TestUnlimitedAmmo";

	C_BaseCombatCharacter *m_pCharacter = nullptr;
};

TEST_F(ClientCombatCharacterTest, AmmunitionCountsAndRemovals)
{
	// The count shown and the count stored are separate columns because they differ for an
	// unlimited type.
	struct Case
	{
		const char *m_pszAmmo;
		int m_nHeld;
		int m_nRemoved;
		int m_nShown;
		int m_nLeft;
	};
	// Removing 10 of 4 stops at 0, and removing 0 or -3 changes nothing, so a negative amount
	// cannot add ammunition. The unlimited type shows 999 whatever is held, and its stored 4
	// survives the removal.
	const Case cases[] = {
		{"Mana", 4, 10, 4, 0},	 {"Mana", 12, 5, 12, 7},	 {"Mana", 12, 0, 12, 12},
		{"Mana", 12, -3, 12, 12}, {UNLIMITED_AMMO, 4, 10, 999, 4},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszAmmo) + " " + std::to_string(c.m_nRemoved));
		const int index = GetGameAmmoDef()->Index(c.m_pszAmmo);
		ASSERT_GT(index, 0);
		m_pCharacter->SetAmmoCount(c.m_nHeld, index);
		EXPECT_EQ(m_pCharacter->GetAmmoCount(index), c.m_nShown);
		EXPECT_EQ(m_pCharacter->GetAmmoCount(c.m_pszAmmo), c.m_nShown);
		m_pCharacter->RemoveAmmo(c.m_nRemoved, c.m_pszAmmo);
		// Read from the array itself, as GetAmmoCount would answer 999 for the unlimited type and
		// hide the stored count.
		EXPECT_EQ(m_pCharacter->m_iAmmo[index], c.m_nLeft);
	}
}

TEST_F(ClientCombatCharacterTest, AnAmmunitionIndexOutsideTheTableIsNoAmmunition)
{
	// A known count in a valid slot: if one of the calls with an index from outside or an unknown
	// name wrote to that slot, the 7 would change.
	m_pCharacter->SetAmmoCount(7, 1);
	for (int index : {-1, 32, 255, -1000})
	{
		EXPECT_EQ(m_pCharacter->GetAmmoCount(index), 0) << index;
		m_pCharacter->SetAmmoCount(5, index);
		m_pCharacter->RemoveAmmo(3, index);
	}
	// A name that is not in the table counts as nothing held, and removing it below is quietly
	// ignored.
	EXPECT_EQ(m_pCharacter->GetAmmoCount("NoSuchAmmo"), 0);
	m_pCharacter->RemoveAmmo(3, "NoSuchAmmo");
	EXPECT_EQ(m_pCharacter->m_iAmmo[1], 7);
	m_pCharacter->RemoveAllAmmo();
	EXPECT_EQ(m_pCharacter->m_iAmmo[1], 0);
}

TEST_F(ClientCombatCharacterTest, WeaponSlotsAnswerTheirEntityOrNone)
{
	C_BaseEntity *pWeapon = Networked(9);
	// Slot 3 is filled, slot 0 is valid but empty, and -1 and 48 lie outside; the last three all
	// answer null, so a caller needs one check for them.
	m_pCharacter->m_hMyWeapons[3] = pWeapon;
	EXPECT_EQ(m_pCharacter->GetWeapon(3), pWeapon);
	EXPECT_EQ(m_pCharacter->GetWeapon(0), nullptr);
	EXPECT_EQ(m_pCharacter->GetWeapon(-1), nullptr);
	EXPECT_EQ(m_pCharacter->GetWeapon(48), nullptr);
}

TEST_F(ClientCombatCharacterTest, TheEntityAsksTheCharacterForItsBloodColour)
{
	// Bullet impacts and bleeding ask through the entity: the character answers there.
	C_BaseEntity *pEntity = m_pCharacter;
	// DONT_BLEED is among the values because it must come through like a colour and not be
	// replaced by a default.
	for (int color : {BLOOD_COLOR_RED, DONT_BLEED, BLOOD_COLOR_MECH})
	{
		m_pCharacter->SetBloodColor(color);
		EXPECT_EQ(pEntity->BloodColor(), color);
	}
}
} // namespace
