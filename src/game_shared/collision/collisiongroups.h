// The collision groups this game's code puts entities and traces in. Which
// groups collide with which is the rules' table (collisiongrouppairs.h).
#pragma once

constexpr int COLGROUP_ANY = 0;
// Small loose things that collide with the world only.
constexpr int COLGROUP_DEBRIS = 1;
// Debris that players and characters still bump into.
constexpr int COLGROUP_TOUCHABLE_DEBRIS = 3;
constexpr int COLGROUP_PLAYER = 5;
// The traces of a character's line of sight to its target.
constexpr int COLGROUP_SIGHT_LINE = 6;
// Vehicle bodies.
constexpr int COLGROUP_VEHICLE = 7;
// The traces of a player's movement.
constexpr int COLGROUP_PLAYER_MOVE = 8;
// A player riding a vehicle: collides with nothing.
constexpr int COLGROUP_VEHICLE_RIDER = 10;
// Weapons and items lying in the world.
constexpr int COLGROUP_WEAPON = 11;
// Invisible brushes that stop vehicles only.
constexpr int COLGROUP_VEHICLE_CLIP = 12;
constexpr int COLGROUP_THROWN = 13;
// Brush doors the level puts in a group of their own.
constexpr int COLGROUP_DOOR = 15;
