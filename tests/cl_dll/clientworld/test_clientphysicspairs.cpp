// The client's switched-off pairs: the switches put pairs of owners or of
// things into the level's pair hash (waking the objects of entity pairs only),
// the collision filter keeps them apart, and destroying an object takes its
// pairs out, and its entity's when the entity is being removed.
#include "clientphysicsfixture.h"

#include "cl_dll/clientworld/clientcollisionpairs.h"
#include "cl_dll/clientworld/collisionevent.h"
#include "cl_dll/clientworld/clientphysicssupport.h"

#include <gtest/gtest.h>

namespace clientphysicspairstest
{
using clientphysicstest::ClientPhysicsTest;

class ClientPhysicsPairsTest : public ClientPhysicsTest
{
};

TEST_F(ClientPhysicsPairsTest, DestroyedObjectsLeaveThePairHash)
{
	struct Case
	{
		bool m_bEntityRemoved;
		bool m_bEntityPairsStay;
	};
	// Destroying the body of a living entity leaves the entity's own pair in place, while an
	// entity marked for deletion loses that pair too.
	const Case cases[] = {{false, true}, {true, false}};
	int index = 5;
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Box<C_BaseEntity>(index++, Vector(0, 0, 0));
		C_BaseEntity *pOther = Box<C_BaseEntity>(index++, Vector(0, 0, 0));
		IPhysicsObject *pObject = BoxBody(pEntity);
		IPhysicsObject *pOtherObject = BoxBody(pOther);
		IPhysicsObjectPairHash *pHash = ClientPhysicsSystem().GetPairHash();
		// The same hash takes a pair of bodies and a pair of their entities, so the checks below
		// can tell which of the two was taken out.
		pHash->AddObjectPair(pObject, pOtherObject);
		pHash->AddObjectPair(pEntity, pOther);
		if (c.m_bEntityRemoved)
			pEntity->AddEFlags(ENTFLAG_MARKED_FOR_DELETION);

		// The fixture's list must let go of the body before it is destroyed, or it would keep a
		// stale pointer.
		std::erase(m_Bodies, pObject);
		PhysDestroyObject(pObject, pEntity);
		EXPECT_FALSE(pHash->IsObjectInHash(pObject));
		EXPECT_EQ(pHash->IsObjectPairInHash(pEntity, pOther), c.m_bEntityPairsStay) << c.m_bEntityRemoved;
		// In the first case the entity pair is still there, and the hash is shared with the next
		// case.
		pHash->RemoveAllPairsForObject(pOther);
		pEntity->RemoveEFlags(ENTFLAG_MARKED_FOR_DELETION);
	}
}
TEST_F(ClientPhysicsPairsTest, SwitchedOffPairsKeepTheirObjectsApart)
{
	struct Case
	{
		void (*m_pfnDisable)(IPhysicsObject *, IPhysicsObject *);
		void (*m_pfnEnable)(IPhysicsObject *, IPhysicsObject *);
		bool m_bWakes;
	};
	// Captureless lambdas convert to the plain function pointers the fields hold.
	const Case cases[] = {
		{PhysDisableEntityCollisions, PhysEnableEntityCollisions, true},
		{[](IPhysicsObject *pA, IPhysicsObject *pB) { PhysDisableObjectPairCollisions(pA, pB); },
		 [](IPhysicsObject *pA, IPhysicsObject *pB) { PhysEnableObjectPairCollisions(pA, pB); }, false},
	};
	int index = 5;
	for (const Case &c : cases)
	{
		IPhysicsObject *pA = EntityWithBody(index++, Vector(0, 0, 0));
		IPhysicsObject *pB = EntityWithBody(index++, Vector(0, 0, 0));
		// Both bodies start asleep, so one found awake after the switch was woken by it.
		pA->Sleep();
		pB->Sleep();
		CCollisionEvent &events = ClientCollisionEvents();
		c.m_pfnDisable(pA, pB);
		EXPECT_EQ(events.ShouldCollide(pA, pB, pA->GetGameData(), pB->GetGameData()), 0);
		EXPECT_EQ(!pA->IsAsleep(), c.m_bWakes);
		EXPECT_EQ(!pB->IsAsleep(), c.m_bWakes);
		// Getting 1 after the switch back shows that the 0 above came from the pair alone.
		c.m_pfnEnable(pA, pB);
		EXPECT_EQ(events.ShouldCollide(pA, pB, pA->GetGameData(), pB->GetGameData()), 1);
	}
	// The loop switched its pairs on again, so an entry for this body could only come from this
	// call.
	PhysDisableObjectPairCollisions(nullptr, m_Bodies[0]);
	EXPECT_FALSE(ClientPhysicsSystem().GetPairHash()->IsObjectInHash(m_Bodies[0])) << "a pair needs both sides";
}
} // namespace clientphysicspairstest
