// What the simulation step needs of a player's client: whether it predicts
// its weapons.
#pragma once

// Whether the client of that player index predicts its weapons: its settings
// "cl_predict" and "cl_predictweapons" are both on.
bool Player_PredictsWeapons(int playerIndex);
