// Reads a snapshot packet's structure without applying it: the header, each
// entity record and where each value's bits lie. Nothing in the packet is
// trusted: a class id, a value's position, a string's or an array's length
// beyond what the tables allow, or a read past the packet's end refuses it.
#pragma once

#include "engine/net/snapshotformat.h"

#include <cstdint>
#include <string>
#include <vector>

class CBitReader;
class CNetClassTable;
struct NetClass;

// What the receiving side holds in an entity slot: the serial and class id
// of the entity it was last sent there, class -1 for none.
struct KnownEntity
{
	int m_iSerial = -1;
	int m_iClass = -1;
};

struct ParsedValue
{
	int m_iEntry;	 // position in the class's flattened send table
	int m_iStartBit; // where the value's bits start in the packet
	int m_nBits;
};

struct ParsedRecord
{
	SnapshotOp m_Op;
	int m_iIndex;
	int m_iSerial;
	int m_iClass; // the class of an entering or updated entity; -1 otherwise
	int m_iFirstValue;
	int m_nValues;
};

struct ParsedSnapshot
{
	int m_nTick = 0;
	bool m_bFullUpdate = false;
	int m_nFromTick = -1; // a delta's acknowledged tick
	std::vector<ParsedRecord> m_Records;
	std::vector<ParsedValue> m_Values;
};

// False, with the reason, for bytes that are not a packet these tables can
// read; known holds SNAPSHOT_MAX_ENTITIES slots (the values of an updated
// entity are read with the class it holds there; an update of an entity it
// does not hold is refused).
bool ParseSnapshot(const CNetClassTable &classes, const std::vector<KnownEntity> &known, const uint8_t *pData,
				   int nBytes, int nBits, ParsedSnapshot &out, std::string &reason);
// Reads the values of one entity of the class (behind a continue bit each,
// its position and its bits) and appends where each lies; false, with the
// reason, for a value the tables do not allow or a read past the end.
bool ParseEntityValues(const NetClass &netClass, CBitReader &reader, std::vector<ParsedValue> &values,
					   std::string &reason);
