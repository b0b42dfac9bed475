// The effects list's per-update flag: the client's frame hook raises it at
// the start of each network update and no other stage does.
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/qdclient.h"
#include "engine/services/enginecache.h"
#include "engine/services/engineclient.h"
#include "engine/services/spatialpartition.h"

#include <gtest/gtest.h>

namespace effectsframeflagtest
{
// The client's frame driven against the host's partition, cache and client
// service; the services the client held before are put back afterwards.
class EffectsFrameFlagTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pSpatialPartition = &m_Partition;
		g_pEngineCache = &EngineCache();
		g_pEngineClient = &EngineClient();
		SetEffectsFrameFlag(false);
	}
	void TearDown() override
	{
		SetEffectsFrameFlag(false);
		m_Client.FrameStageNotify(FRAME_NET_UPDATE_END);
		g_pSpatialPartition = m_pOldPartition;
		g_pEngineCache = m_pOldCache;
		g_pEngineClient = m_pOldClient;
	}

	CQDClient m_Client;
	CSpatialPartition m_Partition;
	ISpatialPartition *m_pOldPartition = g_pSpatialPartition;
	IQEngineCache *m_pOldCache = g_pEngineCache;
	IQEngineClient *m_pOldClient = g_pEngineClient;
};

TEST_F(EffectsFrameFlagTest, OnlyTheStartOfANetworkUpdateRaisesTheFlag)
{
	for (ClientFramePhase_t stage : {FRAME_START, FRAME_NET_UPDATE_POSTDATAUPDATE_START,
									 FRAME_NET_UPDATE_POSTDATAUPDATE_END, FRAME_NET_UPDATE_END, FRAME_RENDER_END})
	{
		m_Client.FrameStageNotify(stage);
		EXPECT_FALSE(GetEffectsFrameFlag()) << stage;
	}
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_START);
	EXPECT_TRUE(GetEffectsFrameFlag());
	m_Client.FrameStageNotify(FRAME_NET_UPDATE_END);
	EXPECT_TRUE(GetEffectsFrameFlag()) << "until the scene has drawn the effects";
}
} // namespace effectsframeflagtest
