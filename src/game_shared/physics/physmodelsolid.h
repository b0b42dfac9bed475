// A model's solid description, read from its collision text: which solid of the
// model's collision set a body is made from and the parameters it is made
// with, and the overrides level designers lay over them.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "interfaces/string_t.h"
#include "game_shared/sharedclassnames.h"

class CPhysCollisionSet;

// The collision set of the model of the index (kept under the model's name
// until the level ends); null for a model without collision text.
CPhysCollisionSet *PhysModelCollisionSet(int modelIndex);

// Fills the solid from the set's "solid" block of the index (the first block
// for a negative index), starting from the default parameters; then collisions
// are on, the game data is the entity and the name is the entity's model name.
// False when no such block exists.
bool PhysModelParseSolid(physsoliddesc_t &solid, CBaseEntity *pEntity, const CPhysCollisionSet *pSet, int solidIndex);
// The same from the model's own collision set; false when it has none. A brush
// model's solid that names no mass gets mass 0, which the library takes as
// "weigh it by its volume and surface density".
bool PhysModelParseSolid(physsoliddesc_t &solid, CBaseEntity *pEntity, int modelIndex, int solidIndex = -1);

// Longest override text a solid takes, with its terminating zero.
constexpr int PHYS_SOLID_OVERRIDE_SIZE = 4096;
// Lays "key,value,key,value..." over the solid: only the named keys change and
// the collisions-enabled flag stays as it was. Text too long to take or a
// token holding a double quote is refused with a warning and the solid stays
// as it was; false then.
bool PhysSolidOverride(physsoliddesc_t &solid, string_t overrideText);
