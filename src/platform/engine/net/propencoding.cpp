/*
 * Converts single networked values to and from bits in the encoding chosen by the send property's
 * kind, flags and bit count. WriteNetValue and ReadNetValue branch on the kind, and floats and
 * vector components go on to WriteNetFloat and ReadNetFloat. The stream does not say which
 * encoding was used, so each writer and its reader must make the same choices in the same order,
 * or everything after that value is misread.
 */
#include "engine/net/propencoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The top integer of a quantised float's bit range.
double QuantisedTop(int nBits)
{
	// Eight bits give 255, while 32 bits stop at 4294967294, one below the largest unsigned value.
	// Writer and reader both divide the range by this top.
	return nBits >= 32 ? 4294967294.0 : static_cast<double>((uint64_t{1} << nBits) - 1);
}
} // namespace

uint32_t QuantiseNetFloat(const SendProp &prop, float value)
{
	double top = QuantisedTop(prop.m_nBitCount);
	// The ends are exact whatever the multiplier; beyond them the value is clamped.
	if (!(value > prop.m_flLow))
		return 0;
	if (value >= prop.m_flHigh)
		return static_cast<uint32_t>(top);
	// Adding a half before the cast truncates rounds to the nearest step. With low -10, high 245,
	// 8 bits and a scale of 1, 20.6 becomes 31.1, is sent as 31 and reads back as about 21. The
	// minimum keeps a scale that overshoots within the bit count.
	double scaled = (static_cast<double>(value) - prop.m_flLow) * prop.m_flQuantScale + 0.5;
	return static_cast<uint32_t>(std::min(scaled, top));
}

int NetIntegerBits(const SendProp &prop)
{
	return prop.m_nBitCount >= 1 && prop.m_nBitCount <= 32 ? prop.m_nBitCount : 32;
}

bool IsQuantisedFloat(const SendProp &prop)
{
	return !(prop.m_nFlags & (SENDFLAG_COORD | SENDFLAG_NORMAL | SENDFLAG_NOSCALE)) && prop.m_nBitCount >= 1 &&
		   prop.m_nBitCount <= 32;
}

void WriteNetFloat(const SendProp &prop, float value, CBitWriter &writer)
{
	// The coordinate flag wins over the normal flag when both are set; ReadNetFloat tests them in
	// the same order.
	if (prop.m_nFlags & SENDFLAG_COORD)
		writer.WriteCoord(value);
	else if (prop.m_nFlags & SENDFLAG_NORMAL)
		writer.WriteNormal(value);
	else if (!IsQuantisedFloat(prop))
		writer.WriteFloat(value);
	else
		writer.WriteUnsignedBits(QuantiseNetFloat(prop, value), prop.m_nBitCount);
}

float ReadNetFloat(const SendProp &prop, CBitReader &reader)
{
	if (prop.m_nFlags & SENDFLAG_COORD)
		return reader.ReadCoord();
	if (prop.m_nFlags & SENDFLAG_NORMAL)
		return reader.ReadNormal();
	if (!IsQuantisedFloat(prop))
		return reader.ReadFloat();
	uint32_t quantised = reader.ReadUnsignedBits(prop.m_nBitCount);
	double top = QuantisedTop(prop.m_nBitCount);
	// The top returns high itself, free of rounding. With 32 bits, 4294967295 also ends here, so
	// the fraction below stays under 1.
	if (quantised >= top)
		return prop.m_flHigh;
	double fraction = quantised / top;
	return static_cast<float>(prop.m_flLow + fraction * (static_cast<double>(prop.m_flHigh) - prop.m_flLow));
}

void WriteNetValue(const SendProp &prop, const NetValue &value, CBitWriter &writer)
{
	switch (prop.m_PropKind)
	{
	case SENDPROP_INT:
		if (prop.m_nFlags & SENDFLAG_UNSIGNED)
			writer.WriteUnsignedBits(static_cast<unsigned>(value.m_nValue), NetIntegerBits(prop));
		else
			writer.WriteSignedBits(value.m_nValue, NetIntegerBits(prop));
		break;
	case SENDPROP_FLOAT:
		WriteNetFloat(prop, value.m_flValue, writer);
		break;
	case SENDPROP_VECTOR:
		for (float component : value.m_vecValue)
			WriteNetFloat(prop, component, writer);
		break;
	case SENDPROP_STRING:
	{
		// A longer text is cut to what the length field carries.
		const char *pszText = value.m_pszValue ? value.m_pszValue : "";
		size_t length = strnlen(pszText, NET_MAX_STRING_LENGTH);
		writer.WriteUnsignedBits(static_cast<unsigned>(length), NET_STRING_LENGTH_BITS);
		writer.WriteBytes(pszText, static_cast<int>(length));
		break;
	}
	default:
		break;
	}
}

bool ReadNetValue(const SendProp &prop, CBitReader &reader, NetReadValue &out)
{
	switch (prop.m_PropKind)
	{
	case SENDPROP_INT:
		out.m_nInt = (prop.m_nFlags & SENDFLAG_UNSIGNED) ? static_cast<int>(reader.ReadUnsignedBits(NetIntegerBits(prop)))
														 : reader.ReadSignedBits(NetIntegerBits(prop));
		break;
	case SENDPROP_FLOAT:
		out.m_vecFloats[0] = ReadNetFloat(prop, reader);
		break;
	case SENDPROP_VECTOR:
		for (float &component : out.m_vecFloats)
			component = ReadNetFloat(prop, reader);
		break;
	case SENDPROP_STRING:
		// Nine bits carry at most 511, so the terminator always fits the 512-character buffer.
		out.m_nStringLength = static_cast<int>(reader.ReadUnsignedBits(NET_STRING_LENGTH_BITS));
		reader.ReadBytes(out.m_szString, out.m_nStringLength);
		out.m_szString[out.m_nStringLength] = '\0';
		break;
	// An array consumes no bits here, and the result then only tells whether the reader had
	// already overflowed.
	default:
		break;
	}
	return !reader.IsOverflowed();
}
