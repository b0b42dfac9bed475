// The client build of the collision property: received values go through the
// setters, and only real changes mark the box, the partition entry, the leaf
// system and the shadow dirty; partition moves wait for the next query while a
// network update runs.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "game_shared/collision/collisionproperty.h"
#include "game_shared/collision/dirtypartitionlist.h"
#include "interfaces/recvtable.h"
#include "support/partitioncollector.h"
#include "support/surroundingboxcases.h"

#include <cstring>

namespace
{
using baseentitytest::BaseEntityTest;

// Adds the global dirty partition list to the base entity fixture. The helpers deliver values
// through the receive table, bring an entity to a state with nothing pending, and query the
// partition.
class ClientCollisionTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_DirtyPartitionList.Init();
	}
	void TearDown() override
	{
		// The list is taken down before the base fixture, the reverse of the order in SetUp.
		g_DirtyPartitionList.LevelShutdownPostEntity();
		g_DirtyPartitionList.Shutdown();
		BaseEntityTest::TearDown();
	}

	// Hands one received value to the property's proxy, as the engine does.
	static void Receive(C_BaseEntity *pEntity, const char *pszProp, const RecvValue &value)
	{
		for (int i = 0; i < DT_CollisionProperty.m_nProps; ++i)
		{
			RecvPropDesc &prop = DT_CollisionProperty.m_pProps[i];
			if (std::strcmp(prop.m_pName, pszProp) != 0)
				continue;
			// The caller's value is const and names no property, so a copy is completed with the
			// matching one before the proxy sees it.
			RecvValue received = value;
			received.m_pProp = &prop;
			// Property offsets are counted from the collision property, not from the entity, so
			// the data address is built from CollisionProp().
			auto *pObject = reinterpret_cast<char *>(pEntity->CollisionProp());
			prop.m_ValueProxy(&received, pObject, pObject + prop.m_nOffset);
			return;
		}
		// FAIL returns from this void helper only. The calling test is marked as failed but
		// carries on.
		FAIL() << "no property " << pszProp;
	}
	static RecvValue VectorValue(const Vector &v)
	{
		RecvValue value;
		value.m_vecVector[0] = v.x;
		value.m_vecVector[1] = v.y;
		value.m_vecVector[2] = v.z;
		return value;
	}

	// Everything the collision property marks when something changed, cleared.
	static void Settle(C_BaseEntity *pEntity)
	{
		// Asking for the bounds recomputes a stale surrounding box, and the call after it works
		// off the queued partition entries. The visibility flag and the two managers' records are
		// then cleared by hand, so that whatever is marked afterwards comes from the next step of
		// the test.
		Vector mins, maxs;
		pEntity->CollisionProp()->GetWorldSurroundingBounds(&mins, &maxs);
		g_DirtyPartitionList.BeforePartitionQuery();
		pEntity->RemoveEFlags(ENTFLAG_STALE_VISIBILITY_INFO);
		ClientLeafSystem().Reset();
		ClientShadowMgr().Reset();
	}

	// This is more than a look: the query first lets the dirty list move its waiting entries,
	// unless a network update holds them back.
	static bool Found(C_BaseEntity *pEntity, const Vector &mins, const Vector &maxs)
	{
		CCollect collect;
		g_pSpatialPartition->EnumerateElementsInBox(PARTLIST_CLIENT_ENTITIES, mins, maxs, false, &collect);
		return collect.Has(pEntity);
	}
};
} // namespace

TEST_F(ClientCollisionTest, ReceivedValuesChangeOnlyWhenDifferent)
{
	struct Case
	{
		const char *m_pszProp;
		RecvValue m_Value;
	};
	RecvValue solid, flags, kind, bloat;
	solid.m_nInt = SOLIDTYPE_BOX;
	flags.m_nInt = SOLIDFLAG_USE_TRIGGER_BOUNDS;
	kind.m_nInt = SURROUND_ROTATION_EXPANDED;
	bloat.m_flFloat = 4.0f;
	// The cases share one entity and each sets a different property, so every value must differ
	// from what a new entity holds. Otherwise the first delivery would count as no change.
	const Case cases[] = {
		{"m_vecMins", VectorValue(Vector(-8, -8, 0))},
		{"m_vecMaxs", VectorValue(Vector(8, 8, 16))},
		{"solid", solid},
		{"solidflags", flags},
		{"m_nSurroundType", kind},
		{"m_flTriggerBloat", bloat},
		{"m_vecSpecifiedSurroundingMins", VectorValue(Vector(-1, -2, -3))},
		{"m_vecSpecifiedSurroundingMaxs", VectorValue(Vector(1, 2, 3))},
	};
	C_BaseEntity *pEntity = Networked(5);
	for (const Case &c : cases)
	{
		Settle(pEntity);
		// The count is read after settling, so one real change must show as exactly one more
		// entry.
		const int queued = g_DirtyPartitionList.Count();
		Receive(pEntity, c.m_pszProp, c.m_Value);
		EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_STALE_SURROUNDING_BOX)) << c.m_pszProp;
		EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_STALE_PARTITION_ENTRY)) << c.m_pszProp;
		EXPECT_EQ(g_DirtyPartitionList.Count(), queued + 1) << c.m_pszProp;
		EXPECT_EQ(ClientShadowMgr().DirtyMarkCount(), 1) << c.m_pszProp;

		// The same value arrives a second time on a settled entity. The setter has to compare
		// before marking, so no flag, queue entry or shadow mark may appear.
		Settle(pEntity);
		Receive(pEntity, c.m_pszProp, c.m_Value);
		EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_STALE_SURROUNDING_BOX | ENTFLAG_STALE_PARTITION_ENTRY |
										 ENTFLAG_STALE_VISIBILITY_INFO))
			<< c.m_pszProp << " received twice";
		EXPECT_EQ(g_DirtyPartitionList.Count(), queued) << c.m_pszProp << " received twice";
		EXPECT_EQ(ClientShadowMgr().DirtyListCount(), 0) << c.m_pszProp << " received twice";
		EXPECT_EQ(ClientShadowMgr().DirtyMarkCount(), 0) << c.m_pszProp << " received twice";
	}
	// The marks alone would not show that the values were stored, so they are read back once after
	// all deliveries.
	const CCollisionProperty *pCollision = pEntity->CollisionProp();
	EXPECT_EQ(pCollision->OBBMins(), Vector(-8, -8, 0));
	EXPECT_EQ(pCollision->OBBMaxs(), Vector(8, 8, 16));
	EXPECT_EQ(pCollision->GetSolid(), SOLIDTYPE_BOX);
	EXPECT_EQ(pCollision->GetSolidFlags(), SOLIDFLAG_USE_TRIGGER_BOUNDS);
	EXPECT_EQ(pCollision->GetSurroundingBoundsType(), SURROUND_ROTATION_EXPANDED);
	EXPECT_EQ(pCollision->m_flTriggerBloat, 4.0f);
	EXPECT_EQ(pCollision->m_vecSpecifiedSurroundingMaxs, Vector(1, 2, 3));
}

TEST_F(ClientCollisionTest, OnlySolidsAndTriggersMoveInThePartition)
{
	struct Case
	{
		const char *m_pszWhat;
		SolidType_t m_nSolid;
		int m_nSolidFlags;
		bool m_bMoves;
	};
	const Case cases[] = {
		{"solid box", SOLIDTYPE_BOX, 0, true},
		{"trigger of solid type none", SOLIDTYPE_NONE, SOLIDFLAG_TRIGGER, true},
		{"solid type none", SOLIDTYPE_NONE, 0, false},
		{"box flagged not solid", SOLIDTYPE_BOX, SOLIDFLAG_NOT_SOLID, false},
	};
	int index = 10;
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Networked(index++);
		// With this flag set, an entity could be kept in the partition without being solid.
		// Clearing it leaves the solid type and flags to decide.
		pEntity->RemoveEFlags(ENTFLAG_PARTITION_WHEN_NOT_SOLID);
		pEntity->CollisionProp()->SetSolid(c.m_nSolid);
		pEntity->CollisionProp()->SetSolidFlags(c.m_nSolidFlags);
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-8, -8, 0), Vector(8, 8, 16));
		pEntity->UpdatePartitionListEntry();
		pEntity->SetAbsOrigin(Vector(500, 0, 0));
		// At the new origin the bounds span x 492 to 508, so the queried 495 to 505 lies inside
		// them. Bounds around the world origin end at x 8 and would be missed, so a hit proves
		// that the entry moved.
		EXPECT_EQ(Found(pEntity, Vector(495, -1, 1), Vector(505, 1, 2)), c.m_bMoves) << c.m_pszWhat;
		// The flag is clear in both outcomes: a moving entity had its entry updated by the query,
		// and one that does not move must not stay marked.
		EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_STALE_PARTITION_ENTRY)) << c.m_pszWhat;
	}
}

TEST_F(ClientCollisionTest, SpecifiedAndExpandedBoxesFollowTheOrigin)
{
	int index = 20;
	for (const testsupport::SurroundingBoxCase &c : testsupport::kBoxesThatFollowTheOrigin)
	{
		C_BaseEntity *pEntity = Networked(index++);
		CCollisionProperty *pCollision = pEntity->CollisionProp();
		pCollision->SetSolid(SOLIDTYPE_ORIENTED_BOX);
		pCollision->SetCollisionBounds(Vector(-10, -4, 0), Vector(20, 4, 8));
		pEntity->SetAbsOrigin(Vector(-50, 0, 0));
		// A quarter turn would carry the long x range of -10 to 20 onto y if the box were worked
		// out from the rotated bounds. The expected box is just the origin plus the case's own
		// offsets, so the angles must have no effect.
		pEntity->SetAbsAngles(QAngle(0, 90, 0));
		pCollision->SetSurroundingBoundsType(c.m_nKind, &c.m_vecMins, &c.m_vecMaxs);
		Vector mins, maxs;
		pCollision->GetWorldSurroundingBounds(&mins, &maxs);
		EXPECT_EQ(mins, Vector(-50, 0, 0) + c.m_vecMins) << c.m_pszWhat;
		EXPECT_EQ(maxs, Vector(-50, 0, 0) + c.m_vecMaxs) << c.m_pszWhat;

		pEntity->SetAbsOrigin(Vector(100, 50, 10));
		pEntity->SetAbsAngles(QAngle(0, 30, 0));
		// This is checked before the bounds are asked for again, because that call would refresh a
		// stale box and hide the mark. Such boxes are relative to the origin, so moving and
		// turning leave them valid.
		EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_STALE_SURROUNDING_BOX)) << c.m_pszWhat;
		pCollision->GetWorldSurroundingBounds(&mins, &maxs);
		EXPECT_EQ(mins, Vector(100, 50, 10) + c.m_vecMins) << c.m_pszWhat;
		EXPECT_EQ(maxs, Vector(100, 50, 10) + c.m_vecMaxs) << c.m_pszWhat;
	}
}

TEST_F(ClientCollisionTest, DirtyEntriesAreQueuedOnceAndWaitForTheNetworkUpdate)
{
	C_BaseEntity *pEntity = Networked(7);
	pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
	pEntity->CollisionProp()->SetCollisionBounds(Vector(-8, -8, 0), Vector(8, 8, 16));
	pEntity->UpdatePartitionListEntry();
	Settle(pEntity);
	const int queued = g_DirtyPartitionList.Count();

	// Invalid absolute queries stand for a network update in progress, when positions are not yet
	// final and partition moves have to wait.
	C_BaseEntity::SetAbsQueriesValid(false);
	// Marking twice must queue one entry, since the first mark already put the entity on the list.
	pEntity->CollisionProp()->MarkPartitionHandleDirty();
	pEntity->CollisionProp()->MarkPartitionHandleDirty();
	EXPECT_EQ(g_DirtyPartitionList.Count(), queued + 1);
	// The move marks the partition entry again, but it is already waiting, so the count below does
	// not grow.
	pEntity->SetLocalOrigin(Vector(-300, 0, 0));
	// The new bounds span x -308 to -292 and would cover this query, but the entry still lies at
	// its old place. The unchanged count shows that the query left the queue alone.
	EXPECT_FALSE(Found(pEntity, Vector(-301, -1, 1), Vector(-299, 1, 2)));
	EXPECT_EQ(g_DirtyPartitionList.Count(), queued + 1);

	// Once absolute queries are valid, the next partition query first empties the queue, so the
	// same box now finds the entity.
	C_BaseEntity::SetAbsQueriesValid(true);
	EXPECT_TRUE(Found(pEntity, Vector(-301, -1, 1), Vector(-299, 1, 2)));
	EXPECT_EQ(g_DirtyPartitionList.Count(), 0);
}

TEST_F(ClientCollisionTest, AnEntityReleasedAfterQueuingIsSkipped)
{
	C_BaseEntity *pEntity = Networked(8);
	pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
	pEntity->CollisionProp()->SetCollisionBounds(Vector(-8, -8, 0), Vector(8, 8, 16));
	pEntity->SetAbsOrigin(Vector(40, 0, 0));
	// The entity must really be waiting here, or the release below would not exercise a queued
	// entry whose owner is gone.
	EXPECT_GT(g_DirtyPartitionList.Count(), 0);
	pEntity->Release();
	// The box covers both the world origin and the entity's last place at x 40. The query has to
	// drop the released entity's entry without touching the entity, leaving the queue empty.
	CCollect collect;
	g_pSpatialPartition->EnumerateElementsInBox(PARTLIST_CLIENT_ENTITIES, Vector(-100, -100, -100),
												Vector(100, 100, 100), false, &collect);
	EXPECT_TRUE(collect.m_Found.empty());
	EXPECT_EQ(g_DirtyPartitionList.Count(), 0);
}
