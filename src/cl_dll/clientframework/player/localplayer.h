// The local player: the client's own player entity. The client has no player
// entity class yet, so there is no local player and every question about it
// answers as without one.
#pragma once

class C_BaseEntity;

// The local player's entity; null while there is none.
C_BaseEntity *GetLocalPlayerEntity();
