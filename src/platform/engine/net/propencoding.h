// How the engine writes one networked value in the encoding its send property
// names: integers in their bit count (signed unless unsigned), quantised floats
// between the property's low and high in their bit count, raw floats in 32
// bits, coordinates and normals in the core's encodings, vectors as three
// floats, strings behind their length, arrays behind their element count.
#pragma once

#include "ostrum1/network/bitbuf.h"
#include "ostrum1/network/sendprop.h"

#include <cstdint>

// Bits of a string's length on the wire, and the longest string they carry.
constexpr int NET_STRING_LENGTH_BITS = 9;
constexpr int NET_MAX_STRING_LENGTH = (1 << NET_STRING_LENGTH_BITS) - 1;

// The bits an integer property takes: its bit count, or 32 outside 1..32.
int NetIntegerBits(const SendProp &prop);
// A float sent as an integer between the property's low and high.
bool IsQuantisedFloat(const SendProp &prop);

// The integer a quantised float is sent as: low and high at the ends, a value
// beyond them (or not a number) as the nearer end (low).
uint32_t QuantiseNetFloat(const SendProp &prop, float value);

// A float in the property's encoding; a quantised one beyond low or high is
// sent as low or high (a value that is not a number as low).
void WriteNetFloat(const SendProp &prop, float value, CBitWriter &writer);
float ReadNetFloat(const SendProp &prop, CBitReader &reader);

// The value a value proxy produced, in the encoding of prop (not an array: the
// caller writes an array's length and then each element with its element property).
void WriteNetValue(const SendProp &prop, const NetValue &value, CBitWriter &writer);

// One value read back: an integer, one or three floats, or a text of at most
// NET_MAX_STRING_LENGTH characters.
struct NetReadValue
{
	int m_nInt = 0;
	float m_vecFloats[3] = {0.0f, 0.0f, 0.0f};
	int m_nStringLength = 0;
	// Terminated after the text; only a string value writes it.
	char m_szString[NET_MAX_STRING_LENGTH + 1];
};

// Reads a value of prop (not an array); false when the bits run out.
bool ReadNetValue(const SendProp &prop, CBitReader &reader, NetReadValue &out);
