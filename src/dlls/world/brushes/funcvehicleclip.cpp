/*
 * Sets up a hidden brush with a static body and leaves what it blocks to the vehicle clip
 * collision group.
 */
#include "dlls/world/brushes/funcvehicleclip.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/collision/collisiongroups.h"

ENTITY_FACTORY(func_vehicleclip, CFuncVehicleClip);

DATADESC_BEGIN(CFuncVehicleClip)
DATADESC_END(CFuncVehicleClip)

void CFuncVehicleClip::Spawn()
{
	// Angles given by the map are dropped before the body is made.
	SetLocalAngles(QAngle(0, 0, 0));
	SetMoveType(MOVETYPE_PUSH);
	SetModel(STRING(GetModelName()));
	AddFlag(FL_WORLD_GEOMETRY);
	CreatePhysics();
	AddEffects(EF_HIDDEN);
	SetCollisionGroup(COLGROUP_VEHICLE_CLIP);
}

bool CFuncVehicleClip::CreatePhysics()
{
	SetSolid(SOLIDTYPE_BRUSH);
	PhysicsInitStatic();
	return true;
}
