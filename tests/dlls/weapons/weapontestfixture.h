// WeaponTest: weapons over the combat fixture, with the player's view model,
// an NPC to carry weapons and the game rules the weapon code asks.
#pragma once

#include "../combat/combattestfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"

// An NPC of the test, as solid as the combat fixture's characters.
class CTestWeaponNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CTestWeaponNPC, CAI_BaseNPC);
};

class WeaponTest : public CombatTest
{
protected:
	void TearDown() override
	{
		delete g_pGameRules;
		CombatTest::TearDown();
	}

	// The view model of the index, made for the player as the player makes its own.
	CBaseViewModel *GiveViewModel(CBasePlayer *pPlayer, int index = 0)
	{
		auto *pViewModel = static_cast<CBaseViewModel *>(Create("viewmodel"));
		pViewModel->SetOwner(pPlayer);
		pViewModel->SetIndex(index);
		pViewModel->Spawn();
		pPlayer->m_hViewModel[index] = pViewModel;
		return pViewModel;
	}

	// A weapon in the player's hand, with a view model to show it.
	CTestCombatWeapon *WeaponInHand(CTestCombatPlayer *pPlayer, int maxClip1, int defaultClip1)
	{
		GiveViewModel(pPlayer);
		CTestCombatWeapon *pWeapon = Weapon(maxClip1, defaultClip1);
		pPlayer->Weapon_Equip(pWeapon);
		pPlayer->SetActiveWeapon(pWeapon);
		return pWeapon;
	}

	CTestWeaponNPC *NPC(const Vector &origin)
	{
		auto *pNPC = static_cast<CTestWeaponNPC *>(Create("test_weapon_npc"));
		pNPC->SetSolid(SOLIDTYPE_BOX);
		pNPC->SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
		pNPC->SetAbsOrigin(origin);
		return pNPC;
	}
};
