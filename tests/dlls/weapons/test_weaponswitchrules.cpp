// The rules' choice of weapons: the next best weapon after the current one in
// single player (the heaviest that can fire) and multiplayer (one of the same
// weight first), switching to it, and whether a new weapon replaces the held one.
#include "weapontestfixture.h"

#include "dlls/gameinterface/gamerules/gamerules.h"

#include <cstdio>

namespace
{
// A weapon whose weight and switch permissions the test sets.
class CRankedTestWeapon : public CTestCombatWeapon
{
public:
	CLASS_ALIASES(CRankedTestWeapon, CTestCombatWeapon);
	int GetWeight() const override { return m_nWeight; }
	bool AllowsAutoSwitchTo() const override { return m_bSwitchTo; }
	bool AllowsAutoSwitchFrom() const override { return m_bSwitchFrom; }
	// By default the weapon weighs nothing and permits switching both ways; tests change these
	// fields directly between calls to the rules.
	int m_nWeight = 0;
	bool m_bSwitchTo = true;
	bool m_bSwitchFrom = true;
};

class WeaponSwitchRulesTest : public WeaponTest
{
protected:
	// A character carrying one weapon of each weight, clip 5 of 10 each, the first in hand.
	std::vector<CRankedTestWeapon *> Carried(std::initializer_list<int> weights)
	{
		// Fills in the class's script data by hand and marks it as parsed, so no script file is
		// needed. This has to come before Spawn, which takes the weapon's starting clip from it.
		FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(FindWeaponInfoSlot("weapon_rankedtest"));
		pInfo->bParsedScript = true;
		pInfo->iMaxClip1 = 10;
		pInfo->iDefaultClip1 = 5;
		pInfo->iMaxClip2 = -1;
		std::snprintf(pInfo->szAmmo1, sizeof(pInfo->szAmmo1), "%s", "Mana");
		// Each call makes a new character and points m_pCharacter at it, so a test that calls this
		// twice goes on with the second one.
		m_pCharacter = Character(Vector(0, 0, 0));
		std::vector<CRankedTestWeapon *> weapons;
		for (int weight : weights)
		{
			auto *pWeapon = static_cast<CRankedTestWeapon *>(Create("weapon_rankedtest"));
			pWeapon->Spawn();
			pWeapon->m_nWeight = weight;
			m_pCharacter->Weapon_Equip(pWeapon);
			weapons.push_back(pWeapon);
		}
		// front() on an empty vector is undefined, so callers must pass at least one weight.
		m_pCharacter->SetActiveWeapon(weapons.front());
		return weapons;
	}

	CTestCombatCharacter *m_pCharacter = nullptr;
};
} // namespace

// Registers the class under the name that Carried passes to Create.
ENTITY_FACTORY(weapon_rankedtest, CRankedTestWeapon);

TEST_F(WeaponSwitchRulesTest, SinglePlayerTakesTheHeaviestWeaponThatCanFire)
{
	InitGameRules("CSingleplayRules");
	std::vector<CRankedTestWeapon *> weapons = Carried({5, 10, 20});
	CRankedTestWeapon *pCurrent = weapons[0];
	// The weights are 5, 10 and 20 with the 5 in hand. Emptying the 20 leaves the 10 as the
	// choice, and a single round is enough to bring the 20 back.
	weapons[2]->m_iClip1 = 0;
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, pCurrent), weapons[1]) << "the heaviest is spent";
	weapons[2]->m_iClip1 = 1;
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, pCurrent), weapons[2]);
	weapons[2]->m_bSwitchTo = false;
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, pCurrent), weapons[1]) << "one that refuses being switched to";
	// The 20 still refuses to be switched to, yet it is chosen: that refusal counts only when
	// there is a current weapon to switch from.
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, nullptr), weapons[2]) << "without a current weapon";
	// A current weapon that refuses to be left rules out every candidate, so the choice is null
	// and the switch reports failure, although the 10 is loaded and willing.
	pCurrent->m_bSwitchFrom = false;
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, pCurrent), nullptr);
	EXPECT_FALSE(g_pGameRules->SwitchToNextBestWeapon(m_pCharacter, pCurrent));
	pCurrent->m_bSwitchFrom = true;
	EXPECT_TRUE(g_pGameRules->SwitchToNextBestWeapon(m_pCharacter, pCurrent));
	// The 20 still refuses, so the switch lands on the 10.
	EXPECT_EQ(m_pCharacter->GetActiveWeapon(), weapons[1]);
}

TEST_F(WeaponSwitchRulesTest, MultiplayerTakesAnotherOfTheSameWeightFirst)
{
	InitGameRules("CMultiplayRules");
	std::vector<CRankedTestWeapon *> weapons = Carried({5, 20, 5});
	// The weights are 5, 20 and 5. The other 5 wins over the 20 because equal weight is looked for
	// before the heaviest; once its clip is empty, the choice falls back to the 20.
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, weapons[0]), weapons[2]);
	weapons[2]->m_iClip1 = 0;
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, weapons[0]), weapons[1])
		<< "the same weight without ammunition is passed over";
	weapons[0]->m_bSwitchFrom = false;
	EXPECT_EQ(g_pGameRules->GetNextBestWeapon(m_pCharacter, weapons[0]), nullptr);
}

TEST_F(WeaponSwitchRulesTest, ANewWeaponReplacesALighterOneInHand)
{
	struct Case
	{
		const char *m_pszRules;
		int m_nHeldWeight;
		int m_nNewWeight;
		bool m_bSwitch;
	};
	// Both rule sets must agree: a 10 replaces a held 5, and a 5 doesn't replace a held 10.
	for (const Case &c : {Case{"CSingleplayRules", 5, 10, true}, Case{"CSingleplayRules", 10, 5, false},
						  Case{"CMultiplayRules", 5, 10, true}, Case{"CMultiplayRules", 10, 5, false}})
	{
		InitGameRules(c.m_pszRules);
		std::vector<CRankedTestWeapon *> weapons = Carried({c.m_nHeldWeight, c.m_nNewWeight});
		EXPECT_EQ(g_pGameRules->ShouldSwitchWeapon(m_pCharacter, weapons[1]), c.m_bSwitch)
			<< c.m_pszRules << " " << c.m_nHeldWeight << " " << c.m_nNewWeight;
		// This check tells something new only in the rows with the heavier new weapon, where the
		// answer turns from true to false; in the others it was false already.
		weapons[1]->m_bSwitchTo = false;
		EXPECT_FALSE(g_pGameRules->ShouldSwitchWeapon(m_pCharacter, weapons[1])) << c.m_pszRules;
	}
	// The loop ends with the multiplayer rules in force, so the single-player ones are installed
	// again. A 10 against a held 5 would be taken, which leaves the empty clip as the reason for
	// the refusal.
	InitGameRules("CSingleplayRules");
	std::vector<CRankedTestWeapon *> weapons = Carried({5, 10});
	weapons[1]->m_iClip1 = 0;
	EXPECT_FALSE(g_pGameRules->ShouldSwitchWeapon(m_pCharacter, weapons[1])) << "nothing to fire";
}
