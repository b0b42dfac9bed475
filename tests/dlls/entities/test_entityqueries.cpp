// Entities in a box or a sphere come from the partition's entity list, filtered
// by state flags and clamped to the caller's capacity.
#include "partitiontestfixture.h"

#include "dlls/entities/util/entityqueries.h"

TEST_F(PartitionTest, BoxAndSphereQueriesKeepFlaggedEntitiesUpToTheCapacity)
{
	CBaseEntity *pNear = Solid(Vector(0, 0, 0));
	CBaseEntity *pFlagged = Solid(Vector(20, 0, 0));
	pFlagged->AddFlag(FL_CONVEYOR_BELT);
	Solid(Vector(500, 0, 0));

	CBaseEntity *list[4] = {};
	CFlaggedEntitiesEnum all(list, 4, 0);
	EXPECT_EQ(UTIL_EntitiesInBox(Vector(-50, -50, -50), Vector(50, 50, 50), &all), 2);

	CFlaggedEntitiesEnum conveyors(list, 4, FL_CONVEYOR_BELT);
	EXPECT_EQ(UTIL_EntitiesInSphere(Vector(0, 0, 8), 100, &conveyors), 1);
	EXPECT_EQ(list[0], pFlagged);

	CFlaggedEntitiesEnum one(list, 1, 0);
	EXPECT_EQ(UTIL_EntitiesInBox(Vector(-50, -50, -50), Vector(50, 50, 50), &one), 1) << "clamped to the capacity";

	CEntitySphereQuery query(Vector(0, 0, 8), 100);
	int count = 0;
	bool sawNear = false;
	for (CBaseEntity *pEntity = query.GetCurrentEntity(); pEntity; query.NextEntity(), pEntity = query.GetCurrentEntity())
	{
		sawNear |= pEntity == pNear;
		++count;
	}
	EXPECT_EQ(count, 2);
	EXPECT_TRUE(sawNear);
}
