// The client's frame stages: each is stored; the network update holds the
// client's partition lists still and takes the packet's time stamp; render
// start delivers the data-changed events under the model-cache lock.
#include "support/snapshottables.h"

#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/interpolation/interpolationcontext.h"
#include "cl_dll/clientframework/qdclient.h"
#include "engine/services/enginecache.h"
#include "engine/services/engineclient.h"
#include "engine/services/spatialpartition.h"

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
		m_Client.FrameStageNotify(static_cast<ClientFrameStage_t>(stage));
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
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_POSTDATAUPDATE_START);
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_POSTDATAUPDATE_END);
	EXPECT_EQ(m_Partition.GetSuppressedLists(), 0xAC);
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_END);
	EXPECT_EQ(m_Partition.GetSuppressedLists(), 0);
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
} // namespace
