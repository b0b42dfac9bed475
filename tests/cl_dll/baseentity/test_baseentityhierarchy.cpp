// Client entity hierarchy: child lists, keeping the world or the local
// placement when the parent changes, stale world values while absolute queries
// are off, and what a change of the parent passes on to its children.
#include "baseentityfixture.h"

namespace
{
using namespace baseentitytest;

class BaseEntityHierarchyTest : public BaseEntityTest
{
protected:
	// Places the entity by its local values; as it has no parent yet, these are its world values
	// too.
	C_BaseEntity *At(int index, const Vector &origin, const QAngle &angles = QAngle(0, 0, 0))
	{
		C_BaseEntity *pEntity = Networked(index);
		pEntity->SetLocalOrigin(origin);
		pEntity->SetLocalAngles(angles);
		return pEntity;
	}
	// Turning by a parent's angles goes through sines and cosines, which are not exact for 90 or
	// 180 degrees, hence the tolerance.
	static void ExpectNear(const Vector &actual, const Vector &expected)
	{
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(actual[i], expected[i], 1e-3f) << i;
	}
};

TEST_F(BaseEntityHierarchyTest, NewestChildComesFirst)
{
	C_BaseEntity *pA = At(1, Vector(0, 0, 0));
	C_BaseEntity *pB = At(2, Vector(0, 0, 0));
	C_BaseEntity *pC = At(3, Vector(0, 0, 0));
	// Each new child goes to the head of the parent's list: after A and then C, the order is C, A.
	pA->HierarchySetParent(pB);
	pC->HierarchySetParent(pB);
	EXPECT_EQ(pB->FirstMoveChild(), pC);
	EXPECT_EQ(pC->NextMovePeer(), pA);
	EXPECT_EQ(pA->NextMovePeer(), nullptr);
	EXPECT_EQ(pA->m_hPrevSibling.Get(), pC);
	// Both children are waiting in the pending list; B has no parent and is not in it.
	EXPECT_EQ(C_BaseEntity::PendingTransformList().Count(), 2);

	// C is the head of the list, so its leaving must move the parent's first child on to A and
	// clear A's link back.
	pC->HierarchySetParent(nullptr);
	EXPECT_EQ(pB->FirstMoveChild(), pA);
	EXPECT_FALSE(pA->m_hPrevSibling.IsValid());
	EXPECT_EQ(pC->GetMoveParent(), nullptr);
	// An index of -1 marks an entity that is not in the pending list.
	EXPECT_EQ(pC->GetPendingTransformListIndex(), -1);
	EXPECT_EQ(C_BaseEntity::PendingTransformList().Count(), 1);
	EXPECT_EQ(C_BaseEntity::PendingTransformList()[0], pA);
}

TEST_F(BaseEntityHierarchyTest, SetParentKeepsTheWorldPlacementHierarchySetParentTheLocalOne)
{
	struct Case
	{
		bool keepWorld;
		Vector expectedLocal;
		Vector expectedWorld;
	};
	// The parent stands at (100, 0, 0) turned 90 degrees left; the child at (110, 0, 0).
	for (const Case &c : {Case{true, Vector(0, -10, 0), Vector(110, 0, 0)},
						  Case{false, Vector(110, 0, 0), Vector(100, 110, 0)}})
	{
		// The child is 10 units along world +x from the parent. Turned 90 degrees left, the parent
		// has +x on its right, which is local -y: (0, -10, 0). Keeping the local (110, 0, 0)
		// instead turns it into (0, 110, 0), and adding the parent's 100 gives (100, 110, 0).
		C_BaseEntity *pParent = At(1, Vector(100, 0, 0), QAngle(0, 90, 0));
		C_BaseEntity *pChild = At(2, Vector(110, 0, 0));
		if (c.keepWorld)
			pChild->SetParent(pParent);
		else
			pChild->HierarchySetParent(pParent);
		ExpectNear(pChild->GetLocalOrigin(), c.expectedLocal);
		ExpectNear(pChild->GetAbsOrigin(), c.expectedWorld);
		EXPECT_EQ(pChild->GetMoveParent(), pParent);
		ClientEntityList().Release();
	}
}

TEST_F(BaseEntityHierarchyTest, ChildFollowsItsParent)
{
	C_BaseEntity *pParent = At(1, Vector(0, 0, 0));
	C_BaseEntity *pChild = At(2, Vector(5, 0, 0));
	pChild->HierarchySetParent(pParent);
	pParent->SetLocalOrigin(Vector(20, 0, 0));
	ExpectNear(pChild->GetAbsOrigin(), Vector(25, 0, 0));
	// The child's world place was worked out by the query above, so this turn must mark it stale.
	// The local 5 now points to -x: 20 - 5 = 15.
	pParent->SetLocalAngles(QAngle(0, 180, 0));
	ExpectNear(pChild->GetAbsOrigin(), Vector(15, 0, 0));

	pParent->SetLocalVelocity(Vector(1, 0, 0));
	pChild->SetLocalVelocity(Vector(2, 0, 0));
	// The child's velocity is turned with its parent, 2 to -2, and the parent's 1 is added.
	ExpectNear(pChild->GetAbsVelocity(), Vector(-1, 0, 0));
}

TEST_F(BaseEntityHierarchyTest, StaleWorldPlacementWhileAbsoluteQueriesAreOff)
{
	C_BaseEntity *pEntity = At(1, Vector(1, 2, 3));
	// This query stores the world origin that the later one, made while queries are off, is to
	// return.
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(1, 2, 3));

	// The switch is static and covers all entities, so it has to be on again before the test ends.
	C_BaseEntity::SetAbsQueriesValid(false);
	pEntity->SetLocalOrigin(Vector(7, 8, 9));
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_STALE_ABS_TRANSFORM));
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(1, 2, 3));

	C_BaseEntity::SetAbsQueriesValid(true);
	EXPECT_EQ(pEntity->GetAbsOrigin(), Vector(7, 8, 9));
	// Checked after the query, since it is the query that recomputes the placement and clears the
	// flag.
	EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_STALE_ABS_TRANSFORM));
}

TEST_F(BaseEntityHierarchyTest, UnlinkFromHierarchyLeavesNoLinks)
{
	C_BaseEntity *pParent = At(1, Vector(0, 0, 0));
	C_BaseEntity *pFirst = At(2, Vector(0, 0, 0));
	C_BaseEntity *pSecond = At(3, Vector(0, 0, 0));
	pFirst->HierarchySetParent(pParent);
	pSecond->HierarchySetParent(pParent);
	// Called on the parent, this has to free both children as well, including the sibling links
	// between them.
	pParent->UnlinkFromHierarchy();
	for (C_BaseEntity *pEntity : {pParent, pFirst, pSecond})
	{
		EXPECT_EQ(pEntity->GetMoveParent(), nullptr);
		EXPECT_EQ(pEntity->FirstMoveChild(), nullptr);
		EXPECT_EQ(pEntity->NextMovePeer(), nullptr);
		EXPECT_FALSE(pEntity->m_hPrevSibling.IsValid());
	}
	EXPECT_EQ(C_BaseEntity::PendingTransformList().Count(), 0);
}

TEST_F(BaseEntityHierarchyTest, ReleasedParentFreesItsChildren)
{
	C_BaseEntity *pParent = At(1, Vector(10, 0, 0));
	C_BaseEntity *pChild = At(2, Vector(5, 0, 0));
	pChild->HierarchySetParent(pParent);
	// The child keeps its local origin, not its place in the world: it stood at 10 + 5 = 15 and is
	// at 5 once the parent is gone.
	pParent->Release();
	EXPECT_EQ(pChild->GetMoveParent(), nullptr);
	EXPECT_EQ(pChild->GetAbsOrigin(), Vector(5, 0, 0));
}

TEST_F(BaseEntityHierarchyTest, AnimationChangeReachesChildrenAtAttachmentsOrFollowingBones)
{
	struct Case
	{
		int attachment;
		bool followsBones;
		bool invalidated;
	};
	for (const Case &c : {Case{0, false, false}, Case{1, false, true}, Case{0, true, true}})
	{
		C_BaseEntity *pParent = At(1, Vector(0, 0, 0));
		C_BaseEntity *pChild = At(2, Vector(0, 0, 0));
		pChild->HierarchySetParent(pParent);
		// Set directly, since only its being nonzero matters for how the change is passed on.
		pChild->m_iParentAttachment = static_cast<uint8_t>(c.attachment);
		if (c.followsBones)
			pChild->AddEffects(EF_FOLLOW_PARENT_BONES);
		pChild->GetAbsOrigin();
		// The query has brought the placement up to date; with the flag cleared as well, only the
		// call below can set it.
		pChild->RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
		pParent->InvalidatePhysicsRecursive(ANIMATION_CHANGED);
		EXPECT_EQ(pChild->IsEFlagSet(ENTFLAG_STALE_ABS_TRANSFORM), c.invalidated) << c.attachment << c.followsBones;
		ClientEntityList().Release();
	}
}

TEST_F(BaseEntityHierarchyTest, ParentLoopsAreRefused)
{
	C_BaseEntity *pA = At(1, Vector(0, 0, 0));
	C_BaseEntity *pB = At(2, Vector(0, 0, 0));
	pB->HierarchySetParent(pA);
	// B already hangs under A, so this would close a loop, and the next line would make A its own
	// parent. Both calls must leave the links as they were.
	pA->HierarchySetParent(pB);
	pA->HierarchySetParent(pA);
	EXPECT_EQ(pA->GetMoveParent(), nullptr);
	EXPECT_EQ(pB->GetMoveParent(), pA);
	// Moving A passes down through its children, which needs a chain that ends; B still follows
	// it.
	pA->SetLocalOrigin(Vector(1, 0, 0));
	EXPECT_EQ(pB->GetAbsOrigin(), Vector(1, 0, 0));
}
} // namespace
