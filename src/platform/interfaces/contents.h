// Contents bits (what a volume of the level is: solid, water, ...), the
// contents masks that traces stop at, and surface flags, as level files and
// traces use them.
#pragma once

enum
{
	CONTENTS_EMPTY = 0,
	CONTENTS_SOLID = 0x1,
	CONTENTS_WINDOW = 0x2,
	CONTENTS_GRATE = 0x8,
	CONTENTS_SLIME = 0x10,
	CONTENTS_WATER = 0x20,
	CONTENTS_MOVEABLE = 0x4000,
	CONTENTS_PLAYERCLIP = 0x10000,
	CONTENTS_MONSTERCLIP = 0x20000,
	CONTENTS_CURRENT_0 = 0x40000,
	CONTENTS_CURRENT_90 = 0x80000,
	CONTENTS_CURRENT_180 = 0x100000,
	CONTENTS_CURRENT_270 = 0x200000,
	CONTENTS_CURRENT_UP = 0x400000,
	CONTENTS_CURRENT_DOWN = 0x800000,
	CONTENTS_CREATURE = 0x2000000,
	// A surface players climb; it blocks nothing by itself.
	CONTENTS_LADDER = 0x20000000
};

// Contents masks: the contents bits at which a trace stops.
// Every contents bit.
constexpr unsigned int MASK_EVERY_CONTENTS = 0xFFFFFFFF;
// What blocks an entity's movement: the base entity's solid mask.
constexpr unsigned int MASK_MOVE_SOLID =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_CREATURE;
// What blocks a player's movement: the movement mask and the player clips.
constexpr unsigned int MASK_PLAYER_MOVE = MASK_MOVE_SOLID | CONTENTS_PLAYERCLIP;
// The part of the player's movement mask that the level's brushes hold (no creatures).
constexpr unsigned int MASK_PLAYER_MOVE_BRUSHES =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_PLAYERCLIP;
// What blocks a non-player character's movement: the movement mask and the monster clips.
constexpr unsigned int MASK_NPC_MOVE = MASK_MOVE_SOLID | CONTENTS_MONSTERCLIP;
// Water-like contents: water, slime and the moveable bit.
constexpr unsigned int MASK_LIQUID = CONTENTS_WATER | CONTENTS_SLIME | CONTENTS_MOVEABLE;

static_assert(MASK_MOVE_SOLID == 0x200400B && MASK_PLAYER_MOVE == 0x201400B && MASK_PLAYER_MOVE_BRUSHES == 0x1400B &&
			  MASK_NPC_MOVE == 0x202400B && MASK_LIQUID == 0x4030);

enum
{
	SURF_SKY = 0x4
};
