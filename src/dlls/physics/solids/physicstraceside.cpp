// The server's side of the shared physics routines' line traces: through the
// server's world, of any collision group.
#include "game_shared/physics/physicsside.h"

#include "dlls/entities/util/traces.h"
#include "ostrum1/mathlib/tracerecords.h"

void PhysTraceLine(const Vector &start, const Vector &end, unsigned int contentsMask, CBaseEntity *pIgnore,
				   traceresult_t &trace)
{
	UTIL_TraceLine(start, end, contentsMask, pIgnore, 0, &trace);
}
