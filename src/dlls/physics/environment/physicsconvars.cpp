/*
 * Defines the physics console variables and restarts the environment's clock on a time scale
 * change, if an environment exists.
 */
#include "dlls/physics/environment/physicsconvars.h"

#include "dlls/physics/physicssupport.h"
#include "ostrum1/convar/convar.h"

namespace
{
void PhysTimescaleChanged(ConVar *, const char *)
{
	if (physenv)
		physenv->ResetSimulationClock();
}
} // namespace

ConVar phys_speeds("phys_speeds", "0");
ConVar phys_timescale("phys_timescale", "1", FCVAR_NONE, "Scale time for physics", PhysTimescaleChanged);
