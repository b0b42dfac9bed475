// The splash a physics object makes when it enters or leaves a fluid: its
// footprint on the surface and its impact speed give the splash's size; big
// enough, a "watersplash" or a "waterripple" effect is played, several for a
// wide object.
#pragma once

class CBaseEntity;
class IPhysicsFluidController;
class IPhysicsObject;

// Splash sizes above this play "watersplash", above the ripple one "waterripple".
constexpr float PHYSICS_SPLASH_MIN_SIZE = 0.35f;
constexpr float PHYSICS_RIPPLE_MIN_SIZE = 0.1f;

void PhysicsSplash(IPhysicsFluidController *pFluid, IPhysicsObject *pObject, CBaseEntity *pEntity);
