// The local player as the base entity's code asks for it, without naming the
// player's class: the client's own player entity, or null while there is none.
#pragma once

class C_BaseEntity;

// The local player's entity; null while there is none.
C_BaseEntity *GetLocalPlayerEntity();
