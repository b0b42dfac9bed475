// The level's physics environment: built before the level's entities exist,
// torn down after they are gone.
#pragma once

// Creates the environment and the object pair hash, installs the listeners the
// server has, sets the 0.015 s timestep and the gravity of "sv_gravity", makes
// the world's objects from the world model's collision data and precaches the
// surfaces' sounds.
void PhysCreateLevelEnvironment();
// Destroys the environment, the pair hash and the kept collision sets, and
// forgets the world object and the shadow entities. Nothing without an environment.
void PhysDestroyLevelEnvironment();
