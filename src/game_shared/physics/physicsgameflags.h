// The bits of a physics object's 16-bit game-flag word: the library keeps the
// word for the game, whose code alone gives the bits their meaning.
#pragma once

enum PhysicsGameFlag_t : unsigned short
{
	// The object does angular damage; as a damage inflictor it gets its whole
	// speed before the impact back.
	PHYSGAME_ANGULAR_DAMAGE = 0x0001,
	// Two objects that both carry it never collide; it does no impact damage.
	PHYSGAME_NO_MUTUAL_COLLISION = 0x0002,
	// Held by a player: raised to a minimum speed when it hits, does no damage
	// to players.
	PHYSGAME_HELD_BY_PLAYER = 0x0004,
	PHYSGAME_RAGDOLL_PART = 0x0008,
	// One object of an entity made of many: the entity's whole mass counts.
	PHYSGAME_ONE_OF_MANY = 0x0010,
	PHYSGAME_HEAVY = 0x0020,
	// Part of a pair under penetration watch.
	PHYSGAME_PENETRATING = 0x0040,
	PHYSGAME_NO_PLAYER_PICKUP = 0x0080,
	// Launched or thrown by a carrier and not yet past its first collision.
	PHYSGAME_THROWN_BY_PLAYER = 0x0100,
	PHYSGAME_FIXED_DAMAGE = 0x0200,
	PHYSGAME_NO_IMPACT_DAMAGE = 0x0400,
	PHYSGAME_NO_CHARACTER_DAMAGE = 0x0800,
	// Two objects of one entity with it never collide with each other.
	PHYSGAME_NO_SELF_COLLISIONS = 0x8000,
};
