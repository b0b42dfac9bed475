// Network bits read as a snapshot packet by a client that holds a first full
// update (two entities of the sample class): whatever the bytes, the packet is
// applied, ignored as stale or refused whole; decoding stays in the buffer and
// stores only through the receive table. The same bytes also go through the
// per-entity decoder of "dump_entity" and "te_log", which must stay in the
// buffer and name only properties of the layout.
#include "engine/net/netclasses.h"
#include "engine/net/snapshotreader.h"
#include "engine/net/snapshotwriter.h"
#include "engine/network/entitysnapshot.h"
#include "support/snapshottables.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace snapshottables;

namespace
{
struct Baseline
{
	Baseline() : m_Classes(&ServerClass(), &ClientClass()), m_Writer(m_Classes, -1)
	{
		m_Server[0].m_nHealth = 100;
		m_Server[1].m_Counts[3] = 9;
		std::vector<SnapshotSource> sources = {{3, 1, &ServerClass(), &m_Server[0], true},
											   {7, 2, &ServerClass(), &m_Server[1], true}};
		bool bFull = false;
		m_Writer.WritePacket(1, sources, m_Packet, m_nBits, bFull);
	}

	SampleServer m_Server[2];
	CNetClassTable m_Classes;
	CSnapshotWriter m_Writer;
	std::vector<uint8_t> m_Packet;
	int m_nBits = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	static Baseline s_Baseline;
	static const CSendTableLayout s_Layout(ServerTable());
	const int nBytes = static_cast<int>(std::min<size_t>(size, 1 << 20));

	{
		CSnapshotReader reader(s_Baseline.m_Classes);
		if (reader.ReadPacket(s_Baseline.m_Packet.data(), static_cast<int>(s_Baseline.m_Packet.size()),
							  s_Baseline.m_nBits) != SNAPSHOT_APPLIED)
			abort();
		SnapshotReadResult result = reader.ReadPacket(pData, nBytes, nBytes * 8);
		if (result == SNAPSHOT_REFUSED && reader.LastTick() != 1)
			abort();
	}
	CallLog().clear();

	CBitReader reader(pData, nBytes);
	std::vector<DecodedSendValue> values;
	DecodeEntity(s_Layout, reader, values);
	for (const DecodedSendValue &value : values)
	{
		if (value.m_iEntry < 0 || value.m_iEntry >= static_cast<int>(s_Layout.Entries().size()))
			abort();
		FormatSendValue(value);
	}
	return 0;
}
