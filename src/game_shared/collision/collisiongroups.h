// The collision groups this game's code puts entities and traces in. Which
// groups collide with which is the rules' table (collisiongrouppairs.h).
#pragma once

constexpr int COLLISION_GROUP_NONE = 0;
// Small loose things that collide with the world only.
constexpr int COLLISION_GROUP_DEBRIS = 1;
// Debris that players and characters still bump into.
constexpr int COLLISION_GROUP_INTERACTIVE_DEBRIS = 3;
constexpr int COLLISION_GROUP_PLAYER = 5;
// The traces of a character's line of sight to its target.
constexpr int COLLISION_GROUP_NPC_LOS = 6;
// The traces of a player's movement.
constexpr int COLLISION_GROUP_PLAYER_MOVEMENT = 8;
// A player riding a vehicle: collides with nothing.
constexpr int COLLISION_GROUP_IN_VEHICLE = 10;
// Weapons and items lying in the world.
constexpr int COLLISION_GROUP_WEAPON = 11;
constexpr int COLLISION_GROUP_GRENADE = 13;
