// The NPC's check of the physics objects pressed against its feet, over the
// host's physics stand-in: a light slab at its feet gets a solver, a heavy one
// is left to push, and the check switches off with "ai_auto_contact_solver".
#include "../entities/physicstestfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"

namespace
{
// A stepping NPC of the human hull whose physics is its shadow.
class CContactTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CContactTestNPC, CAI_BaseNPC);
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		SetMoveType(MOVETYPE_STEP);
		SetHullType(HULL_HUMAN);
		SetCollisionBounds(AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
		CreatePhysics();
	}
};

// A flat slab (8 x 8 x 2) moved by physics.
class CContactTestSlab : public CBaseEntity
{
public:
	CLASS_ALIASES(CContactTestSlab, CBaseEntity);
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		SetCollisionBounds(Vector(-4.0f, -4.0f, -1.0f), Vector(4.0f, 4.0f, 1.0f));
		SetMoveType(MOVETYPE_QPHYSICS);
		SetPhysicsObject(PhysModelCreateBox(this, CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(),
											GetAbsOrigin(), false));
	}
};
} // namespace

ENTITY_FACTORY(test_contact_npc, CContactTestNPC);
ENTITY_FACTORY(test_contact_slab, CContactTestSlab);

namespace
{
constexpr float FLOOR = -1000.0f;

class NPCContactTest : public PhysicsEntityTest
{
protected:
	void SetUp() override
	{
		PhysicsEntityTest::SetUp();
		m_pNPC = static_cast<CContactTestNPC *>(CreateEntityByName("test_contact_npc"));
		m_pNPC->SetAbsOrigin(Vector(0.0f, 0.0f, FLOOR));
		m_pNPC->Spawn();
		ASSERT_NE(m_pNPC->GetPhysicsObject(), nullptr);
	}
	void TearDown() override
	{
		ContactSolverVar().Revert();
		PhysicsEntityTest::TearDown();
	}
	static ConVar &ContactSolverVar()
	{
		return *const_cast<ConVar *>(dynamic_cast<const ConVar *>(ConCommandBase::FindCommand("ai_auto_contact_solver")));
	}
	// A slab of the mass lying on the floor against the NPC's side.
	CBaseEntity *SlabAtFeet(float mass)
	{
		CBaseEntity *pSlab = CreateEntityByName("test_contact_slab");
		pSlab->SetAbsOrigin(Vector(16.5f, 0.0f, FLOOR + 1.0f));
		pSlab->Spawn();
		IPhysicsObject *pObject = pSlab->GetPhysicsObject();
		EXPECT_NE(pObject, nullptr);
		pObject->SetMass(mass);
		pObject->Wake();
		for (int tick = 0; tick < 5; ++tick)
			physenv->Simulate(0.015f);
		return pSlab;
	}
	bool TouchesNPC(CBaseEntity *pSlab) const
	{
		bool bTouching = false;
		IPhysicsObject *pObject = m_pNPC->GetPhysicsObject();
		IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
		for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
			bTouching = bTouching || pSnapshot->GetObject(1) == pSlab->GetPhysicsObject();
		pObject->DestroyFrictionSnapshot(pSnapshot);
		return bTouching;
	}

	CContactTestNPC *m_pNPC = nullptr;
};
} // namespace

TEST_F(NPCContactTest, ALightObjectAtTheFeetGetsASolverAndAHeavyOneIsIgnored)
{
	struct Case
	{
		float m_flMass;
		bool m_bSolver;
	};
	const Case cases[] = {{40.0f, true}, {600.0f, false}};
	for (const Case &c : cases)
	{
		CBaseEntity *pSlab = SlabAtFeet(c.m_flMass);
		ASSERT_TRUE(TouchesNPC(pSlab)) << c.m_flMass;
		EXPECT_TRUE(m_pNPC->IsCheckingContacts()) << "the new physics shadow asks for a check";
		m_pNPC->CheckPhysicsContacts();
		EXPECT_EQ(NPCPhysics_SolverExists(m_pNPC, pSlab), c.m_bSolver) << c.m_flMass;
		// Only a light object keeps the check going.
		EXPECT_EQ(m_pNPC->IsCheckingContacts(), c.m_bSolver) << c.m_flMass;
		UTIL_Remove(pSlab);
		gEntList.CleanupDeleteList();
		m_pNPC->SetupPhysicsHull();
	}
}

TEST_F(NPCContactTest, WithTheContactSolverOffNothingIsChecked)
{
	CBaseEntity *pSlab = SlabAtFeet(40.0f);
	ASSERT_TRUE(TouchesNPC(pSlab));
	ContactSolverVar().SetValue(0);
	m_pNPC->CheckPhysicsContacts();
	EXPECT_FALSE(NPCPhysics_SolverExists(m_pNPC, pSlab));
	EXPECT_TRUE(m_pNPC->IsCheckingContacts()) << "the check waits for the variable";
}
