/*
 * Gives a thrown object a random spin, drawing each axis separately so that throws tumble
 * differently.
 */
#include "dlls/gameinterface/grenades/playerpickupphysics.h"

#include "dlls/entities/util/engineservices.h"

Vector CDefaultPlayerPickupQPhysics::GetLaunchAngularImpulse()
{
	return Vector(EngineRandomFloat(-LAUNCH_SPIN, LAUNCH_SPIN), EngineRandomFloat(-LAUNCH_SPIN, LAUNCH_SPIN),
				  EngineRandomFloat(-LAUNCH_SPIN, LAUNCH_SPIN));
}
