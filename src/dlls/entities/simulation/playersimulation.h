// What the simulation step needs of players: the tick base that tells whether a
// player still drives an entity's simulation, and the player's list of the
// entities it simulates, and whether its client predicts weapons. Players keep
// no tick base yet, so a player-simulated entity always returns to the server.
#pragma once

class CBaseEntity;

// The player's tick base; NEVER_THINK_TICK for anything that is not a player.
int Player_GetTickBase(const CBaseEntity *pPlayer);
// The player drops the entity from its list of player-simulated entities.
void Player_RemoveSimulatedEntity(CBaseEntity *pPlayer, CBaseEntity *pEntity);
// Whether the client of that player index predicts its weapons: its settings
// "cl_predict" and "cl_predictweapons" are both on.
bool Player_PredictsWeapons(int playerIndex);
