#include "engine/network/entitysnapshot.h"

#include "ostrum1/network/sendtablewalker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int MAX_STRING_LENGTH = 512;
// Room for an entity's values: a few thousand bits for the largest tables.
constexpr int ENTITY_SNAPSHOT_BYTES = 64 * 1024;

// Integers outside 1..32 bits (no builder makes them) go as whole words.
int IntegerBits(const SendProp &prop)
{
	return prop.m_nBitCount >= 1 && prop.m_nBitCount <= 32 ? prop.m_nBitCount : 32;
}

// The top integer of a quantised float's bit range.
double QuantisedTop(int nBits)
{
	return nBits >= 32 ? 4294967294.0 : static_cast<double>((uint64_t{1} << nBits) - 1);
}

bool IsRawFloat(const SendProp &prop)
{
	return (prop.m_nFlags & SENDFLAG_NOSCALE) || prop.m_nBitCount <= 0 || prop.m_nBitCount > 32;
}

void WriteFloat(const SendProp &prop, float value, CBitWriter &writer)
{
	if (prop.m_nFlags & SENDFLAG_COORD)
		writer.WriteCoord(value);
	else if (prop.m_nFlags & SENDFLAG_NORMAL)
		writer.WriteNormal(value);
	else if (IsRawFloat(prop))
		writer.WriteFloat(value);
	else
	{
		double top = QuantisedTop(prop.m_nBitCount);
		double scaled = (static_cast<double>(value) - prop.m_flLow) * prop.m_flQuantScale;
		// Also maps a value that is not a number to the low end.
		scaled = scaled >= 0.0 ? std::min(scaled + 0.5, top) : 0.0;
		writer.WriteUnsignedBits(static_cast<uint32_t>(scaled), prop.m_nBitCount);
	}
}

float ReadFloat(const SendProp &prop, CBitReader &reader)
{
	if (prop.m_nFlags & SENDFLAG_COORD)
		return reader.ReadCoord();
	if (prop.m_nFlags & SENDFLAG_NORMAL)
		return reader.ReadNormal();
	if (IsRawFloat(prop))
		return reader.ReadFloat();
	double fraction = reader.ReadUnsignedBits(prop.m_nBitCount) / QuantisedTop(prop.m_nBitCount);
	return static_cast<float>(prop.m_flLow + fraction * (static_cast<double>(prop.m_flHigh) - prop.m_flLow));
}

void WriteValue(const SendProp &prop, const NetValue &value, CBitWriter &writer)
{
	switch (prop.m_PropKind)
	{
	case SENDPROP_INT:
		if (prop.m_nFlags & SENDFLAG_UNSIGNED)
			writer.WriteUnsignedBits(static_cast<unsigned>(value.m_nValue), IntegerBits(prop));
		else
			writer.WriteSignedBits(value.m_nValue, IntegerBits(prop));
		break;
	case SENDPROP_FLOAT:
		WriteFloat(prop, value.m_flValue, writer);
		break;
	case SENDPROP_VECTOR:
		for (float component : value.m_vecValue)
			WriteFloat(prop, component, writer);
		break;
	case SENDPROP_STRING:
	{
		// At most the engine's string length, cut where the text is longer.
		const char *pszText = value.m_pszValue ? value.m_pszValue : "";
		size_t length = strnlen(pszText, MAX_STRING_LENGTH - 1);
		writer.WriteBytes(pszText, static_cast<int>(length));
		writer.WriteUInt8(0);
		break;
	}
	default:
		break;
	}
}

void ReadValue(const SendProp &prop, CBitReader &reader, DecodedSendValue &out)
{
	out.m_Kind = prop.m_PropKind;
	switch (prop.m_PropKind)
	{
	case SENDPROP_INT:
		out.m_bUnsigned = (prop.m_nFlags & SENDFLAG_UNSIGNED) != 0;
		out.m_nValue = out.m_bUnsigned
						   ? static_cast<int>(reader.ReadUnsignedBits(IntegerBits(prop)))
						   : reader.ReadSignedBits(IntegerBits(prop));
		break;
	case SENDPROP_FLOAT:
		out.m_vecValue[0] = ReadFloat(prop, reader);
		break;
	case SENDPROP_VECTOR:
		for (float &component : out.m_vecValue)
			component = ReadFloat(prop, reader);
		break;
	case SENDPROP_STRING:
	{
		char text[MAX_STRING_LENGTH];
		reader.ReadString(text, sizeof(text));
		out.m_String = text;
		break;
	}
	default:
		break;
	}
}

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
		m_Owners.push_back(&prop);
		return true;
	}

	void LeaveTable(const SendPropTable &) override { m_Owners.pop_back(); }

	void VisitValue(const SendProp &prop, int iElement, const NetValue &value) override
	{
		int iEntry = m_Layout.Find(m_Owners.empty() ? nullptr : m_Owners.back(), &prop);
		if (iEntry < 0)
			return;
		const SendLayoutEntry &entry = m_Layout.Entries()[static_cast<size_t>(iEntry)];
		m_Writer.WriteBit(1);
		m_Writer.WriteUnsignedBits(static_cast<unsigned>(iEntry), m_Layout.IndexBits());
		if (prop.m_PropKind == SENDPROP_ARRAY)
			m_Writer.WriteUnsignedBits(static_cast<unsigned>(iElement), prop.GetNumArrayLengthBits());
		WriteValue(*entry.m_pValueProp, value, m_Writer);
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
		ReadValue(*entry.m_pValueProp, reader, value);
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
