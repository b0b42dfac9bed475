// The bits of a physics object's 16-bit callback-flag word that select the
// library's behaviour towards it and that the game sets or reads.
#pragma once

enum PhysicsCallbackFlag_t : unsigned short
{
	// The shadow object of a bone follower, driven to its owner's bone.
	PHYSCALLBACKFLAG_BONE_FOLLOWER = 0x0004,
	// The object is a trigger volume: nothing collides with it; the library
	// tells the collision listener of each body entering or leaving it.
	PHYSCALLBACKFLAG_TRIGGER = 0x0008,
	// The object reports shadow collisions; a pair that both carry it is not
	// reported to the entities as a collision.
	PHYSCALLBACKFLAG_SHADOW_COLLISIONS = 0x0010,
	// The object only collides with pushers, physics-moved entities and static objects.
	PHYSCALLBACKFLAG_PUSHERS_ONLY = 0x0040,
	// A static object of the level's world.
	PHYSCALLBACKFLAG_WORLD_OBJECT = 0x0200,
	// The object floats in fluids: fluid controllers lift it.
	PHYSCALLBACKFLAG_FLOATS = 0x1000,
	// The object is moved by a player's controller.
	PHYSCALLBACKFLAG_PLAYER_CONTROLLED = 0x2000,
	// Picked out by the debug selection command.
	PHYSCALLBACKFLAG_DEBUG_SELECTED = 0x8000,
};
