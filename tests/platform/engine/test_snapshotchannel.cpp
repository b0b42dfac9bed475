// The snapshot traffic between a server's classes and a client's: full
// updates, deltas against what the client acknowledged (also across lost
// packets), the pairing of classes, tables and properties, the calls a client
// entity receives, and the refusal of packets that do not read.
#include "engine/net/netclasses.h"
#include "engine/net/snapshotchannel.h"
#include "engine/net/snapshotparser.h"
#include "engine/net/snapshotreader.h"
#include "engine/net/snapshotwriter.h"
#include "ostrum0/dbg.h"
#include "support/snapshottables.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

using namespace snapshottables;

namespace
{
class SnapshotChannelTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CallLog().clear();
		m_Servers[0].m_nHealth = 100;
		strcpy(m_Servers[0].m_szName, "first");
		m_Servers[1].m_nHealth = 50;
	}

	// Entities 3 and 7 (serials 1 and 2), each sent while its flag is set and
	// marked changed while its mark is.
	std::vector<SnapshotSource> Sources() const
	{
		std::vector<SnapshotSource> sources;
		if (m_bLive[0])
			sources.push_back({3, 1, &ServerClass(), &m_Servers[0], m_bSent[0], m_bChanged[0]});
		if (m_bLive[1])
			sources.push_back({7, 2, &ServerClass(), &m_Servers[1], m_bSent[1], m_bChanged[1]});
		return sources;
	}

	const SampleClient *Client(const CSnapshotChannel &channel, int index) const
	{
		auto *pEntity = static_cast<CRecordingEntity *>(channel.Reader()->Networkable(index));
		return pEntity ? &pEntity->m_Data : nullptr;
	}

	SampleServer m_Servers[2];
	bool m_bLive[2] = {true, true};
	bool m_bSent[2] = {true, true};
	bool m_bChanged[2] = {true, true};
};

// The records of a packet the writer wrote, read against nothing held.
ParsedSnapshot Parse(const CNetClassTable &classes, const std::vector<uint8_t> &packet, int nBits,
					 const std::vector<KnownEntity> &known)
{
	ParsedSnapshot parsed;
	std::string reason;
	EXPECT_TRUE(ParseSnapshot(classes, known, packet.data(), static_cast<int>(packet.size()), nBits, parsed, reason))
		<< reason;
	return parsed;
}
} // namespace

TEST_F(SnapshotChannelTest, TheFirstPacketIsAFullUpdateAndLaterOnesCarryOnlyChanges)
{
	CNetClassTable classes(&ServerClass(), &ClientClass());
	CSnapshotWriter writer(classes, -1);
	std::vector<uint8_t> packet;
	int nBits = 0;
	bool bFull = false;
	writer.WritePacket(1, Sources(), packet, nBits, bFull);
	EXPECT_TRUE(bFull);
	ParsedSnapshot full = Parse(classes, packet, nBits, {});
	ASSERT_EQ(full.m_Records.size(), 2u);
	EXPECT_EQ(full.m_Records[0].m_Op, SNAPSHOT_ENTER);
	// Every value the server sends, the array and the nested float counted once each.
	EXPECT_EQ(full.m_Records[0].m_nValues, 9);

	writer.Acknowledge(1);
	m_Servers[1].m_flSpeed = 25.0f;
	writer.WritePacket(2, Sources(), packet, nBits, bFull);
	EXPECT_FALSE(bFull);
	std::vector<KnownEntity> known(SNAPSHOT_MAX_ENTITIES);
	known[3] = {1, 0};
	known[7] = {2, 0};
	ParsedSnapshot delta = Parse(classes, packet, nBits, known);
	EXPECT_EQ(delta.m_nFromTick, 1);
	ASSERT_EQ(delta.m_Records.size(), 1u);
	EXPECT_EQ(delta.m_Records[0].m_Op, SNAPSHOT_UPDATE);
	EXPECT_EQ(delta.m_Records[0].m_iIndex, 7);
	EXPECT_EQ(delta.m_Records[0].m_nValues, 1);

	// Nothing changed since: a header and nothing else.
	writer.Acknowledge(2);
	writer.WritePacket(3, Sources(), packet, nBits, bFull);
	EXPECT_TRUE(Parse(classes, packet, nBits, known).m_Records.empty());
}

TEST_F(SnapshotChannelTest, ValuesArriveThroughTheReceiveTable)
{
	CSnapshotChannel channel;
	channel.Bind(&ServerClass(), &ClientClass(), -1);
	m_Servers[0].m_flSpeed = 100.0f;
	m_Servers[0].m_vecOrigin[2] = -1.0f / 32.0f;
	m_Servers[0].m_Counts[2] = 200;
	m_Servers[0].m_Nested.m_flInner = -1.0f;
	m_Servers[0].m_flKind = 7.5f;
	channel.SendTick(1, Sources());
	EXPECT_EQ(channel.Deliver(1), 1);
	const SampleClient *pClient = Client(channel, 3);
	ASSERT_NE(pClient, nullptr);
	EXPECT_EQ(pClient->m_nHealth, 100);
	EXPECT_EQ(pClient->m_flSpeed, 100.0f);
	EXPECT_EQ(pClient->m_vecOrigin[2], -1.0f / 32.0f);
	EXPECT_STREQ(pClient->m_szName, "first");
	EXPECT_EQ(pClient->m_nCountsLength, 4);
	EXPECT_EQ(pClient->m_Counts[2], 200);
	EXPECT_EQ(pClient->m_hOwner, 0x1FFFFFu);
	EXPECT_EQ(pClient->m_Nested.m_flInner, -1.0f);
	// Sent as another kind than it is received: not stored.
	EXPECT_EQ(pClient->m_nKind, 0);
}

TEST_F(SnapshotChannelTest, PairingIgnoresTheTableNamesCaseAndReportsEachMismatchOnce)
{
	CNetClassTable classes(&ServerClass(), &ClientClass());
	const NetClass &netClass = classes.Class(0);
	ASSERT_EQ(netClass.m_pClientClass, &ClientClass()); // "DT_WORLD" meets "DT_World"
	const std::vector<std::string> &mismatches = classes.Mismatches();
	ASSERT_EQ(mismatches.size(), 2u);
	EXPECT_NE(mismatches[0].find("m_nServerOnly"), std::string::npos);
	EXPECT_NE(mismatches[1].find("m_flKind"), std::string::npos);

	// A client class of another network name does not pair.
	ClientClassRegistration other = ClientClass();
	other.m_pNetworkName = "COther";
	CNetClassTable unpaired(&ServerClass(), &other);
	EXPECT_EQ(unpaired.Class(0).m_pClientClass, nullptr);
	EXPECT_EQ(unpaired.Mismatches().size(), 1u);
}

TEST_F(SnapshotChannelTest, ServerClassesWithoutAClientClassPrintOneCountAndTheirNamesAtDeveloperOne)
{
	ClientClassRegistration other = ClientClass();
	other.m_pNetworkName = "COther";
	const struct
	{
		int m_nDeveloper;
		const char *m_pszOutput;
	} cases[] = {
		{0, "net: server classes without a client class: 1 (developer 1 lists them)\n"},
		{1, "net: no client class for server class CSample\n"
			"net: server classes without a client class: 1 (developer 1 lists them)\n"},
	};
	for (const auto &c : cases)
	{
		SetDeveloperLevel(c.m_nDeveloper);
		testsupport::CSpewCapture capture;
		CNetClassTable unpaired(&ServerClass(), &other);
		EXPECT_EQ(capture.Text(), c.m_pszOutput) << c.m_nDeveloper;
	}
	SetDeveloperLevel(0);
}

TEST_F(SnapshotChannelTest, AClientEntityIsCalledInOrderForEnterUpdateLeaveAndDelete)
{
	CSnapshotChannel channel;
	channel.Bind(&ServerClass(), &ClientClass(), -1);
	m_bLive[1] = false;
	channel.SendTick(1, Sources());
	channel.Deliver(1);
	m_Servers[0].m_nHealth = 90;
	channel.SendTick(2, Sources());
	channel.Deliver(2);
	m_bSent[0] = false;
	channel.SendTick(3, Sources());
	channel.Deliver(3);
	m_bSent[0] = true;
	channel.SendTick(4, Sources());
	channel.Deliver(4);
	m_bLive[0] = false;
	channel.SendTick(5, Sources());
	channel.Deliver(5);

	const std::vector<std::string> expected = {
		"create 3 1", "PreDataUpdate 0", "value m_nHealth", "value m_flSpeed", "value m_vecOrigin",
		"value m_szName", "value m_Counts_element", "value m_Counts_element", "value m_Counts_element",
		"value m_Counts_element", "value m_hOwner", "value m_flInner", "PostDataUpdate 0", "NotifyShouldTransmit 0",
		// The update carries the one changed value.
		"PreDataUpdate 1", "value m_nHealth", "PostDataUpdate 1",
		// Left the transmit set, still on the server.
		"NotifyShouldTransmit 1",
		// Back: every value again, then told it is sent.
		"PreDataUpdate 1", "value m_nHealth", "value m_flSpeed", "value m_vecOrigin", "value m_szName",
		"value m_Counts_element", "value m_Counts_element", "value m_Counts_element", "value m_Counts_element",
		"value m_hOwner", "value m_flInner", "PostDataUpdate 1", "NotifyShouldTransmit 0",
		// Deleted on the server.
		"Release 3"};
	EXPECT_EQ(CallLog(), expected);
}

// The client keeps an entity that left its transmit set, dormant, until the
// server deletes it; the delete reaches it also while the entity is not sent,
// through a late network and lost packets alike.
TEST_F(SnapshotChannelTest, AnEntityDeletedWhileNotSentIsReleasedOnTheClient)
{
	for (const SnapshotChannelSettings &settings :
		 {SnapshotChannelSettings{0, 0, 1}, SnapshotChannelSettings{3, 0, 1}, SnapshotChannelSettings{2, 30, 7}})
	{
		CSnapshotChannel channel(settings);
		channel.Bind(&ServerClass(), &ClientClass(), -1);
		m_bLive[0] = m_bSent[0] = true;
		int tick = 1;
		const auto run = [&](int ticks) {
			for (int end = tick + ticks; tick < end; ++tick)
			{
				channel.SendTick(tick, Sources());
				channel.Deliver(tick);
			}
		};
		run(10);
		ASSERT_NE(channel.Reader()->Networkable(3), nullptr) << settings.m_nDelayTicks;
		m_bSent[0] = false;
		run(10);
		ASSERT_NE(channel.Reader()->Networkable(3), nullptr) << "a dormant entity stays";
		m_bLive[0] = false;
		run(30);
		EXPECT_EQ(channel.Reader()->Networkable(3), nullptr) << settings.m_nDelayTicks << " " << settings.m_nLossPercent;
		EXPECT_NE(channel.Reader()->Networkable(7), nullptr);
	}
}

TEST_F(SnapshotChannelTest, ADeltaAfterLostPacketsBringsEveryChangeSinceTheAcknowledgedTick)
{
	CNetClassTable classes(&ServerClass(), &ClientClass());
	CSnapshotWriter writer(classes, -1);
	CSnapshotReader reader(classes);
	std::vector<uint8_t> packet;
	int nBits = 0;
	bool bFull = false;
	auto send = [&](int tick) { writer.WritePacket(tick, Sources(), packet, nBits, bFull); };
	auto deliver = [&](int tick) {
		ASSERT_EQ(reader.ReadPacket(packet.data(), static_cast<int>(packet.size()), nBits), SNAPSHOT_APPLIED);
		writer.Acknowledge(tick);
	};
	send(1);
	deliver(1);
	// Tick 2 changes the health and the name and is lost; tick 3 puts the health back.
	m_Servers[0].m_nHealth = 10;
	strcpy(m_Servers[0].m_szName, "second");
	send(2);
	m_Servers[0].m_nHealth = 100;
	m_Servers[1].m_nHealth = 7;
	send(3);
	EXPECT_FALSE(bFull);
	deliver(3);
	const auto *pFirst = static_cast<CRecordingEntity *>(reader.Networkable(3));
	const auto *pSecond = static_cast<CRecordingEntity *>(reader.Networkable(7));
	EXPECT_EQ(pFirst->m_Data.m_nHealth, 100);
	EXPECT_STREQ(pFirst->m_Data.m_szName, "second");
	EXPECT_EQ(pSecond->m_Data.m_nHealth, 7);

	// A value changed and changed back after the acknowledged tick still comes:
	// the client may hold the middle value.
	m_Servers[0].m_nHealth = 55;
	send(4);
	deliver(4);
	m_Servers[0].m_nHealth = 100;
	send(5);
	send(6);
	deliver(6);
	EXPECT_EQ(pFirst->m_Data.m_nHealth, 100);
}

TEST_F(SnapshotChannelTest, OnlyEntitiesMarkedChangedAreEncodedAgain)
{
	CNetClassTable classes(&ServerClass(), &ClientClass());
	CSnapshotWriter writer(classes, -1);
	CSnapshotReader reader(classes);
	struct Written
	{
		std::vector<uint8_t> m_Data;
		int m_nBits = 0;
	};
	auto send = [&](int tick) {
		Written written;
		bool bFull = false;
		writer.WritePacket(tick, Sources(), written.m_Data, written.m_nBits, bFull);
		return written;
	};
	auto deliver = [&](int tick, const Written &written) {
		ASSERT_EQ(reader.ReadPacket(written.m_Data.data(), static_cast<int>(written.m_Data.size()), written.m_nBits),
				  SNAPSHOT_APPLIED);
		writer.Acknowledge(tick);
	};
	auto health = [&](int index) { return static_cast<CRecordingEntity *>(reader.Networkable(index))->m_Data.m_nHealth; };
	deliver(1, send(1));

	// Unmarked, a change is not seen; marked, it is sent.
	m_bChanged[0] = m_bChanged[1] = false;
	m_Servers[0].m_nHealth = 5;
	deliver(2, send(2));
	EXPECT_EQ(health(3), 100);
	m_bChanged[0] = true;
	deliver(3, send(3));
	EXPECT_EQ(health(3), 5);

	// Marked while out of the transmit set: it comes back with the new value.
	m_bChanged[0] = false;
	m_bSent[1] = false;
	m_bChanged[1] = true;
	m_Servers[1].m_nHealth = 9;
	deliver(4, send(4));
	m_bSent[1] = true;
	m_bChanged[1] = false;
	deliver(5, send(5));
	EXPECT_EQ(health(7), 9);

	// Two packets on their way from one acknowledged tick: the second still
	// carries the value put back, which the client got changed from the first.
	m_bChanged[0] = true;
	m_Servers[0].m_nHealth = 55;
	Written changed = send(6);
	m_Servers[0].m_nHealth = 5;
	Written putBack = send(7);
	deliver(6, changed);
	EXPECT_EQ(health(3), 55);
	deliver(7, putBack);
	EXPECT_EQ(health(3), 5);
}

// Verification checks what the client holds against the server's objects,
// not against what the writer last encoded.
TEST_F(SnapshotChannelTest, VerificationSeesAChangeTheServerDidNotMark)
{
	CSnapshotChannel channel;
	channel.SetVerify(true);
	channel.Bind(&ServerClass(), &ClientClass(), -1);
	channel.SendTick(1, Sources());
	channel.Deliver(1);
	m_bChanged[0] = m_bChanged[1] = false;
	m_Servers[0].m_nHealth = 5;
	channel.SendTick(2, Sources());
	channel.Deliver(2);
	EXPECT_EQ(channel.Mismatches(), 1);
}

TEST_F(SnapshotChannelTest, AFullUpdateReplacesWhatTheClientHeld)
{
	CNetClassTable classes(&ServerClass(), &ClientClass());
	CSnapshotWriter writer(classes, -1);
	CSnapshotReader reader(classes);
	std::vector<uint8_t> packet;
	int nBits = 0;
	bool bFull = false;
	writer.WritePacket(1, Sources(), packet, nBits, bFull);
	reader.ReadPacket(packet.data(), static_cast<int>(packet.size()), nBits);
	writer.Acknowledge(1);

	// Entity 7 is gone by the time a full update is asked for; entity 3 is kept.
	m_bLive[1] = false;
	m_Servers[0].m_nHealth = 1;
	writer.RequestFullUpdate();
	writer.WritePacket(2, Sources(), packet, nBits, bFull);
	EXPECT_TRUE(bFull);
	CallLog().clear();
	EXPECT_EQ(reader.ReadPacket(packet.data(), static_cast<int>(packet.size()), nBits), SNAPSHOT_APPLIED);
	EXPECT_EQ(reader.Networkable(7), nullptr);
	ASSERT_NE(reader.Networkable(3), nullptr);
	EXPECT_EQ(static_cast<CRecordingEntity *>(reader.Networkable(3))->m_Data.m_nHealth, 1);
	EXPECT_EQ(CallLog().front(), "Release 7");
	EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "create 3 1"), 0);
}

TEST_F(SnapshotChannelTest, APacketThatDoesNotReadIsRefusedWholeAndAFullUpdateFollows)
{
	CNetClassTable classes(&ServerClass(), &ClientClass());
	CSnapshotWriter writer(classes, -1);
	std::vector<uint8_t> packet;
	int nBits = 0;
	bool bFull = false;
	writer.WritePacket(1, Sources(), packet, nBits, bFull);

	struct Damage
	{
		const char *m_pszName;
		int m_nBits;
	};
	// Cut short inside the second entity, and cut to its header.
	for (const Damage &damage : {Damage{"cut short", nBits - 20}, Damage{"header only", 33}})
	{
		SCOPED_TRACE(damage.m_pszName);
		CSnapshotReader reader(classes);
		CallLog().clear();
		EXPECT_EQ(reader.ReadPacket(packet.data(), static_cast<int>(packet.size()), damage.m_nBits),
				  SNAPSHOT_REFUSED);
		EXPECT_TRUE(CallLog().empty());
		EXPECT_EQ(reader.LastTick(), -1);
	}

	// An update of an entity the client does not hold; a delta from a tick it does not hold.
	writer.Acknowledge(1);
	m_Servers[0].m_nHealth = 3;
	writer.WritePacket(2, Sources(), packet, nBits, bFull);
	CSnapshotReader fresh(classes);
	EXPECT_EQ(fresh.ReadPacket(packet.data(), static_cast<int>(packet.size()), nBits), SNAPSHOT_REFUSED);

}

TEST_F(SnapshotChannelTest, APacketOlderThanTheHeldSnapshotIsIgnored)
{
	CNetClassTable classes(&ServerClass(), &ClientClass());
	CSnapshotWriter writer(classes, -1);
	CSnapshotReader reader(classes);
	std::vector<uint8_t> first;
	std::vector<uint8_t> second;
	int nFirstBits = 0;
	int nSecondBits = 0;
	bool bFull = false;
	writer.WritePacket(1, Sources(), first, nFirstBits, bFull);
	m_bLive[1] = false;
	writer.WritePacket(2, Sources(), second, nSecondBits, bFull);
	ASSERT_EQ(reader.ReadPacket(second.data(), static_cast<int>(second.size()), nSecondBits), SNAPSHOT_APPLIED);
	CallLog().clear();
	EXPECT_EQ(reader.ReadPacket(first.data(), static_cast<int>(first.size()), nFirstBits), SNAPSHOT_STALE);
	EXPECT_TRUE(CallLog().empty());
	EXPECT_EQ(reader.LastTick(), 2);
}

TEST_F(SnapshotChannelTest, DelayAndLossKeepTheClientInStepWithTheServer)
{
	SnapshotChannelSettings settings;
	settings.m_nDelayTicks = 3;
	settings.m_nLossPercent = 30;
	settings.m_nSeed = 7;
	CSnapshotChannel channel(settings);
	channel.SetVerify(true);
	channel.Bind(&ServerClass(), &ClientClass(), -1);
	for (int tick = 1; tick <= 200; ++tick)
	{
		m_Servers[tick % 2].m_nHealth = tick % 37;
		m_Servers[0].m_flSpeed = static_cast<float>(tick % 100);
		m_Servers[1].m_vecOrigin[0] = static_cast<float>(tick) * 1.25f;
		m_bSent[1] = (tick / 10) % 3 != 0;
		snprintf(m_Servers[0].m_szName, sizeof(m_Servers[0].m_szName), "n%d", tick / 7);
		channel.SendTick(tick, Sources());
		channel.Deliver(tick);
	}
	const SnapshotStats &stats = channel.Stats();
	EXPECT_EQ(stats.m_nPackets, 200);
	EXPECT_GT(stats.m_nLost, 30);
	EXPECT_EQ(stats.m_nRefusals, 0);
	EXPECT_GT(stats.m_nDelivered, 100);
	EXPECT_EQ(channel.Mismatches(), 0);
}

TEST(SnapshotLayout, AnExcludedPropertyOfABaseTableIsNotSent)
{
	struct Object
	{
		int m_nKept;
		int m_nDropped;
	};
	static SendPropTable s_Base;
	static SendPropTable s_Derived;
	static SendProp s_BaseProps[] = {
		MakeSendPropInt("m_nKept", offsetof(Object, m_nKept), 4, 8),
		MakeSendPropInt("m_nDropped", offsetof(Object, m_nDropped), 4, 8),
	};
	static SendProp s_DerivedProps[] = {
		MakeSendPropDataTable("baseclass", 0, &s_Base),
		MakeSendPropExclude("DT_Base", "m_nDropped"),
	};
	s_Base.Construct(s_BaseProps, 2, "DT_Base");
	s_Derived.Construct(s_DerivedProps, 2, "DT_Derived");
	CSendTableLayout layout(s_Derived);
	ASSERT_EQ(layout.Entries().size(), 1u);
	EXPECT_EQ(layout.Entries()[0].m_Path, "baseclass.m_nKept");
}
