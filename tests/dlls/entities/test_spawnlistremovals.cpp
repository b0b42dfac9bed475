// A spawn list run in the middle of a frame (a template creating its entities):
// what failed or was removed stays readable until the frame frees it.
#include "entitytestfixture.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/mapload/mapentities.h"

#include <vector>

namespace
{
// Refuses to spawn, as a global entity whose global is dead does.
class CRefusingSpawn : public CLogicalEntity
{
public:
	CLASS_ALIASES(CRefusingSpawn, CLogicalEntity);
	void Spawn() override
	{
		BaseClass::Spawn();
		UTIL_Remove(this);
	}
};
ENTITY_FACTORY(test_refusing_spawn, CRefusingSpawn);

// Removes the entity it is given when it activates and counts its own activations.
class CActivationCounter : public CLogicalEntity
{
public:
	CLASS_ALIASES(CActivationCounter, CLogicalEntity);
	void Activate() override
	{
		BaseClass::Activate();
		++m_nActivations;
		UTIL_Remove(m_hRemoveOnActivate.Get());
	}
	int m_nActivations = 0;
	EHANDLE m_hRemoveOnActivate;
};
ENTITY_FACTORY(test_activation_counter, CActivationCounter);

void SpawnAndActivate(std::vector<CBaseEntity *> entities)
{
	std::vector<HierarchicalSpawn_t> list;
	for (CBaseEntity *pEntity : entities)
		list.push_back(HierarchicalSpawn_t{pEntity, 0});
	MapEntity_SpawnHierarchicalList(static_cast<int>(list.size()), list.data(), true);
}

bool IsListed(const CBaseEntity *pEntity)
{
	for (CBaseEntity *pListed = gEntList.FirstEnt(); pListed; pListed = gEntList.NextEntity(pListed))
	{
		if (pListed == pEntity)
			return true;
	}
	return false;
}
} // namespace

TEST_F(EntityTest, AFailedSpawnLeavesTheFramesRemovedEntitiesUntilTheFrameFreesThem)
{
	CBaseEntity *pRemovedEarlier = Create("test_activation_counter", "earlier");
	EHANDLE hRemovedEarlier = pRemovedEarlier;
	UTIL_Remove(pRemovedEarlier);
	CBaseEntity *pRefusing = Create("test_refusing_spawn");
	EHANDLE hRefusing = pRefusing;

	SpawnAndActivate({pRefusing});

	EXPECT_EQ(hRemovedEarlier.Get(), pRemovedEarlier);
	EXPECT_TRUE(IsListed(pRemovedEarlier));
	EXPECT_TRUE(pRemovedEarlier->IsMarkedForDeletion());
	EXPECT_EQ(hRefusing.Get(), pRefusing);
	EXPECT_TRUE(pRefusing->IsMarkedForDeletion());

	gEntList.CleanupDeleteList();
	EXPECT_EQ(hRemovedEarlier.Get(), nullptr);
	EXPECT_EQ(hRefusing.Get(), nullptr);
}

TEST_F(EntityTest, AnEntryRemovedBeforeItsTurnIsNotActivated)
{
	auto *pFirst = static_cast<CActivationCounter *>(Create("test_activation_counter"));
	auto *pSecond = static_cast<CActivationCounter *>(Create("test_activation_counter"));
	CBaseEntity *pRefusing = Create("test_refusing_spawn");
	pFirst->m_hRemoveOnActivate = pSecond;

	SpawnAndActivate({pFirst, pRefusing, pSecond});

	EXPECT_EQ(pFirst->m_nActivations, 1);
	EXPECT_EQ(pSecond->m_nActivations, 0);
	EXPECT_TRUE(pSecond->IsMarkedForDeletion());
}
