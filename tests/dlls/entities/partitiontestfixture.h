// PartitionTest: the entity framework over the host's spatial partition, with
// the dirty-partition list attached, and an enumerator that keeps what it finds.
#pragma once

#include "entitytestfixture.h"
#include "support/partitioncollector.h"

#include "game_shared/collision/dirtypartitionlist.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"

class PartitionTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		g_pSpatialPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pSpatialPartition, nullptr);
		g_DirtyPartitionList.Init();
	}
	void TearDown() override
	{
		gEntList.Clear();
		g_DirtyPartitionList.LevelShutdownPostEntity();
		g_DirtyPartitionList.Shutdown();
		g_pSpatialPartition = nullptr;
		EntityTest::TearDown();
	}

	CBaseEntity *Solid(const Vector &origin)
	{
		CBaseEntity *pEntity = Create("entity_blocker");
		pEntity->SetSolid(SOLIDTYPE_BOX);
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-8, -8, 0), Vector(8, 8, 16));
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}

	// Which lists of the mask find the entity in the box.
	bool Found(CBaseEntity *pEntity, int lists, const Vector &mins, const Vector &maxs)
	{
		CCollect collect;
		g_pSpatialPartition->EnumerateElementsInBox(lists, mins, maxs, false, &collect);
		return collect.Has(pEntity);
	}
};
