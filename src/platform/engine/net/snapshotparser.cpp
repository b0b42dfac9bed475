/*
 * Walks a packet once from front to back and notes where each value's bits lie, storing nothing in
 * client objects. ParseSnapshot reads header and records and hands each entering or updated entity
 * to ParseEntityValues, which steps over the values with SkipValue. Values carry no size of their
 * own, so each must be decoded to find the next. The caller's known slots are only copied, so a
 * packet refused halfway leaves them as they were.
 */
#include "engine/net/snapshotparser.h"

#include "engine/net/netclasses.h"
#include "engine/net/propencoding.h"
#include "interfaces/recvtable.h"
#include "ostrum1/network/bitbuf.h"

namespace
{
// Reads past one value, checking the lengths it carries against the send
// property and the receive property it is stored through.
bool SkipValue(const SendLayoutEntry &entry, const RecvBinding &binding, CBitReader &reader, std::string &reason)
{
	const SendProp &prop = *entry.m_pProp;
	NetReadValue value;
	if (prop.m_PropKind != SENDPROP_ARRAY)
	{
		// False with an empty reason means the bits ran out; ParseSnapshot supplies the text for
		// that case.
		if (!ReadNetValue(prop, reader, value))
			return false;
		// The terminator needs a place too: a buffer of 32 takes at most 31 characters. A value
		// without a paired receive property has no such limit, as it is stored nowhere.
		if (prop.m_PropKind == SENDPROP_STRING && binding.m_pProp &&
			value.m_nStringLength >= binding.m_pProp->m_nStringBufferSize)
		{
			reason = "string " + entry.m_Path + " longer than its receive buffer";
			return false;
		}
		return true;
	}
	int nLength = static_cast<int>(reader.ReadUnsignedBits(prop.GetNumArrayLengthBits()));
	// The length must fit both sides. If the server's array has 8 elements and the client's 4, a
	// length of 5 is refused although the server's property allows it.
	if (nLength > prop.m_nElementCount || (binding.m_pProp && nLength > binding.m_pProp->m_nElementCount))
	{
		reason = "array " + entry.m_Path + " longer than its property";
		return false;
	}
	for (int i = 0; i < nLength; ++i)
	{
		if (!ReadNetValue(*entry.m_pValueProp, reader, value))
			return false;
		if (entry.m_pValueProp->m_PropKind == SENDPROP_STRING && binding.m_pElement &&
			value.m_nStringLength >= binding.m_pElement->m_nStringBufferSize)
		{
			reason = "string element of " + entry.m_Path + " longer than its receive buffer";
			return false;
		}
	}
	// With a length of 0 the loop checks nothing, so an overflow in reading the length itself is
	// caught here.
	return !reader.IsOverflowed();
}

} // namespace

bool ParseSnapshot(const CNetClassTable &classes, const std::vector<KnownEntity> &known, const uint8_t *pData,
				   int nBytes, int nBits, ParsedSnapshot &out, std::string &reason)
{
	// The caller's record keeps its capacity from packet to packet.
	out.m_Records.clear();
	out.m_Values.clear();
	out.m_nFromTick = -1;
	CBitReader reader("snapshot", pData, nBytes, nBits);
	out.m_nTick = static_cast<int>(reader.ReadUnsignedBits(SNAPSHOT_TICK_BITS));
	out.m_bFullUpdate = reader.ReadBit() != 0;
	if (!out.m_bFullUpdate)
		out.m_nFromTick = static_cast<int>(reader.ReadUnsignedBits(SNAPSHOT_TICK_BITS));
	// A full update starts from nothing: what it does not enter is gone.
	std::vector<KnownEntity> slots = out.m_bFullUpdate ? std::vector<KnownEntity>() : known;
	// Gives a full update its empty slots, each with serial and class -1.
	slots.resize(SNAPSHOT_MAX_ENTITIES);
	while (!reader.IsOverflowed() && reader.ReadBit())
	{
		ParsedRecord record;
		record.m_Op = static_cast<SnapshotOp>(reader.ReadUnsignedBits(SNAPSHOT_OP_BITS));
		record.m_iIndex = static_cast<int>(reader.ReadUnsignedBits(SNAPSHOT_INDEX_BITS));
		record.m_iSerial = static_cast<int>(reader.ReadUnsignedBits(SNAPSHOT_SERIAL_BITS));
		record.m_iClass = -1;
		record.m_iFirstValue = static_cast<int>(out.m_Values.size());
		record.m_nValues = 0;
		if (record.m_Op == SNAPSHOT_ENTER)
			record.m_iClass = static_cast<int>(reader.ReadUnsignedBits(classes.ClassIDBits()));
		// Leaves the loop before any cut-off field is used; the check after the loop sets the
		// reason.
		if (reader.IsOverflowed())
			break;
		// An 11-bit index is at most 2047, so it always falls within the 2048 slots.
		KnownEntity &slot = slots[static_cast<size_t>(record.m_iIndex)];
		switch (record.m_Op)
		{
		case SNAPSHOT_ENTER:
			// The id's bits can express more than the number of classes, so the range needs its
			// own check.
			if (record.m_iClass >= classes.Count())
			{
				reason = "class id out of range";
				return false;
			}
			// Recorded in the copy at once, so that a later record of this packet for the same
			// slot is read with the new class.
			slot = {record.m_iSerial, record.m_iClass};
			break;
		case SNAPSHOT_UPDATE:
			if (slot.m_iClass < 0 || slot.m_iSerial != record.m_iSerial)
			{
				reason = "update of entity " + std::to_string(record.m_iIndex) + " that is not held";
				return false;
			}
			record.m_iClass = slot.m_iClass;
			break;
		case SNAPSHOT_DELETE:
			if (slot.m_iSerial == record.m_iSerial)
				slot = KnownEntity();
			break;
		// A leaving entity keeps its slot: it is still held, and a later update of it is valid.
		default:
			break;
		}
		if (record.m_iClass >= 0 && !ParseEntityValues(classes.Class(record.m_iClass), reader, out.m_Values, reason))
		{
			if (reason.empty())
				reason = "packet ends before its data";
			return false;
		}
		// With 10 values noted before this record and 3 read for it, the record gets first value
		// 10 and count 3; leave and delete records get count 0.
		record.m_nValues = static_cast<int>(out.m_Values.size()) - record.m_iFirstValue;
		out.m_Records.push_back(record);
	}
	if (reader.IsOverflowed())
	{
		reason = "packet ends before its data";
		return false;
	}
	return true;
}

bool ParseEntityValues(const NetClass &netClass, CBitReader &reader, std::vector<ParsedValue> &values,
					   std::string &reason)
{
	const CSendTableLayout &layout = *netClass.m_pLayout;
	const int nEntries = static_cast<int>(layout.Entries().size());
	while (reader.ReadBit())
	{
		int iEntry = static_cast<int>(reader.ReadUnsignedBits(layout.IndexBits()));
		if (reader.IsOverflowed())
			break;
		// Guards both the layout entries and the bindings, which run in parallel with one binding
		// per entry.
		if (iEntry >= nEntries)
		{
			reason = "property index out of range";
			return false;
		}
		// Measured after the position, so the range covers the value alone. A position of 7 bits
		// starting at bit 100 puts the start at 107, and a 9-bit value is noted as 107 with length
		// 9.
		int iStart = reader.GetNumBitsRead();
		const size_t i = static_cast<size_t>(iEntry);
		if (!SkipValue(layout.Entries()[i], netClass.m_Bindings[i], reader, reason))
			return false;
		values.push_back({iEntry, iStart, reader.GetNumBitsRead() - iStart});
	}
	return !reader.IsOverflowed();
}
