// Per-entity data objects: records made on demand behind one bit per kind,
// freed with the entity; position watchers hear moves of what they watch.
#include "levelentitytest.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/dataobjects/dataobjectaccesssystem.h"
#include "dlls/entities/dataobjects/modelwidthscale.h"
#include "dlls/entities/dataobjects/physicspushlist.h"
#include "dlls/entities/dataobjects/positionwatcher.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <vector>

namespace
{
// Keeps the entities it was told about in the order of the calls, so a test can check who moved
// and how often. Attaching works only for entities that implement IPositionWatcher, as this one
// does.
class CMoveWatcher : public CPointEntity, public IPositionWatcher
{
public:
	CLASS_ALIASES(CMoveWatcher, CPointEntity);
	void OnWatchedEntityMoved(CBaseEntity *pEntity) override { m_Heard.push_back(pEntity); }
	std::vector<CBaseEntity *> m_Heard;
};
ENTITY_FACTORY(test_move_watcher, CMoveWatcher);
// A point entity that is not a watcher, used both as a plain holder of records and as one that
// must be refused as a watcher.
ENTITY_FACTORY(test_plain_point, CPointEntity);

// Runs the game systems around each test: the base fixture is set up first, then the systems, and
// they are taken down in the opposite order.
class DataObjectTest : public LevelEntityTest
{
protected:
	void SetUp() override
	{
		LevelEntityTest::SetUp();
		ASSERT_TRUE(GameSystems_InitAll());
	}
	void TearDown() override
	{
		// The base teardown comes before the shutdown, so that entities can still give back their
		// records while the systems are running.
		LevelEntityTest::TearDown();
		GameSystems_ShutdownAll();
	}

	static size_t WatcherCount(const CBaseEntity *pEntity)
	{
		const auto *pList = static_cast<const CPositionWatcherList *>(pEntity->GetDataObject(POSITIONWATCHER));
		// An entity that has no watcher record counts as having no watchers; asking does not make
		// one.
		return pList ? pList->m_Watchers.size() : 0;
	}
};
} // namespace

TEST_F(DataObjectTest, RecordsAreMadeOnceZeroFilledAndFreedByKind)
{
	CBaseEntity *pEntity = Create("test_plain_point");
	// Getting a record never makes it: the answer is null until MakeDataObject has been called for
	// that kind.
	EXPECT_EQ(pEntity->GetDataObject(MODELWIDTHSCALE), nullptr);

	auto *pScale = static_cast<ModelWidthScale *>(pEntity->MakeDataObject(MODELWIDTHSCALE));
	ASSERT_NE(pScale, nullptr);
	EXPECT_EQ(pScale->m_flScaleGoal, 0.0f);
	pScale->m_flScaleGoal = 2.0f;
	// Making a kind that exists already returns the same record and not a second one.
	EXPECT_EQ(pEntity->MakeDataObject(MODELWIDTHSCALE), pScale);
	EXPECT_EQ(pEntity->GetDataObject(MODELWIDTHSCALE), pScale);

	auto *pPush = static_cast<physicspushlist_t *>(pEntity->MakeDataObject(PHYSICSPUSHLIST));
	ASSERT_NE(pPush, nullptr);
	EXPECT_EQ(pPush->movedCount, 0);
	EXPECT_FALSE(pPush->movedEnts[31].IsValid());

	pEntity->FreeDataObject(STEPSIMULATION);
	EXPECT_EQ(pEntity->GetDataObject(MODELWIDTHSCALE), pScale) << "freeing a kind never made touches nothing";
	pEntity->FreeDataObject(MODELWIDTHSCALE);
	// Both sides are checked: the bit on the entity and the instantiator's own table. A record
	// left in the table without its bit could no longer be reached through the entity.
	EXPECT_FALSE(pEntity->HasDataObjectKind(MODELWIDTHSCALE));
	EXPECT_EQ(DataObjectAccessSystem().Instantiator(MODELWIDTHSCALE)->FindRecord(pEntity), nullptr);
	EXPECT_EQ(pEntity->GetDataObject(PHYSICSPUSHLIST), pPush);
}

TEST_F(DataObjectTest, ARecordFreedAndMadeAgainIsZeroFilledForWhicheverEntityTakesIt)
{
	CBaseEntity *pFirst = Create("test_plain_point");
	CBaseEntity *pSecond = Create("test_plain_point");
	// Two entities take turns making and freeing the same kind, and each writes 3 and 4 before it
	// frees. If storage is handed out again without being cleared, the next one to make a record
	// sees those values instead of zeros.
	for (int round = 0; round < 3; ++round)
	{
		for (CBaseEntity *pEntity : {pFirst, pSecond})
		{
			auto *pScale = static_cast<ModelWidthScale *>(pEntity->MakeDataObject(MODELWIDTHSCALE));
			ASSERT_NE(pScale, nullptr);
			EXPECT_EQ(pScale->m_flScaleStart, 0.0f) << round;
			EXPECT_EQ(pScale->m_flScaleGoal, 0.0f) << round;
			pScale->m_flScaleStart = 3.0f;
			pScale->m_flScaleGoal = 4.0f;
			pEntity->FreeDataObject(MODELWIDTHSCALE);
			EXPECT_EQ(pEntity->GetDataObject(MODELWIDTHSCALE), nullptr);
		}
	}
	// Now both records exist at the same time: they must be separate, and making the second must
	// not disturb the 5 in the first.
	auto *pKept = static_cast<ModelWidthScale *>(pFirst->MakeDataObject(MODELWIDTHSCALE));
	pKept->m_flScaleGoal = 5.0f;
	auto *pOther = static_cast<ModelWidthScale *>(pSecond->MakeDataObject(MODELWIDTHSCALE));
	EXPECT_NE(pOther, pKept);
	EXPECT_EQ(pOther->m_flScaleGoal, 0.0f);
	EXPECT_EQ(static_cast<ModelWidthScale *>(pFirst->GetDataObject(MODELWIDTHSCALE))->m_flScaleGoal, 5.0f);
}

TEST_F(DataObjectTest, KindsWithoutAnInstantiatorGiveNothing)
{
	CBaseEntity *pEntity = Create("test_plain_point");
	// One kind below the range, the first one past those in use, the size limit itself, and one
	// past the limit by TOUCHLINK. The last would be taken for TOUCHLINK if kinds were wrapped
	// round to the limit instead of being refused.
	for (int kind : {-1, int(NUM_DATAOBJECT_KINDS), int(MAX_DATAOBJECT_KINDS), MAX_DATAOBJECT_KINDS + TOUCHLINK})
	{
		EXPECT_EQ(pEntity->MakeDataObject(kind), nullptr) << kind;
		EXPECT_EQ(pEntity->GetDataObject(kind), nullptr) << kind;
	}
	EXPECT_EQ(pEntity->m_DataObjectKindBits, 0u);
	// The bit is set by hand for a kind that has no instantiator. Getting it still gives null, and
	// freeing it clears the bit again.
	pEntity->SetDataObjectKindBit(NUM_DATAOBJECT_KINDS);
	EXPECT_EQ(pEntity->GetDataObject(NUM_DATAOBJECT_KINDS), nullptr);
	pEntity->FreeDataObject(NUM_DATAOBJECT_KINDS);
	EXPECT_EQ(pEntity->m_DataObjectKindBits, 0u);
}

TEST_F(DataObjectTest, AnEntityTakesItsRecordsWithIt)
{
	CBaseEntity *pEntity = Create("test_plain_point");
	CBaseEntity *pOther = Create("test_plain_point");
	// The touch and the ground entity make the link records through the normal calls. The loop
	// below starts only at STEPSIMULATION, so the full mask after it shows that the kinds before
	// that were made here.
	pEntity->PhysicsMutualTouch(pOther, traceresult_t{});
	pOther->SetGroundEntity(pEntity);
	for (int kind = STEPSIMULATION; kind < NUM_DATAOBJECT_KINDS; ++kind)
		ASSERT_NE(pEntity->MakeDataObject(kind), nullptr) << kind;
	EXPECT_EQ(pEntity->m_DataObjectKindBits, (1u << NUM_DATAOBJECT_KINDS) - 1);
	// After the cleanup this pointer serves only as a key for the lookup and must not be followed.
	const CBaseEntity *pGone = pEntity;
	UTIL_Remove(pEntity);
	// UTIL_Remove only queues the entity; it is deleted, and its records freed, in this call.
	gEntList.CleanupDeleteList();
	for (int kind = 0; kind < NUM_DATAOBJECT_KINDS; ++kind)
		EXPECT_EQ(DataObjectAccessSystem().Instantiator(kind)->FindRecord(pGone), nullptr) << kind;

	// Link heads made by hand, never filled in, are empty lists.
	CBaseEntity *pBare = Create("test_plain_point");
	for (int kind = 0; kind < NUM_DATAOBJECT_KINDS; ++kind)
		ASSERT_NE(pBare->MakeDataObject(kind), nullptr) << kind;
	// The recheck, and the removal after it, must take the zero-filled heads as they are and not
	// follow their empty links.
	pBare->PhysicsRecheckUntouch();
	UTIL_Remove(pBare);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(DataObjectAccessSystem().Instantiator(TOUCHLINK)->FindRecord(pBare), nullptr);
}

TEST_F(DataObjectTest, WatchersHearMovesOnceEachAndLeaveWhenRemoved)
{
	CBaseEntity *pRock = Create("test_plain_point");
	auto *pFirst = static_cast<CMoveWatcher *>(Create("test_move_watcher"));
	auto *pSecond = static_cast<CMoveWatcher *>(Create("test_move_watcher"));
	// The first watcher is attached twice and the plain point is no watcher, so four calls leave
	// two entries.
	CBaseEntity::AttachPositionWatcher(pFirst, pRock);
	CBaseEntity::AttachPositionWatcher(pFirst, pRock);
	CBaseEntity::AttachPositionWatcher(pSecond, pRock);
	CBaseEntity::AttachPositionWatcher(Create("test_plain_point"), pRock);
	EXPECT_EQ(WatcherCount(pRock), 2u) << "one entry per watcher; entities that cannot watch are refused";

	pRock->SetLocalOrigin(Vector(10, 0, 0));
	// Asking for the absolute origin makes sure the move has been worked out before the lists are
	// read. Each watcher has heard of it exactly once, the doubly attached one too.
	pRock->GetAbsOrigin();
	EXPECT_EQ(pFirst->m_Heard, std::vector<CBaseEntity *>{pRock});
	EXPECT_EQ(pSecond->m_Heard, std::vector<CBaseEntity *>{pRock});

	// A removed watcher and a detached one leave differently: the entry of pSecond stays behind
	// with a dead handle, while DetachPositionWatcher takes pFirst off at once, so one entry is
	// left.
	UTIL_Remove(pSecond);
	gEntList.CleanupDeleteList();
	CBaseEntity::DetachPositionWatcher(pFirst, pRock);
	EXPECT_EQ(WatcherCount(pRock), 1u) << "a removed watcher stays until the next move";
	pRock->SetLocalOrigin(Vector(20, 0, 0));
	pRock->GetAbsOrigin();
	// The second move finds that the remaining entry leads to nothing and drops it. pFirst was
	// detached before, so it still has only the first move.
	EXPECT_EQ(WatcherCount(pRock), 0u);
	EXPECT_EQ(pFirst->m_Heard.size(), 1u);
}
