// What every client needs precached before a level runs: the rope and glow
// materials and the sounds of the player's body, weapon selection and bounces.
#pragma once

// Called from the world's precache.
void ClientPrecache();
