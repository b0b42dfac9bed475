/*
 * Registers the class name under which CPhysicsProp::CreateMotionFixup creates its marker.
 */
#include "dlls/physics/props/enablemotionfixup.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(point_enable_motion_fixup, CEnableMotionFixup);
