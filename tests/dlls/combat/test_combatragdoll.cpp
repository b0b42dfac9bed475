// How a dying character falls: a vehicle's hit in a single-player game, or
// the "super_phys_gun" state for anyone but a player, makes a server ragdoll
// and removes the character; otherwise the client gets the ragdoll.
#include "combattestfixture.h"

#include "dlls/entities/globals/globalstate.h"

TEST_F(CombatTest, TheKillingBlowChoosesAServerOrAClientRagdoll)
{
	struct FallCase
	{
		const char *m_pszWhat;
		int m_nDamageType;
		int m_nSuperPhysGunState;
		const char *m_pszClassName;
		bool m_bServerRagdoll;
		bool m_bRemoved;
	};
	const FallCase cases[] = {
		{"bullet", DMG_BULLET, GLOBAL_OFF, "test_combat_character", false, false},
		{"vehicle", 0x10, GLOBAL_OFF, "test_combat_character", true, true},
		{"bullet, super physics gun", DMG_BULLET, GLOBAL_ON, "test_combat_character", false, true},
		{"soldier, super physics gun", DMG_BULLET, GLOBAL_ON, "npc_legion_s", true, true},
		{"bullet, super physics gun dead", DMG_BULLET, GLOBAL_DEAD, "test_combat_character", false, false},
	};
	const int global = GlobalEntity_Add("super_phys_gun", "", GLOBAL_OFF);
	for (const FallCase &c : cases)
	{
		GlobalEntity_SetState(global, c.m_nSuperPhysGunState);
		CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
		pCharacter->SetClassname(c.m_pszClassName);
		const int ragdollsBefore = CountOfClass("prop_ragdoll");
		pCharacter->OnTakeDamage(CTakeDamageInfo(pCharacter, pCharacter, 50.0f, c.m_nDamageType));
		EXPECT_EQ(pCharacter->m_nRagdolls, c.m_bRemoved ? 0 : 1) << c.m_pszWhat;
		EXPECT_EQ(CountOfClass("prop_ragdoll") - ragdollsBefore, c.m_bServerRagdoll ? 1 : 0) << c.m_pszWhat;
		EXPECT_EQ(pCharacter->IsMarkedForDeletion(), c.m_bRemoved) << c.m_pszWhat;
	}
	GlobalEntity_SetState(global, GLOBAL_OFF);
}
