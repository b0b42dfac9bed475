// The HUD manager's console entries: "hidehud", which overrides the local
// player's HUD hide word, "_fov", which forwards a field of view to the server,
// and "testhudanim", which starts a sequence of the viewport's animations.
#pragma once

#include "ostrum1/convar/convar.h"

// When nonzero, its integer value stands for the local player's hide word.
extern ConVar hidehud;
