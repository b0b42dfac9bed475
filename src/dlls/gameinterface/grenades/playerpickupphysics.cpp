#include "dlls/gameinterface/grenades/playerpickupphysics.h"

#include "dlls/entities/util/engineservices.h"

Vector CDefaultPlayerPickupQPhysics::LaunchAngularImpulse()
{
	return Vector(EngineRandomFloat(-LAUNCH_SPIN, LAUNCH_SPIN), EngineRandomFloat(-LAUNCH_SPIN, LAUNCH_SPIN),
				  EngineRandomFloat(-LAUNCH_SPIN, LAUNCH_SPIN));
}
