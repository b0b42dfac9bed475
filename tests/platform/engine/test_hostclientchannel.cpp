// The local client's connection figures: snapshots numbered by their tick, a
// lost one empty and counted as loss over the last second, a received one
// carrying its bytes as entities plus the messages delivered with it;
// commands with the size of the packet that carried them and whether it was
// sent; the rates of the last second; and the engine client handing the
// figures out only while in a level. Run by the host, "net_channel" prints
// what a late and lossy network gives.
#include "hostprocessfixture.h"

#include "engine/network/fakelag.h"
#include "engine/network/hostclientchannel.h"
#include "engine/services/engineclient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
TEST(HostClientChannelTest, SnapshotsReceivedAndLostMakeTheIncomingFigures)
{
	CHostClientChannel channel;
	channel.Reset(0.015);
	const IQChannelInfo &info = channel;
	for (int tick = 1; tick <= 10; ++tick)
	{
		const bool bLost = tick == 3 || tick == 7;
		channel.SnapshotSent(tick, bLost);
		if (!bLost)
			channel.SnapshotApplied(tick, 100);
	}
	channel.AddContent(CHANNEL_CONTENT_USER_MESSAGES, 20);
	channel.AddContent(CHANNEL_CONTENT_ENTITY_MESSAGES, 6);
	EXPECT_EQ(info.NewestSequence(FLOW_INCOMING), 10);
	EXPECT_EQ(info.RecentPacketCount(), 10) << "fewer than a second's packets so far";
	EXPECT_FLOAT_EQ(info.GetAvgLoss(FLOW_INCOMING), 0.2f);
	EXPECT_FLOAT_EQ(info.PacketsPerSecond(FLOW_INCOMING), 8.0f);
	EXPECT_FLOAT_EQ(info.BytesPerSecond(FLOW_INCOMING), 8 * 100 + 26.0f);
	EXPECT_EQ(info.PacketContentBytes(10, CHANNEL_CONTENT_TOTAL), 126);
	EXPECT_EQ(info.PacketContentBytes(10, CHANNEL_CONTENT_ENTITIES), 100);
	EXPECT_EQ(info.PacketContentBytes(10, CHANNEL_CONTENT_USER_MESSAGES), 20);
	EXPECT_EQ(info.PacketContentBytes(10, CHANNEL_CONTENT_ENTITY_MESSAGES), 6);
	EXPECT_EQ(info.PacketContentBytes(9, CHANNEL_CONTENT_TOTAL), 100);
	EXPECT_EQ(info.PacketContentBytes(7, CHANNEL_CONTENT_TOTAL), 0) << "lost";
	EXPECT_EQ(info.PacketContentBytes(11, CHANNEL_CONTENT_TOTAL), 0) << "not yet received";
	EXPECT_EQ(info.PacketContentBytes(10, CHANNEL_CONTENT_KINDS), 0);
	EXPECT_EQ(info.AverageChoke(FLOW_INCOMING), 0.0f);

	// A second of ticks on, only the last second counts: none of them lost.
	for (int tick = 11; tick <= 200; ++tick)
	{
		channel.SnapshotSent(tick, false);
		channel.SnapshotApplied(tick, 10);
	}
	EXPECT_EQ(info.RecentPacketCount(), 67);
	EXPECT_EQ(info.GetAvgLoss(FLOW_INCOMING), 0.0f);
	EXPECT_FLOAT_EQ(info.BytesPerSecond(FLOW_INCOMING), 670.0f);
	// 1,024 ticks later a sequence number's record is another packet's.
	channel.SnapshotSent(10 + CHostClientChannel::KEPT_RECORDS, false);
	EXPECT_EQ(info.PacketContentBytes(10, CHANNEL_CONTENT_TOTAL), 0);
	int nReceived = 1, nTotal = 1;
	EXPECT_FALSE(info.TransferProgress(0, nReceived, nTotal));
	EXPECT_EQ(nReceived + nTotal, 0);
}

TEST(HostClientChannelTest, CommandsKeepTheirPacketsSizeAndWhetherItWasSent)
{
	CHostClientChannel channel;
	channel.Reset(0.015);
	const IQChannelInfo &info = channel;
	channel.CommandsWritten(1, 2, 40, true, 0.0);
	channel.CommandsWritten(3, 3, 30, false, 0.5);
	channel.CommandsWritten(4, 4, 50, true, 1.2);
	EXPECT_EQ(info.NewestSequence(FLOW_OUTGOING), 4);
	EXPECT_EQ(info.CommandPacketBytes(1), 40);
	EXPECT_EQ(info.CommandPacketBytes(2), 40);
	EXPECT_TRUE(info.WasCommandSent(2));
	EXPECT_EQ(info.CommandPacketBytes(3), 30);
	EXPECT_FALSE(info.WasCommandSent(3)) << "held back";
	EXPECT_EQ(info.CommandPacketBytes(5), 0);
	EXPECT_FALSE(info.WasCommandSent(5));
	// The packet sent at 0 s is more than a second old at 1.2 s; the held one never went.
	EXPECT_FLOAT_EQ(info.PacketsPerSecond(FLOW_OUTGOING), 1.0f);
	EXPECT_FLOAT_EQ(info.BytesPerSecond(FLOW_OUTGOING), 50.0f);
	// While commands are held back the rates still drop what is a second old.
	channel.CommandsWritten(5, 5, 20, false, 2.5);
	EXPECT_FLOAT_EQ(info.PacketsPerSecond(FLOW_OUTGOING), 0.0f);
	EXPECT_FLOAT_EQ(info.BytesPerSecond(FLOW_OUTGOING), 0.0f);
	channel.SetLatency(0.045f);
	EXPECT_FLOAT_EQ(info.GetAvgLatency(FLOW_OUTGOING), 0.045f);
	channel.Reset(0.015);
	EXPECT_EQ(info.NewestSequence(FLOW_OUTGOING), 0);
	EXPECT_EQ(info.CommandPacketBytes(1), 0);
	EXPECT_EQ(info.GetAvgLatency(FLOW_OUTGOING), 0.0f);
}

TEST(HostClientChannelTest, TheEngineClientHandsTheFiguresOutOnlyInALevel)
{
	CEngineClient engine;
	IQEngineClient &client = engine;
	EXPECT_EQ(client.GetNetChannelInfo(), nullptr);
	EXPECT_STREQ(client.GetLevelName(), "");
	engine.SetInGame(true, 1);
	engine.SetLevelName("maps/client_demo.map");
	EXPECT_EQ(client.GetNetChannelInfo(), &HostClientChannel());
	EXPECT_STREQ(client.GetLevelName(), "maps/client_demo.map");
	engine.SetInGame(false, 1);
	EXPECT_EQ(client.GetNetChannelInfo(), nullptr);
}

TEST(HostClientChannelTest, ASlotsPretendedConnectionStillAnswersOnlyItsLatency)
{
	FakeLag().Reset();
	ASSERT_TRUE(FakeLag().Set(2, 120));
	IQChannelInfo *pInfo = FakeLag().Channel(2);
	ASSERT_NE(pInfo, nullptr);
	EXPECT_FLOAT_EQ(pInfo->GetAvgLatency(FLOW_OUTGOING), 0.12f);
	EXPECT_EQ(pInfo->GetAvgLoss(FLOW_INCOMING), 0.0f);
	EXPECT_EQ(pInfo->NewestSequence(FLOW_INCOMING), 0);
	EXPECT_EQ(pInfo->BytesPerSecond(FLOW_INCOMING), 0.0f);
	FakeLag().Reset();
}

// The numbers of the first "net_channel" line: incoming sequence, packets a
// second, bytes a second, loss, and the latency.
struct ChannelLine_t
{
	int m_nIncoming = -1;
	float m_flPackets = 0.0f;
	float m_flBytes = 0.0f;
	float m_flLoss = -1.0f;
	float m_flLatency = -1.0f;
};

bool ReadChannelLine(const std::string &output, ChannelLine_t &line)
{
	const size_t at = output.find("net_channel: in ");
	if (at == std::string::npos)
		return false;
	int nOutgoing = 0;
	float flOutPackets = 0.0f, flOutBytes = 0.0f;
	return std::sscanf(output.c_str() + at,
					   "net_channel: in %d (%f/s, %f bytes/s, loss %f%%), out %d (%f/s, %f bytes/s), latency %f ms",
					   &line.m_nIncoming, &line.m_flPackets, &line.m_flBytes, &line.m_flLoss, &nOutgoing,
					   &flOutPackets, &flOutBytes, &line.m_flLatency) == 8;
}

TEST_F(HostProcessTest, NetChannelPrintsTheLocalConnectionsFiguresOfALateLossyNetwork)
{
	const testsupport::ProcessResult plain =
		Host({"-game", VANTIRA_GAME_DIR, "-ticks", "120", "+map", "client_demo", "+net_channel"});
	ASSERT_EQ(plain.m_nExitCode, 0) << plain.m_Output;
	ChannelLine_t line;
	ASSERT_TRUE(ReadChannelLine(plain.m_Output, line)) << plain.m_Output;
	EXPECT_GT(line.m_nIncoming, 100) << "numbered by the server's tick";
	EXPECT_GT(line.m_flPackets, 60.0f) << "a snapshot each tick";
	EXPECT_GT(line.m_flBytes, 0.0f);
	EXPECT_EQ(line.m_flLoss, 0.0f);
	EXPECT_EQ(line.m_flLatency, 0.0f);
	EXPECT_NE(plain.m_Output.find("bytes (entities "), std::string::npos) << plain.m_Output;

	const testsupport::ProcessResult late = Host({"-game", VANTIRA_GAME_DIR, "-netdelay", "2", "-netloss", "50",
												  "-ticks", "120", "+map", "client_demo", "+net_channel"});
	ASSERT_EQ(late.m_nExitCode, 0) << late.m_Output;
	ASSERT_TRUE(ReadChannelLine(late.m_Output, line)) << late.m_Output;
	EXPECT_GT(line.m_flLoss, 20.0f);
	EXPECT_LT(line.m_flLoss, 80.0f);
	EXPECT_LT(line.m_flPackets, 50.0f);
	// Two ticks of 15 ms, at least.
	EXPECT_GE(line.m_flLatency, 30.0f);
}
} // namespace
