// The engine's encoding of one entity's networked values: each value the send
// table's proxies produce goes out as a continue bit, the property's position
// in the flattened layout, an array element's index, and the value in the
// property's encoding; a 0 bit ends the entity.
#pragma once

#include "engine/network/sendtablelayout.h"
#include "ostrum1/network/bitbuf.h"

#include <string>
#include <vector>

// Every client, for EncodeEntity.
constexpr int ALL_CLIENTS = -1;

// One value as the receiving side reads it back.
struct DecodedSendValue
{
	int m_iEntry;	// position in the layout
	int m_iElement; // element of an array property, else 0
	SendPropKind m_Kind;
	int m_nValue = 0;
	bool m_bUnsigned = false; // an integer sent without sign
	float m_vecValue[3] = {0.0f, 0.0f, 0.0f};
	std::string m_String;
};

// Writes the values of pObject that go to that client slot (ALL_CLIENTS: every
// nested table, whoever it is meant for); false when the writer overflowed.
bool EncodeEntity(const CSendTableLayout &layout, const void *pObject, CBitWriter &writer, int client = ALL_CLIENTS);
// Reads values back until the end bit; false, with what was read so far, when
// the bits are cut short or name a property (or array element) the layout
// does not have.
bool DecodeEntity(const CSendTableLayout &layout, CBitReader &reader, std::vector<DecodedSendValue> &values);

// The values of pObject as every client would read them: encoded into a buffer
// of its own (64 KiB) and read back. False when they do not fit the buffer; bComplete
// tells whether all of them read back.
bool SnapshotEntity(const CSendTableLayout &layout, const void *pObject, std::vector<DecodedSendValue> &values,
					int &nBits, bool &bComplete);

// A decoded value as text: integers in decimal (unsigned ones as such), floats and vectors with %g,
// strings in double quotes.
std::string FormatSendValue(const DecodedSendValue &value);
