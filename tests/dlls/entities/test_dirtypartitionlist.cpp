// Partition updates are queued once per entity and worked off just before the
// partition's next query; each entity lands in the lists its solidity asks for.
#include "partitiontestfixture.h"

TEST_F(PartitionTest, ThreeMovesBetweenQueriesRelinkOnceWithTheFinalBox)
{
	CBaseEntity *pEntity = Solid(Vector(0, 0, 0));
	// Creating the entity has already queued it, so the three moves must leave this count
	// unchanged.
	const int queued = g_DirtyPartitionList.Count();
	pEntity->SetAbsOrigin(Vector(100, 0, 0));
	pEntity->SetAbsOrigin(Vector(200, 0, 0));
	pEntity->SetAbsOrigin(Vector(300, 0, 0));
	EXPECT_EQ(g_DirtyPartitionList.Count(), queued) << "queued once";
	EXPECT_TRUE(pEntity->IsEFlagSet(ENTFLAG_STALE_PARTITION_ENTRY));

	// The query itself works off the queue before it searches, which is why the count and the flag
	// are checked again only after it.
	EXPECT_TRUE(Found(pEntity, PARTLIST_SOLID, Vector(290, -1, 1), Vector(310, 1, 2)));
	EXPECT_EQ(g_DirtyPartitionList.Count(), 0);
	EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_STALE_PARTITION_ENTRY));
	// The place where the entity was created must be empty: the old entry is moved, not added to.
	EXPECT_FALSE(Found(pEntity, PARTLIST_SOLID, Vector(-10, -10, 0), Vector(10, 10, 16)));
	// Grown by exactly one unit: the box reaches x = 308 + 1.
	EXPECT_TRUE(Found(pEntity, PARTLIST_SOLID, Vector(309, 0, 1), Vector(309.5f, 0, 2)));
	// Starts half a unit past the grown box's edge at 309, so the entity must be missed. Together
	// with the check above, this bounds the growth from both sides.
	EXPECT_FALSE(Found(pEntity, PARTLIST_SOLID, Vector(309.5f, 0, 1), Vector(310, 0, 2)));
}

TEST_F(PartitionTest, AnEntityDeletedAfterQueuingIsDropped)
{
	CBaseEntity *pEntity = Solid(Vector(0, 0, 0));
	pEntity->SetAbsOrigin(Vector(50, 0, 0));
	// The entity is still queued from the move, so working off the queue must not touch the
	// deleted one.
	UTIL_RemoveImmediate(pEntity);
	CCollect collect;
	// The box covers the entity's last position at (50, 0, 0), so an empty result means that it
	// was dropped and not merely out of range.
	g_pSpatialPartition->EnumerateElementsInBox(PARTLIST_ENTITIES, Vector(-100, -100, -100), Vector(100, 100, 100),
												false, &collect);
	EXPECT_TRUE(collect.m_Found.empty());
	EXPECT_EQ(g_DirtyPartitionList.Count(), 0);
}

// The solid list goes by more than the solid type: a trigger of type none without the not-solid
// flag is still in it, while the same type without the trigger flag is in no list.
TEST_F(PartitionTest, ListsFollowSolidityAndTriggerFlags)
{
	struct Case
	{
		const char *m_pszWhat;
		SolidType_t m_nSolid;
		int m_nSolidFlags;
		bool m_bWhenNotSolid;
		bool m_bEntities;
		bool m_bSolid;
		bool m_bTrigger;
	};
	const Case cases[] = {
		{"solid box", SOLIDTYPE_BOX, 0, false, true, true, false},
		{"not solid", SOLIDTYPE_NONE, 0, false, false, false, false},
		{"not solid, partitioned anyway", SOLIDTYPE_NONE, 0, true, true, false, false},
		{"trigger flagged not solid", SOLIDTYPE_BOX, SOLIDFLAG_TRIGGER | SOLIDFLAG_NOT_SOLID, false, true, false, true},
		{"solid trigger", SOLIDTYPE_BOX, SOLIDFLAG_TRIGGER, false, true, true, true},
		{"trigger of solid type none", SOLIDTYPE_NONE, SOLIDFLAG_TRIGGER, false, true, true, true},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = Solid(Vector(0, 0, 0));
		// Entities start out partitioned even when not solid.
		if (!c.m_bWhenNotSolid)
			pEntity->RemoveEFlags(ENTFLAG_PARTITION_WHEN_NOT_SOLID);
		pEntity->SetSolid(c.m_nSolid);
		// Sets the whole flag word, so only the flags of the case are in force.
		pEntity->CollisionProp()->SetSolidFlags(c.m_nSolidFlags);
		// Lies well inside the entity's box at the origin, so a miss can only come from list
		// membership.
		const Vector mins(-1, -1, 1), maxs(1, 1, 2);
		if (!c.m_bEntities)
		{
			// Kept out of every list and never placed: found nowhere.
			EXPECT_FALSE(Found(pEntity, PARTLIST_ENTITIES | PARTLIST_SOLID | PARTLIST_TRIGGER, Vector(-1e4f, -1e4f, -1e4f),
							   Vector(1e4f, 1e4f, 1e4f)))
				<< c.m_pszWhat;
		}
		else
		{
			EXPECT_TRUE(Found(pEntity, PARTLIST_ENTITIES, mins, maxs)) << c.m_pszWhat;
		}
		EXPECT_EQ(Found(pEntity, PARTLIST_SOLID, mins, maxs), c.m_bSolid) << c.m_pszWhat;
		EXPECT_EQ(Found(pEntity, PARTLIST_TRIGGER, mins, maxs), c.m_bTrigger) << c.m_pszWhat;
		UTIL_RemoveImmediate(pEntity);
	}
}

// Each case is linked in one state and then changed, which checks that an existing entry leaves
// its old lists as well as joining new ones. The flag that partitions non-solid entities stays on,
// so even the case that starts as type none is linked.
TEST_F(PartitionTest, SolidityChangedAfterTheFirstLinkMovesTheEntitysLists)
{
	struct Case
	{
		const char *m_pszWhat;
		SolidType_t m_nFirstSolid;
		int m_nFirstFlags;
		SolidType_t m_nLaterSolid;
		int m_nLaterFlags;
		bool m_bSolid;
		bool m_bTrigger;
	};
	const Case cases[] = {
		{"made solid", SOLIDTYPE_NONE, 0, SOLIDTYPE_BOX, 0, true, false},
		{"made a trigger", SOLIDTYPE_BOX, SOLIDFLAG_NOT_SOLID, SOLIDTYPE_BOX, SOLIDFLAG_NOT_SOLID | SOLIDFLAG_TRIGGER,
		 false, true},
		{"made not solid", SOLIDTYPE_BOX, 0, SOLIDTYPE_BOX, SOLIDFLAG_NOT_SOLID, false, false},
		{"made no box", SOLIDTYPE_BOX, 0, SOLIDTYPE_NONE, 0, false, false},
	};
	const Vector mins(-1, -1, 1), maxs(1, 1, 2);
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = Solid(Vector(0, 0, 0));
		pEntity->SetSolid(c.m_nFirstSolid);
		pEntity->CollisionProp()->SetSolidFlags(c.m_nFirstFlags);
		// This query is a needed step: it works off the queue and makes the first link. Without it
		// the two states would merge into one update.
		ASSERT_TRUE(Found(pEntity, PARTLIST_ENTITIES, mins, maxs)) << c.m_pszWhat << ": linked first";

		pEntity->SetSolid(c.m_nLaterSolid);
		pEntity->CollisionProp()->SetSolidFlags(c.m_nLaterFlags);
		// Nothing has moved since the first link, so the change of solidity alone must have queued
		// the entity again.
		EXPECT_EQ(Found(pEntity, PARTLIST_SOLID, mins, maxs), c.m_bSolid) << c.m_pszWhat;
		EXPECT_EQ(Found(pEntity, PARTLIST_TRIGGER, mins, maxs), c.m_bTrigger) << c.m_pszWhat;
		UTIL_RemoveImmediate(pEntity);
	}
}
