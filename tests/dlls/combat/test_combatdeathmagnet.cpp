// A dying character's death force takes the pull of the best ragdoll magnet.
#include "combattestfixture.h"

#include "dlls/physics/constraints/ragdollmagnet.h"

// Kills one character with the magnet disabled and another with it enabled, and compares the force
// handed to the ragdoll. The disabled magnet leaves the hit's force as it was; the enabled one
// adds its pull.
TEST_F(CombatTest, ADyingCharacterIsPulledByTheBestEnabledRagdollMagnet)
{
	auto *pMagnet = static_cast<CRagdollMagnet *>(Create("phys_ragdollmagnet"));
	// Level with the hit at (0, 0, 36) and 300 units away, within the radius of 500, so the pull
	// is purely along y.
	pMagnet->SetAbsOrigin(Vector(0, 300, 36));
	pMagnet->m_radius = 500.0f;
	pMagnet->m_force = 1000.0f;

	struct Case
	{
		bool bDisabled;
		Vector expected;
	};
	const Vector hit(50, 0, 0);
	for (const Case &c : {Case{true, hit}, Case{false, hit + Vector(0, 1000, 0)}})
	{
		pMagnet->m_bDisabled = c.bDisabled;
		CTestCombatCharacter *pCharacter = Character(Vector(0, 0, 0), CLASS_NONE, 10);
		pCharacter->OnTakeDamage(
			CTakeDamageInfo(pCharacter, pCharacter, hit, Vector(0, 0, 36), 50.0f, DMG_GENERIC));
		ASSERT_EQ(pCharacter->m_nRagdolls, 1);
		EXPECT_NEAR(pCharacter->m_vecRagdollForce.x, c.expected.x, 1e-2f) << c.bDisabled;
		EXPECT_NEAR(pCharacter->m_vecRagdollForce.y, c.expected.y, 1e-2f) << c.bDisabled;
		EXPECT_NEAR(pCharacter->m_vecRagdollForce.z, c.expected.z, 1e-2f) << c.bDisabled;
	}
}
