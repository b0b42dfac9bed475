// Save and restore of the physics library's objects: the byte streams the game
// adapts its save files to, the kinds of things saved, and what the
// environment is told while a save is read back.
//
// The game saves one thing at a time (an object, a joint, a controller) and
// keeps the bytes in a block of its own; on restore it hands the same bytes
// back with the same kind. Things refer to each other by an id the library
// gives them (never by address), valid within one save.
//
// Record layout (little-endian), one record per saved thing:
//   u16 version (PHYSSAVE_RECORD_VERSION), u16 kind (physsavekind_t),
//   u32 payload length (at most PHYSSAVE_MAX_PAYLOAD), payload.
// Every payload starts with the saving environment's stamp: f32 the part of a
// substep its clock kept, u32 the thing's id. What follows is the kind's own
// state (the Visit functions of qphysics/save/*record*.h list its fields in
// order). Floats are the
// values' exact bits; a restore checks counts, sizes, kinds, ids and finite
// values, and refuses, with a one-line warning, a record it cannot use.
//
// Contact caches: a body's record (from version 2) ends with its contact
// caches as a run of bytes (qphysics/save/contactcacherecord.h): where the
// broadphase keeps it, the pairs it is in and the contact manifolds it shares,
// with their cached points and the impulses the solver starts from. A restore
// rebuilds them once every body is back (post-restore), so that a run saved and
// restored goes on bit-identically to the run that was never saved. Static
// bodies the game makes again instead of saving them (the level's, made at
// load in the same order as before the save) are found by their place in the
// order of bodies, and the world object keeps its place among them; they keep
// the broadphase ids they were made with (the saved run's), which decide the
// order of a pair's bodies when a restored body meets them later. A record
// of version 1, or a damaged or unusable cache block (skipped with one
// warning), restores its body without caches: the environment then starts
// from empty caches with its things in the order they were made, the point
// ResetContactCaches brings a running environment to. Saving itself changes
// nothing.
//
// Fluids: a body's record (from version 3) ends with the fluids it was inside,
// each named by the id of the fluid's volume body. A restore of such records
// puts every body back inside its fluids without telling the game it entered
// them (bodies the restore did not make are inside the fluids their shapes
// reach into now); after records of an older version the first step tells the
// game of every body found inside a fluid, as for a body new to the world.
#pragma once

class CPhysCollide;
class IPhysicsGameTrace;
class IPhysicsObject;

constexpr unsigned short PHYSSAVE_RECORD_VERSION = 3;
// The oldest record version a restore still reads.
constexpr unsigned short PHYSSAVE_FIRST_RECORD_VERSION = 1;
constexpr unsigned int PHYSSAVE_MAX_PAYLOAD = 1u << 20;
// The id of no thing (a joint's missing body, a player with no ground).
constexpr unsigned int PHYSSAVE_NO_ID = 0xffffffffu;

// The kinds of things saved; the numbers are stored in the game's save data.
enum physsavekind_t
{
	PHYSSAVE_UNKNOWN = 0,
	PHYSSAVE_OBJECT = 1,
	PHYSSAVE_FLUID_CONTROLLER = 2,
	PHYSSAVE_SPRING = 3,
	PHYSSAVE_CONSTRAINT_GROUP = 4,
	PHYSSAVE_CONSTRAINT = 5,
	PHYSSAVE_SHADOW_CONTROLLER = 6,
	PHYSSAVE_PLAYER_CONTROLLER = 7,
	PHYSSAVE_MOTION_CONTROLLER = 8,
	PHYSSAVE_VEHICLE_CONTROLLER = 9,
	// Declared for the game's table; this library has nothing of it.
	PHYSSAVE_UNNAMED = 10,
	PHYSSAVE_KIND_COUNT
};

// Where a save's bytes go.
class IPhysicsSaveWriter
{
public:
	virtual void WriteBytes(const void *pData, int size) = 0;

protected:
	~IPhysicsSaveWriter() = default;
};

// Where a restore's bytes come from: the bytes of one saved thing.
class IPhysicsSaveReader
{
public:
	// Copies up to size bytes; answers how many were read (fewer at the end).
	virtual int ReadBytes(void *pData, int size) = 0;

protected:
	~IPhysicsSaveReader() = default;
};

// Told of a thing whose restore waited for things restored after it (a joint
// restored before its second body): once it is made, or refused (null), by
// post-restore at the latest. Its address was written at the same moment.
class IPhysicsRestoreCallback
{
public:
	virtual void ThingRestored(int kind, void *pGameData, void *pThing) = 0;

protected:
	~IPhysicsRestoreCallback() = default;
};

struct physsaveparams_t
{
	IPhysicsSaveWriter *pWriter = nullptr;
	// The thing, as the interface pointer of its kind.
	void *pObject = nullptr;
	int kind = PHYSSAVE_UNKNOWN;
	// The owning entity (unused by the library's record).
	void *pGameData = nullptr;
};

enum physprerestoremode_t
{
	// A restore begins: ids of an earlier restore are forgotten.
	PHYSRESTORE_BEGIN = 0,
	// The saved id of the old world object now means the current world object.
	PHYSRESTORE_MAP_WORLD = 1,
};

struct physprerestoreparams_t
{
	int mode = PHYSRESTORE_BEGIN;
	unsigned int oldWorldObjectId = PHYSSAVE_NO_ID;
	IPhysicsObject *pWorldObject = nullptr;
};

struct physrestoreparams_t
{
	IPhysicsSaveReader *pReader = nullptr;
	int kind = PHYSSAVE_UNKNOWN;
	// Receives the thing (as the interface pointer of its kind), or null; a
	// thing that waits for others is written here when it is made, so the
	// address must stay valid until post-restore.
	void **ppObject = nullptr;
	// Becomes the thing's game data (objects, joints).
	void *pGameData = nullptr;
	// The model the object was made from ("" for none); for the game's records.
	const char *pszModelName = "";
	// The collision model of an object (kind 1); null rebuilds a sphere from
	// the saved radius.
	const CPhysCollide *pCollide = nullptr;
	// May be null.
	IPhysicsRestoreCallback *pCallback = nullptr;
	// The game's traces a vehicle's wheel rays go through (kind 9); null casts
	// them against the environment's bodies.
	IPhysicsGameTrace *pGameTrace = nullptr;
};
