// The layout of a snapshot packet, shared by its writer and its reader:
// a header (the server tick, a full-update bit, for a delta the tick it is
// taken against), then entity records behind a continue bit, each an
// operation, the entity's 11-bit index and 10-bit serial, for an entering
// entity its class id, and for entering and updated entities their changed
// values: behind a continue bit each, the value's position in the class's
// flattened send table and the value in its property's encoding.
#pragma once

enum SnapshotOp
{
	SNAPSHOT_ENTER = 0,	 // starts being sent: every value follows
	SNAPSHOT_UPDATE = 1, // sent before and now: the changed values follow
	SNAPSHOT_LEAVE = 2,	 // still exists but is no longer sent
	SNAPSHOT_DELETE = 3, // gone from the server
};

constexpr int SNAPSHOT_OP_BITS = 2;
constexpr int SNAPSHOT_INDEX_BITS = 11;
constexpr int SNAPSHOT_SERIAL_BITS = 10;
constexpr int SNAPSHOT_TICK_BITS = 32;
constexpr int SNAPSHOT_MAX_ENTITIES = 1 << SNAPSHOT_INDEX_BITS;
constexpr int SNAPSHOT_SERIAL_MASK = (1 << SNAPSHOT_SERIAL_BITS) - 1;

class ClassTableRegistration;

// One networked entity of the server at a tick, as the snapshot writer takes it.
struct SnapshotSource
{
	int m_iIndex;  // edict index, 0..2047
	int m_iSerial; // serial of its handle (the low 10 bits are sent)
	const ClassTableRegistration *m_pClass;
	const void *m_pObject; // what the send table's offsets count from
	bool m_bTransmit;	   // in the client's transmit set this tick
	// A networked value may have changed since the previous tick's snapshot
	// (the server marked its edict changed); an unmarked entity keeps the
	// values it was last encoded with.
	bool m_bChanged = true;
};
