// The widths and encodings of single networked values as the snapshot traffic
// writes them, and their round trips.
#include "engine/net/propencoding.h"
#include "ostrum1/network/sendpropbuilders.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{
// One row of the tables below: a prop, the value sent through it, and the width and value that
// must come out. A row fills either the float pair or the integer pair and leaves the other at 0,
// because each table's loop reads only its own pair.
struct ValueCase
{
	const char *m_pszName;
	SendProp m_Prop;
	float m_flSent;	 // for floats
	int m_nSent;	 // for integers
	int m_nBits;	 // bits the value takes
	float m_flRead;	 // what comes back for floats
	int m_nRead;	 // what comes back for integers
};

// Encodes the value and decodes it again from the same bytes. The reader gets the exact bit count,
// and the read must succeed and use up exactly those bits, so a writer and reader that disagree on
// a width fail here even if the value looks right. The checks are non-fatal, so the caller gets a
// result either way.
NetReadValue RoundTrip(const SendProp &prop, const NetValue &value, int &nBits)
{
	unsigned char buffer[1024] = {};
	CBitWriter writer(buffer, sizeof(buffer));
	WriteNetValue(prop, value, writer);
	nBits = writer.GetNumBitsWritten();
	CBitReader reader(buffer, writer.GetNumBytesWritten(), nBits);
	NetReadValue read;
	EXPECT_TRUE(ReadNetValue(prop, reader, read));
	EXPECT_EQ(reader.GetNumBitsRead(), nBits);
	return read;
}

SendProp Float(int bits, int flags, float low, float high)
{
	return MakeSendPropFloat("f", 0, 4, bits, flags, low, high);
}

SendProp Int(int bits, int flags)
{
	return MakeSendPropInt("i", 0, 4, bits, flags);
}

// An 8-bit float from 0 to 10 that keeps its low end exact.
const SendProp ROUND_DOWN = Float(8, SENDFLAG_ROUNDDOWN, 0.0f, 10.0f);
// And one that keeps its high end exact.
const SendProp ROUND_UP = Float(8, SENDFLAG_ROUNDUP, 0.0f, 10.0f);
// With neither rounding flag, both ends of the range must survive exactly, as the two 20-bit rows
// check.
const SendProp QUANTISED_20 = Float(20, 0, -4096.0f, 4096.0f);
// NaN never compares equal, even to itself, so its row expects the low end of the range instead.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// The rounding rows take the end that is not kept exact from the prop itself, since it need not
// equal the 0 or 10 passed in. Coordinates vary in width with their value: 0 takes 2 bits, -1/32
// takes 8. The props above must stay defined before this table, as objects in one file are
// initialised in order of definition.
const ValueCase FLOAT_CASES[] = {
	{"round-down low", ROUND_DOWN, 0.0f, 0, 8, 0.0f, 0},
	{"round-down high", ROUND_DOWN, ROUND_DOWN.m_flHigh, 0, 8, ROUND_DOWN.m_flHigh, 0},
	{"round-up low", ROUND_UP, ROUND_UP.m_flLow, 0, 8, ROUND_UP.m_flLow, 0},
	{"round-up high", ROUND_UP, 10.0f, 0, 8, 10.0f, 0},
	{"20 bits high", QUANTISED_20, 4096.0f, 0, 20, 4096.0f, 0},
	{"20 bits low", QUANTISED_20, -4096.0f, 0, 20, -4096.0f, 0},
	{"above high clamps", ROUND_UP, 1e9f, 0, 8, 10.0f, 0},
	{"below low clamps", ROUND_UP, -1e9f, 0, 8, ROUND_UP.m_flLow, 0},
	{"not a number is low", ROUND_UP, NaN, 0, 8, ROUND_UP.m_flLow, 0},
	{"coordinate -1/32", Float(0, SENDFLAG_COORD, 0.0f, 0.0f), -1.0f / 32.0f, 0, 8, -1.0f / 32.0f, 0},
	{"coordinate 0", Float(0, SENDFLAG_COORD, 0.0f, 0.0f), 0.0f, 0, 2, 0.0f, 0},
	{"raw float", Float(32, 0, 0.0f, 1.0f), 1234.5678f, 0, 32, 1234.5678f, 0},
	{"normal -1", Float(0, SENDFLAG_NORMAL, -1.0f, 1.0f), -1.0f, 0, 12, -1.0f, 0},
};

// The rows sit where sign handling shows: -512 is the lowest signed 10-bit value, 0x1FFFFF has all
// 21 bits set and must not come back as -1, and 250 would read as -6 if its 8 bits were taken as
// signed. A bit count of -1 gives the full 32 bits of a 4-byte integer.
const ValueCase INT_CASES[] = {
	{"signed 7 bits -5", Int(7, 0), 0.0f, -5, 7, 0.0f, -5},
	{"signed 10 bits low", Int(10, 0), 0.0f, -512, 10, 0.0f, -512},
	{"handle none 0x1FFFFF", Int(21, SENDFLAG_UNSIGNED), 0.0f, 0x1FFFFF, 21, 0.0f, 0x1FFFFF},
	{"time byte 250", Int(8, SENDFLAG_UNSIGNED), 0.0f, 250, 8, 0.0f, 250},
	{"32 bits", Int(-1, 0), 0.0f, -123456789, 32, 0.0f, -123456789},
};
} // namespace

TEST(SnapshotEncoding, FloatsKeepTheirWidthsAndEnds)
{
	for (const ValueCase &c : FLOAT_CASES)
	{
		// Names the row in failures, including those raised inside RoundTrip.
		SCOPED_TRACE(c.m_pszName);
		NetValue value;
		value.m_flValue = c.m_flSent;
		int nBits = 0;
		NetReadValue read = RoundTrip(c.m_Prop, value, nBits);
		EXPECT_EQ(nBits, c.m_nBits);
		// Exact comparison works because the rows hold range ends, clamped values or floats that
		// travel unchanged; values between steps are tested with a tolerance further down.
		EXPECT_EQ(read.m_vecFloats[0], c.m_flRead);
	}
}

TEST(SnapshotEncoding, IntegersKeepTheirWidthsAndSigns)
{
	for (const ValueCase &c : INT_CASES)
	{
		SCOPED_TRACE(c.m_pszName);
		NetValue value;
		value.m_nValue = c.m_nSent;
		int nBits = 0;
		NetReadValue read = RoundTrip(c.m_Prop, value, nBits);
		EXPECT_EQ(nBits, c.m_nBits);
		EXPECT_EQ(read.m_nInt, c.m_nRead);
	}
}

TEST(SnapshotEncoding, QuantisedFloatsRoundTripWithinAStep)
{
	const SendProp prop = Float(12, 0, 0.0f, 100.0f);
	// 12 bits give 4096 codes and so 4095 steps of about 0.0244. Rounding to the nearest code is
	// off by at most half a step, about 0.0122; 50.0 lands on code 2047.5 and so meets that worst
	// case. The extra 1e-4 covers float arithmetic.
	const float step = 100.0f / 4095.0f;
	for (float sent : {0.1f, 33.3f, 50.0f, 99.99f})
	{
		NetValue value;
		value.m_flValue = sent;
		int nBits = 0;
		EXPECT_NEAR(RoundTrip(prop, value, nBits).m_vecFloats[0], sent, step / 2.0f + 1e-4f);
	}
}

TEST(SnapshotEncoding, VectorsAreThreeFloatsAndStringsCarryTheirLength)
{
	const SendProp vector = MakeSendPropVector("v", 0, 12, 0, SENDFLAG_NOSCALE, 0.0f, 0.0f);
	NetValue value;
	value.m_vecValue[0] = 1.5f;
	value.m_vecValue[1] = -2.0f;
	value.m_vecValue[2] = 1e6f;
	int nBits = 0;
	NetReadValue read = RoundTrip(vector, value, nBits);
	EXPECT_EQ(nBits, 96);
	EXPECT_EQ(read.m_vecFloats[1], -2.0f);
	EXPECT_EQ(read.m_vecFloats[2], 1e6f);

	const SendProp text = MakeSendPropString("s", 0, 64);
	value.m_pszValue = "door_1";
	read = RoundTrip(text, value, nBits);
	// The length field is followed by the six characters of "door_1", with no terminator sent.
	EXPECT_EQ(nBits, NET_STRING_LENGTH_BITS + 6 * 8);
	EXPECT_STREQ(read.m_szString, "door_1");

	// A text longer than the length field carries is cut to it.
	std::string longText(NET_MAX_STRING_LENGTH + 40, 'x');
	// The value holds a bare pointer, so longText has to outlive the round trip.
	value.m_pszValue = longText.c_str();
	read = RoundTrip(text, value, nBits);
	EXPECT_EQ(read.m_nStringLength, NET_MAX_STRING_LENGTH);
}

TEST(SnapshotEncoding, AReadPastTheEndFails)
{
	const SendProp text = MakeSendPropString("s", 0, 64);
	// All bits set make the length field claim far more text than these four bytes can hold.
	unsigned char buffer[4] = {0xFF, 0xFF, 0xFF, 0xFF};
	CBitReader reader(buffer, sizeof(buffer));
	NetReadValue read;
	EXPECT_FALSE(ReadNetValue(text, reader, read));
	// Even a failed read must leave the length within its limit.
	EXPECT_LE(read.m_nStringLength, NET_MAX_STRING_LENGTH);
}
