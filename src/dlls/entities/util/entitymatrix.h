// EntityMatrix: an entity's transform as a 3x4 matrix, from its attachment or
// absolute placement, or from its local origin and angles.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"

class CBaseEntity;

class EntityMatrix : public Matrix3x4
{
public:
	// Identity for no entity; the attachment's placement for a non-zero
	// attachment of an animated entity; else the absolute origin and angles.
	void InitFromEntity(CBaseEntity *pEntity, int attachment = 0);
	// The local origin and angles of an entity with an engine slot; identity otherwise.
	void InitFromEntityLocal(CBaseEntity *pEntity);
};
