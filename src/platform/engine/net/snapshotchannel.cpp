/*
 * Carries snapshots from the server's writer to the client's reader through a queue that simulates
 * delay and loss. SendTick encodes a packet, draws whether it is lost and queues it with its due
 * tick; Deliver takes due packets from the front, has the reader apply them and tells the writer
 * the outcome, as an acknowledgement or a request for a full update. Bind must come first, since
 * writer, reader and verifier all work on the class table it creates; unbound, sending and
 * delivering do nothing.
 */
#include "engine/net/snapshotchannel.h"

#include "engine/net/netclasses.h"
#include "engine/net/snapshotreader.h"
#include "engine/net/snapshotverifier.h"
#include "engine/net/snapshotwriter.h"

#include <algorithm>

struct CSnapshotChannel::Packet
{
	int m_nTick;
	int m_nDueTick;
	int m_nAcknowledgedCommand;
	std::vector<uint8_t> m_Data;
	int m_nBits;
	// The server's values it carries, kept while verification is on.
	std::unique_ptr<SnapshotExpectation> m_pExpected;
};

CSnapshotChannel::CSnapshotChannel(const SnapshotChannelSettings &settings)
	: m_Settings(settings), m_Random(settings.m_nSeed)
{
	// A negative delay counts as none, so a packet is never due before the tick it was sent at.
	m_Settings.m_nDelayTicks = std::max(0, m_Settings.m_nDelayTicks);
	m_Settings.m_nLossPercent = std::clamp(m_Settings.m_nLossPercent, 0, 100);
}

CSnapshotChannel::~CSnapshotChannel() = default;

void CSnapshotChannel::Bind(const ClassTableRegistration *pServerClasses,
							const ClientClassRegistration *pClientClasses, int client)
{
	Unbind();
	m_pClasses = std::make_unique<CNetClassTable>(pServerClasses, pClientClasses);
	m_nClient = client;
	m_pWriter = std::make_unique<CSnapshotWriter>(*m_pClasses, client);
	m_pReader = std::make_unique<CSnapshotReader>(*m_pClasses);
	m_TempEntities.Bind(m_pClasses.get(), client);
	if (m_bVerify)
		m_pVerifier = std::make_unique<CSnapshotVerifier>(*m_pClasses);
}

// The users of the class table go before the table they refer to, and destroying the reader
// releases the client's entities. Statistics, the mismatch count and the verify setting survive,
// so a later Bind creates a verifier again if verification is on.
void CSnapshotChannel::Unbind()
{
	m_InFlight.clear();
	m_nLastAppliedTick = 0;
	m_nLastAppliedAck = 0;
	m_TempEntities.Bind(nullptr, -1);
	m_pVerifier.reset();
	m_pReader.reset();
	m_pWriter.reset();
	m_pClasses.reset();
}

void CSnapshotChannel::SetVerify(bool bVerify)
{
	m_bVerify = bVerify;
	// Verification starts from a full update, so that it knows every value the client holds.
	if (bVerify && m_pClasses && !m_pVerifier)
	{
		m_pVerifier = std::make_unique<CSnapshotVerifier>(*m_pClasses);
		m_pWriter->RequestFullUpdate();
	}
	if (!bVerify)
		m_pVerifier.reset();
}

int64_t CSnapshotChannel::Mismatches() const
{
	return m_nVerifiedMismatches;
}

void CSnapshotChannel::SendTick(int tick, const std::vector<SnapshotSource> &sources, int acknowledgedCommand)
{
	if (!m_pWriter)
		return;
	auto pPacket = std::make_unique<Packet>();
	pPacket->m_nTick = tick;
	// A packet of tick 100 with a delay of 3 is due at tick 103. The delay is the same for each
	// packet, so with rising ticks the queue is also in due order, which the scans below rely on
	// when they stop at the first packet not yet due.
	pPacket->m_nDueTick = tick + m_Settings.m_nDelayTicks;
	pPacket->m_nAcknowledgedCommand = acknowledgedCommand;
	bool bFullUpdate = false;
	// A packet that will be lost is still encoded and counted in the packet and byte totals; the
	// writer learns of the loss only by getting no acknowledgement.
	m_pWriter->WritePacket(tick, sources, pPacket->m_Data, pPacket->m_nBits, bFullUpdate);
	++m_Stats.m_nPackets;
	m_Stats.m_nBytes += static_cast<int64_t>(pPacket->m_Data.size());
	m_Stats.m_nFullUpdates += bFullUpdate ? 1 : 0;
	// At 25 percent the remainders 0 to 24 lose the packet; at 100 all do. Without loss no random
	// number is drawn.
	const bool bLost =
		m_Settings.m_nLossPercent > 0 && static_cast<int>(m_Random() % 100) < m_Settings.m_nLossPercent;
	if (m_PacketSent)
		m_PacketSent(tick, bLost);
	if (bLost)
	{
		++m_Stats.m_nLost;
		return;
	}
	// The expected values are taken now because the server's objects may have moved on by the time
	// the packet is delivered.
	if (m_pVerifier)
		pPacket->m_pExpected = Expect(tick, sources);
	m_InFlight.push_back(std::move(pPacket));
}

std::unique_ptr<SnapshotExpectation> CSnapshotChannel::Expect(int tick, const std::vector<SnapshotSource> &sources) const
{
	// Encoded afresh from the server's objects, not taken from the writer,
	// which keeps an unmarked entity's last values.
	auto pExpected = std::make_unique<SnapshotExpectation>();
	std::vector<uint32_t> scratch;
	for (const SnapshotSource &source : sources)
	{
		int iClass = m_pClasses->FindClassID(source.m_pClass);
		if (!source.m_bTransmit || iClass < 0 || !m_pWriter->EncodedEntity(source.m_iIndex))
			continue;
		SnapshotExpectation::Entity &entity =
			pExpected->m_Entities.emplace_back(SnapshotExpectation::Entity{source.m_iIndex, source.m_iSerial, iClass, {}});
		entity.m_Values.Encode(*m_pClasses->Class(iClass).m_pPlan, source.m_pObject, m_nClient, tick, true, scratch);
	}
	return pExpected;
}

// Only looks at the queue; the packets stay there for Deliver. The last due packet wins, even if
// Deliver would then refuse it.
int CSnapshotChannel::AcknowledgedCommandDue(int tick) const
{
	int acknowledged = -1;
	for (const std::unique_ptr<Packet> &pPacket : m_InFlight)
	{
		if (pPacket->m_nDueTick > tick)
			break;
		acknowledged = pPacket->m_nAcknowledgedCommand;
	}
	return m_pReader ? acknowledged : -1;
}

int CSnapshotChannel::NewestTickDue(int tick) const
{
	int newest = -1;
	for (const std::unique_ptr<Packet> &pPacket : m_InFlight)
	{
		if (pPacket->m_nDueTick > tick)
			break;
		newest = pPacket->m_nTick;
	}
	return m_pReader ? newest : -1;
}

int CSnapshotChannel::Deliver(int tick, const PacketTickListener &beforeApply)
{
	int nApplied = 0;
	while (m_pReader && !m_InFlight.empty() && m_InFlight.front()->m_nDueTick <= tick)
	{
		std::unique_ptr<Packet> pPacket = std::move(m_InFlight.front());
		m_InFlight.pop_front();
		const int nBytes = static_cast<int>(pPacket->m_Data.size());
		// Called for each due packet before its outcome is known, so also for those refused or
		// stale.
		if (beforeApply)
			beforeApply(pPacket->m_nTick);
		switch (m_pReader->ReadPacket(pPacket->m_Data.data(), nBytes, pPacket->m_nBits))
		{
		case SNAPSHOT_APPLIED:
			++nApplied;
			++m_Stats.m_nDelivered;
			m_nLastAppliedTick = pPacket->m_nTick;
			m_nLastAppliedAck = pPacket->m_nAcknowledgedCommand;
			// The acknowledgement reaches the writer at once; delay and loss apply only to the way
			// from server to client.
			m_pWriter->Acknowledge(pPacket->m_nTick);
			if (m_PacketApplied)
				m_PacketApplied(pPacket->m_nTick, nBytes);
			if (m_pVerifier)
				m_nVerifiedMismatches +=
					m_pVerifier->Check(pPacket->m_Data.data(), nBytes, pPacket->m_nBits, pPacket->m_pExpected.get());
			break;
		case SNAPSHOT_REFUSED:
			++m_Stats.m_nRefusals;
			m_pWriter->RequestFullUpdate();
			break;
		// A stale packet changes neither the statistics nor the result, and needs no full update
		// because the reader holds a newer or equal tick.
		case SNAPSHOT_STALE:
			break;
		}
	}
	return nApplied;
}
