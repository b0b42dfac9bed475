// Removal of the beams attached to an entity that goes away. The client draws
// no beams yet, so no beam is ever attached and there is nothing to remove.
#pragma once

class C_BaseEntity;

void RemoveBeamsAttachedTo(C_BaseEntity *pEntity);
