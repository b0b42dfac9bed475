// How a dying character falls: a vehicle's hit in a single-player game, or
// the "super_phys_gun" state for anyone but a player, makes a server ragdoll
// and removes the character; otherwise the client gets the ragdoll.
#include "combattestfixture.h"

#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"

namespace
{
int CountServerRagdolls()
{
	int count = 0;
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "prop_ragdoll"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "prop_ragdoll"))
		++count;
	return count;
}
} // namespace

TEST_F(CombatTest, TheKillingBlowChoosesAServerOrAClientRagdoll)
{
	struct FallCase
	{
		const char *m_pszWhat;
		int m_nDamageType;
		int m_nSuperPhysGunState;
		bool m_bServerRagdoll;
	};
	const FallCase cases[] = {
		{"bullet", DMG_BULLET, GLOBAL_OFF, false},
		{"vehicle", 0x10, GLOBAL_OFF, true},
		{"bullet, super physics gun", DMG_BULLET, GLOBAL_ON, true},
		{"bullet, super physics gun dead", DMG_BULLET, GLOBAL_DEAD, false},
	};
	const int global = GlobalEntity_Add("super_phys_gun", "", GLOBAL_OFF);
	for (const FallCase &c : cases)
	{
		GlobalEntity_SetState(global, c.m_nSuperPhysGunState);
		CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
		const int ragdollsBefore = CountServerRagdolls();
		pCharacter->OnTakeDamage(CTakeDamageInfo(pCharacter, pCharacter, 50.0f, c.m_nDamageType));
		EXPECT_EQ(pCharacter->m_nRagdolls, c.m_bServerRagdoll ? 0 : 1) << c.m_pszWhat;
		EXPECT_EQ(CountServerRagdolls() - ragdollsBefore, c.m_bServerRagdoll ? 1 : 0) << c.m_pszWhat;
		EXPECT_EQ(pCharacter->IsMarkedForDeletion(), c.m_bServerRagdoll) << c.m_pszWhat;
	}
	GlobalEntity_SetState(global, GLOBAL_OFF);
}
