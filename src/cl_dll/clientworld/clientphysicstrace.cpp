// The client's side of the shared physics routines' line traces: through the
// client's world (the engine's trace service), of any collision group.
#include "game_shared/physics/physicsside.h"

#include "cl_dll/clientframework/util/clienttraces.h"
#include "ostrum1/mathlib/tracerecords.h"

void PhysTraceLine(const Vector &start, const Vector &end, unsigned int contentsMask, CBaseEntity *pIgnore,
				   traceresult_t &trace)
{
	CClientTraceFilterSimple filter(pIgnore, 0);
	ClientTraceLine(start, end, contentsMask, &filter, trace);
}
