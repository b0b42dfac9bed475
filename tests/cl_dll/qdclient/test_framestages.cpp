// The client's frame stages: each is stored; the network update holds the
// client's partition lists and world transforms still and takes the packet's
// time stamp; render start delivers the data-changed events under the
// model-cache lock; render end tells the PVS notifiers the view did not see
// that they left; the level's end releases every client entity.
#include "support/snapshottables.h"

#include "cl_dll/animation/clientsideanimation.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/interpolation/interpolationcontext.h"
#include "cl_dll/clientframework/qdclient.h"
#include "engine/services/enginecache.h"
#include "engine/services/engineclient.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/ipvsnotify.h"

#include <gtest/gtest.h>

namespace
{
// The client's frame driven against the host's partition, cache and client
// service; the services the client held before are put back afterwards.
class FrameStagesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pSpatialPartition = &m_Partition;
		g_pEngineCache = &EngineCache();
		g_pEngineClient = &EngineClient();
	}
	void TearDown() override
	{
		g_pSpatialPartition = m_pOldPartition;
		g_pEngineCache = m_pOldCache;
		g_pEngineClient = m_pOldClient;
		g_flLastPacketTimestamp = 0.0f;
	}

	CQDClient m_Client;
	CSpatialPartition m_Partition;
	ISpatialPartition *m_pOldPartition = g_pSpatialPartition;
	IQEngineCache *m_pOldCache = g_pEngineCache;
	IQEngineClient *m_pOldClient = g_pEngineClient;
};

TEST_F(FrameStagesTest, StagesOutsideTheFrameAreOnlyStored)
{
	for (int stage : {7, -1})
	{
		m_Client.FrameStageNotify(static_cast<ClientFramePhase_t>(stage));
		EXPECT_EQ(m_Client.CurrentFrameStage(), stage);
		EXPECT_EQ(m_Partition.GetSuppressedLists(), 0);
	}
}

TEST_F(FrameStagesTest, TheNetworkUpdateHoldsTheClientListsAndTakesThePacketTime)
{
	EngineClient().SetClocks(2.0f, 1.5f);
	m_Client.FrameStageNotify(FRAME_START);
	EXPECT_EQ(m_Partition.GetSuppressedLists(), 0);
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_START);
	EXPECT_EQ(m_Partition.GetSuppressedLists(), 0xAC);
	EXPECT_EQ(g_flLastPacketTimestamp, 1.5f);
	EXPECT_FALSE(C_BaseEntity::IsAbsQueriesValid());
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_POSTDATAUPDATE_START);
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_POSTDATAUPDATE_END);
	EXPECT_EQ(m_Partition.GetSuppressedLists(), 0xAC);
	EXPECT_FALSE(C_BaseEntity::IsAbsQueriesValid());
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_END);
	EXPECT_EQ(m_Partition.GetSuppressedLists(), 0);
	EXPECT_TRUE(C_BaseEntity::IsAbsQueriesValid());
	EXPECT_EQ(m_Client.CurrentFrameStage(), FRAME_NET_UPDATE_END);
}

// Records the model-cache lock it finds when told of its update.
class CLockWatcher final : public snapshottables::CClientEntityStub
{
public:
	void OnDataChanged(DataUpdateType_t type) override
	{
		m_nLockDepth = EngineCache().LockDepth();
		m_nType = type;
	}
	void *GetDataTableBasePtr() override { return this; }

	int m_iEvent = NO_DATA_CHANGED_EVENT;
	int m_nLockDepth = -1;
	int m_nType = -1;
};

TEST_F(FrameStagesTest, RenderStartDeliversTheEventsUnderTheCacheLock)
{
	CLockWatcher entity;
	AddDataChangeEvent(&entity, DATA_UPDATE_CREATED, &entity.m_iEvent);
	const int nDepth = EngineCache().LockDepth();
	m_Client.FrameStageNotify(FRAME_RENDER_START);
	EXPECT_EQ(entity.m_nType, DATA_UPDATE_CREATED);
	EXPECT_EQ(entity.m_nLockDepth, nDepth + 1);
	EXPECT_EQ(EngineCache().LockDepth(), nDepth);
	EXPECT_EQ(m_Partition.GetSuppressedLists(), 0);
	EXPECT_EQ(entity.m_iEvent, NO_DATA_CHANGED_EVENT);
}

// Records the partition lists held and the cache lock when it animates.
class CAnimationWatcher final : public CClientSideAnimated
{
public:
	explicit CAnimationWatcher(const CSpatialPartition &partition) : m_Partition(partition) {}
	~CAnimationWatcher() = default;
	void UpdateClientSideAnimation() override
	{
		m_nSuppressedLists = m_Partition.GetSuppressedLists();
		m_nLockDepth = EngineCache().LockDepth();
	}

	const CSpatialPartition &m_Partition;
	int m_nSuppressedLists = -1;
	int m_nLockDepth = -1;
};

TEST_F(FrameStagesTest, RenderStartAnimatesClientSideWhileTheListsAreHeld)
{
	CAnimationWatcher animated(m_Partition);
	ClientSideAnimationList().Add(&animated, kClientSideAnimationCycle);
	const int nDepth = EngineCache().LockDepth();
	m_Client.FrameStageNotify(FRAME_RENDER_START);
	EXPECT_EQ(animated.m_nSuppressedLists, 0xAC);
	EXPECT_EQ(animated.m_nLockDepth, nDepth + 1);
}

// A PVS notifier that counts the times it was told it left.
class CLeaveCounter final : public IPVSNotify
{
public:
	void OnPVSStatusChanged(bool bInPVS) override { m_nLeft += bInPVS ? 0 : 1; }

	int m_nLeft = 0;
};

TEST_F(FrameStagesTest, RenderEndTellsNotifiersTheViewDidNotSeeThatTheyLeft)
{
	const struct
	{
		unsigned char m_Status;
		unsigned char m_Expected;
		int m_nLeft;
	} cases[] = {
		{INPVS_YES | INPVS_THISFRAME, INPVS_YES, 0},
		{INPVS_YES, 0, 1},
		{0, 0, 0},
		{INPVS_THISFRAME, INPVS_THISFRAME, 0},
	};
	CClientEntityList::PVSNotifyList_t &notifiers = ClientEntityList().GetPVSNotifiers();
	CLeaveCounter counters[std::size(cases)];
	unsigned short records[std::size(cases)];
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		records[i] = notifiers.AddToTail({&counters[i], nullptr, cases[i].m_Status, 0});
		notifiers[records[i]].m_nVisibilityNotifierLink = records[i];
	}
	m_Client.FrameStageNotify(FRAME_RENDER_END);
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		EXPECT_EQ(notifiers[records[i]].m_InPVSStatus, cases[i].m_Expected) << i;
		EXPECT_EQ(counters[i].m_nLeft, cases[i].m_nLeft) << i;
		notifiers.Remove(records[i]);
	}
}

// A client entity that counts its releases.
class CReleaseCounter final : public snapshottables::CClientEntityStub
{
public:
	explicit CReleaseCounter(int &nReleased) : m_nReleased(nReleased) {}
	void Release() override { ++m_nReleased; }
	void *GetDataTableBasePtr() override { return this; }

	int &m_nReleased;
};

TEST_F(FrameStagesTest, TheLevelsEndReleasesEveryClientEntity)
{
	int nReleased = 0;
	CReleaseCounter networked(nReleased), clientOnly(nReleased);
	ClientEntityList().AddNetworkableEntity(&networked, 9);
	ClientEntityList().AddNonNetworkableEntity(&clientOnly);
	m_Client.LevelShutdown();
	EXPECT_EQ(nReleased, 0) << "no level was running";
	m_Client.LevelInitPreEntity("level");
	m_Client.LevelShutdown();
	EXPECT_EQ(nReleased, 2);
	EXPECT_FALSE(ClientEntityList().FirstHandle().IsValid());
	EXPECT_FALSE(C_BaseEntity::IsAbsQueriesValid());
	C_BaseEntity::SetAbsQueriesValid(true);
}
} // namespace
