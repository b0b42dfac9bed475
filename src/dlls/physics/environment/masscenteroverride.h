// Mass-centre overrides: entities placed in a level (hinges, mass-centre
// markers) name a physical entity and where its centre of mass is to be; the
// named entity takes the record when it builds its body.
#pragma once

#include "interfaces/string_t.h"
#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class CPhysCollide;
struct physsoliddesc_t;

enum MassCenterOverrideKind_t
{
	// The centre of mass is the record's origin.
	MASSCENTER_AT_POINT = 0,
	// The model's own centre of mass, moved onto the line through the origin along the axis.
	MASSCENTER_ON_AXIS = 1,
};

struct masscenteroverride_t
{
	Vector origin{0.0f, 0.0f, 0.0f};
	Vector axis{0.0f, 0.0f, 0.0f};
	int kind = MASSCENTER_AT_POINT;
	string_t iszName = STRING_NONE;
};

// Keeps a copy of the record for the entity it names; a record naming no entity is dropped.
void PhysAddMassCenterOverride(const masscenteroverride_t &record);
// Gives the solid the override waiting for the entity (by name) and consumes
// it. The solid's parameters point at the stored offset only when it is longer
// than 1/32 of a unit.
void PhysApplyMassCenterOverride(CBaseEntity *pEntity, const CPhysCollide *pCollide, physsoliddesc_t &solid);
