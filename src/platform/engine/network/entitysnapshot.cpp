/*
 * Turns an object's networked values into the engine's bit stream and reads such a stream back
 * into decoded values. Encoding walks the send table with a visitor that looks up a value's
 * position in the layout and writes it. Decoding needs an equal layout, because the stream names
 * properties by position alone. SnapshotEntity runs both in turn, and FormatSendValue turns a
 * result into text.
 */
#include "engine/network/entitysnapshot.h"

#include "engine/net/propencoding.h"
#include "ostrum1/network/sendtablewalker.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
// Room for an entity's values: a few thousand bits for the largest tables.
constexpr int ENTITY_SNAPSHOT_BYTES = 64 * 1024;

void DecodeSendValue(const SendProp &prop, CBitReader &reader, DecodedSendValue &out)
{
	out.m_Kind = prop.m_PropKind;
	out.m_bUnsigned = prop.m_PropKind == SENDPROP_INT && (prop.m_nFlags & SENDFLAG_UNSIGNED);
	NetReadValue value;
	// A failed read returns with the kind set and the value fields at their defaults; DecodeEntity
	// then judges by the reader's overflow state.
	if (!ReadNetValue(prop, reader, value))
		return;
	out.m_nValue = value.m_nInt;
	std::copy(std::begin(value.m_vecFloats), std::end(value.m_vecFloats), std::begin(out.m_vecValue));
	out.m_String.assign(value.m_szString, static_cast<size_t>(value.m_nStringLength));
}

// Keeps a stack of the table properties being walked, since Find needs the owning property as well
// as the value's own. The stack is empty at the root table, where the owner is null.
class CEntityEncoder final : public ISendValueVisitor
{
public:
	CEntityEncoder(const CSendTableLayout &layout, CBitWriter &writer, int client)
		: m_Layout(layout), m_Writer(writer), m_nClient(client)
	{
	}

	bool EnterTable(const SendPropTable &, const SendProp &prop, const CSendProxyRecipients &recipients) override
	{
		if (m_nClient != ALL_CLIENTS && !recipients.IsRecipient(m_nClient))
			return false;
		// Pushed after the recipient check, so LeaveTable must be called just for tables accepted
		// here, or the stack loses its place.
		m_Owners.push_back(&prop);
		return true;
	}

	void LeaveTable(const SendPropTable &) override { m_Owners.pop_back(); }

	void VisitValue(const SendProp &prop, int iElement, const NetValue &value) override
	{
		int iEntry = m_Layout.Find(m_Owners.empty() ? nullptr : m_Owners.back(), &prop);
		// A value without a layout position is skipped before any bit goes out, which keeps the
		// stream readable.
		if (iEntry < 0)
			return;
		const SendLayoutEntry &entry = m_Layout.Entries()[static_cast<size_t>(iEntry)];
		m_Writer.WriteBit(1);
		m_Writer.WriteUnsignedBits(static_cast<unsigned>(iEntry), m_Layout.IndexBits());
		if (prop.m_PropKind == SENDPROP_ARRAY)
			m_Writer.WriteUnsignedBits(static_cast<unsigned>(iElement), prop.GetNumArrayLengthBits());
		WriteNetValue(*entry.m_pValueProp, value, m_Writer);
	}

private:
	const CSendTableLayout &m_Layout;
	CBitWriter &m_Writer;
	int m_nClient;
	std::vector<const SendProp *> m_Owners;
};
} // namespace

bool EncodeEntity(const CSendTableLayout &layout, const void *pObject, CBitWriter &writer, int client)
{
	CEntityEncoder encoder(layout, writer, client);
	ReadSendTableValues(layout.Table(), pObject, encoder);
	writer.WriteBit(0);
	return !writer.IsOverflowed();
}

bool DecodeEntity(const CSendTableLayout &layout, CBitReader &reader, std::vector<DecodedSendValue> &values)
{
	const std::vector<SendLayoutEntry> &entries = layout.Entries();
	while (reader.ReadBit())
	{
		int iEntry = static_cast<int>(reader.ReadUnsignedBits(layout.IndexBits()));
		// The index field can hold more than the layout has: with 5 entries, a 3-bit index may
		// read 5, 6 or 7, and those are refused before the lookup.
		if (reader.IsOverflowed() || iEntry >= static_cast<int>(entries.size()))
			return false;
		const SendLayoutEntry &entry = entries[static_cast<size_t>(iEntry)];
		DecodedSendValue value;
		value.m_iEntry = iEntry;
		value.m_iElement = entry.m_pProp->m_PropKind == SENDPROP_ARRAY
							   ? static_cast<int>(reader.ReadUnsignedBits(entry.m_pProp->GetNumArrayLengthBits()))
							   : 0;
		if (value.m_iElement >= entry.m_pProp->m_nElementCount && entry.m_pProp->m_PropKind == SENDPROP_ARRAY)
			return false;
		DecodeSendValue(*entry.m_pValueProp, reader, value);
		if (reader.IsOverflowed())
			return false;
		values.push_back(std::move(value));
	}
	return !reader.IsOverflowed();
}

bool SnapshotEntity(const CSendTableLayout &layout, const void *pObject, std::vector<DecodedSendValue> &values,
					int &nBits, bool &bComplete)
{
	std::vector<unsigned char> buffer(ENTITY_SNAPSHOT_BYTES);
	CBitWriter writer("entity snapshot", buffer.data(), static_cast<int>(buffer.size()));
	nBits = 0;
	bComplete = false;
	if (!EncodeEntity(layout, pObject, writer))
		return false;
	nBits = writer.GetNumBitsWritten();
	// The reader gets the exact bit count, so the unused rest of the buffer is not part of what it
	// may read.
	CBitReader reader("entity snapshot", buffer.data(), writer.GetNumBytesWritten(), nBits);
	bComplete = DecodeEntity(layout, reader, values);
	return true;
}

std::string FormatSendValue(const DecodedSendValue &value)
{
	char text[128];
	switch (value.m_Kind)
	{
	case SENDPROP_INT:
		// The same stored bits print differently by sign: -1 in m_nValue becomes 4294967295 when
		// unsigned.
		if (value.m_bUnsigned)
			snprintf(text, sizeof(text), "%u", static_cast<unsigned>(value.m_nValue));
		else
			snprintf(text, sizeof(text), "%d", value.m_nValue);
		return text;
	case SENDPROP_FLOAT:
		snprintf(text, sizeof(text), "%g", static_cast<double>(value.m_vecValue[0]));
		return text;
	case SENDPROP_VECTOR:
		snprintf(text, sizeof(text), "(%g %g %g)", static_cast<double>(value.m_vecValue[0]),
				 static_cast<double>(value.m_vecValue[1]), static_cast<double>(value.m_vecValue[2]));
		return text;
	case SENDPROP_STRING:
		return "\"" + value.m_String + "\"";
	default:
		return "?";
	}
}
