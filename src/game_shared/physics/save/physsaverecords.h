// The records of the "Physics" save block, written and read through their
// data descriptions: the block's header and one header per saved physics
// pointer field ahead of the library's records of its objects.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

// The block's version, written as a 16-bit value before the block header.
constexpr short PHYSICS_SAVE_BLOCK_VERSION = 5;

struct PhysBlockHeader_t
{
	CLASS_ALIASES_ROOT(PhysBlockHeader_t);
	DATADESC_DECLARE();
	virtual ~PhysBlockHeader_t() = default;

	// Object headers in the block's body.
	int nSaved = 0;
	// The library's save id of the world object when the save was made.
	int pWorldObject = 0;
	// Records the library's side adds after the object headers: the server's
	// fluid timers (none in a save made before they were saved). The client
	// adds none, and a zero field is not written.
	int nFluidTimers = 0;
};

struct PhysObjectHeader_t
{
	CLASS_ALIASES_ROOT(PhysObjectHeader_t);
	DATADESC_DECLARE();
	virtual ~PhysObjectHeader_t() = default;

	// The physics pointer kind (physsavekind_t).
	int type = 0;
	EHANDLE hEntity;
	string_t fieldName = STRING_NONE;
	// The field's element count; 0 when the entity does not save its physics.
	int nObjects = 0;
	// A single object's model ("" when it was made from a box or a ball).
	string_t modelName = STRING_NONE;
	struct
	{
		Vector mins{0.0f, 0.0f, 0.0f};
		Vector maxs{0.0f, 0.0f, 0.0f};
	} bbox;
	struct
	{
		float radius = 0.0f;
	} sphere;
	// Which solid of the model's collision set (in the set's order).
	int iCollide = 0;
};
