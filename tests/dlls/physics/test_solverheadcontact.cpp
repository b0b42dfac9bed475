// A crate resting on an NPC's head: a watching NPC solver finds the slow
// contact at the top of the NPC's box, lets go of it and starts pushing the
// crate off, with the crate's navigation ignore time cleared.
#include "physicsmotionfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/collisionpairs.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "dlls/physics/physbox.h"

#include <cfloat>

namespace
{
// An NPC of a 32 x 32 x 72 box with a static physics object of it.
class CHeadContactNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CHeadContactNPC, CAI_BaseNPC);
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		SetSize(Vector(-16, -16, 0), Vector(16, 16, 72));
		PhysicsInitStatic();
	}
};
} // namespace

ENTITY_FACTORY(test_head_contact_npc, CHeadContactNPC);

namespace
{
class SolverHeadContactTest : public PhysicsMotionTest
{
protected:
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		m_pPairHash = m_pPhysics->CreateObjectPairHash();
		g_pPhysicsPairHash = m_pPairHash;
		m_pNPC = Spawn<CHeadContactNPC>("test_head_contact_npc", {{"origin", "0 0 0"}});
		ASSERT_NE(m_pNPC->GetPhysicsObject(), nullptr);
	}
	void TearDown() override
	{
		g_pPhysicsPairHash = nullptr;
		m_pPhysics->DestroyObjectPairHash(m_pPairHash);
		PhysicsMotionTest::TearDown();
	}
	// The crate (16 x 8 x 32) with its bottom at the height, left to settle.
	CPhysBox *SettledCrate(const char *pszOrigin)
	{
		auto *pCrate = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", pszOrigin}});
		pCrate->GetPhysicsObject()->Wake();
		Run(20);
		return pCrate;
	}
	bool CrateTouchesNPC(CPhysBox *pCrate) const
	{
		bool touching = false;
		IPhysicsFrictionSnapshot *pSnapshot = pCrate->GetPhysicsObject()->CreateFrictionSnapshot();
		for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
			touching = touching || pSnapshot->GetObject(1) == m_pNPC->GetPhysicsObject();
		pCrate->GetPhysicsObject()->DestroyFrictionSnapshot(pSnapshot);
		return touching;
	}

	IPhysicsObjectPairHash *m_pPairHash = nullptr;
	CHeadContactNPC *m_pNPC = nullptr;
};
} // namespace

TEST_F(SolverHeadContactTest, ACrateRestingOnTheHeadIsLetGoAndPushedOff)
{
	CPhysBox *pCrate = SettledCrate("0 0 72.1");
	ASSERT_TRUE(CrateTouchesNPC(pCrate));

	CPhysicsNPCSolver *pSolver = NPCPhysics_CreateSolver(m_pNPC, pCrate, false, 1.0f);
	ASSERT_NE(pSolver, nullptr);
	ASSERT_FALSE(pSolver->m_allowIntersection);
	EXPECT_EQ(pCrate->m_flNavIgnoreUntilTime, FLT_MAX);
	pSolver->Think();
	EXPECT_FALSE(pSolver->IsMarkedForDeletion());
	EXPECT_TRUE(pSolver->m_allowIntersection) << "pushing the crate off";
	EXPECT_FLOAT_EQ(pCrate->m_flNavIgnoreUntilTime, 0.0f);
	EXPECT_TRUE(PhysEntityCollisionsAreDisabled(m_pNPC, pCrate));
	EXPECT_FALSE(CrateTouchesNPC(pCrate)) << "the head contact is gone";
}
