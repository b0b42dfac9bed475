// Water a brush entity holds: the fluid controller that makes its physics
// shadow a body of water whose surface lies just below the top of its box.
#pragma once

class CBaseEntity;
class IPhysicsObject;
class IPhysicsFluidController;

// Turns the entity's shadow into water; null when there is no physics environment.
IPhysicsFluidController *CreateBrushWaterController(CBaseEntity *pEntity, IPhysicsObject *pShadow);
