// The swept move of an entity's bounds that every integrator traces with.
#pragma once

class CBaseEntity;
class Vector;
struct traceresult_t;

// Through the game rules for entities that ask for their movement trace, else
// the entity's own shape swept from start to end.
void Physics_SweepEntity(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
						 traceresult_t *pTrace);
