// Teleports of one end of a constraint or spring carry the other end along:
// the other entity gets the same change of place and orientation, once a tick.
#pragma once

#include "dlls/entities/listservices/notifylist.h"

class CBaseEntity;
class IPhysicsObject;

// For the teleport event only, and only when the tick differs from the last
// one (which it then stores): moves the entity of the other object by the
// teleported entity's change, when it moves by physics. An entity that owns
// neither object gets "Bogus teleport notification!!".
void PhysFollowTeleport(int &nLastTeleportTick, IPhysicsObject *pObject0, IPhysicsObject *pObject1,
						CBaseEntity *pTeleported, notify_system_event_t eventType,
						const notify_system_event_params_t &params);
