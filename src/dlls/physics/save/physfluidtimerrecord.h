// The server's own records of the "Physics" save block, after the object
// headers: one per fluid timer of the collision listener (an entity that met
// a fluid, and the time of its first contact), so that a body in a fluid meets
// it after a load as it would have without the save.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"

struct PhysFluidTimerRecord_t
{
	CLASS_ALIASES_ROOT(PhysFluidTimerRecord_t);
	DATADESC_DECLARE();
	virtual ~PhysFluidTimerRecord_t() = default;

	EHANDLE hEntity;
	float flFirstContact = 0.0f;
};
