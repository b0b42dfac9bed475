// The contents masks the game's traces use (which contents bits stop a trace)
// and the contents bits of the game's own that the level's contents leave out.
#pragma once

#include "interfaces/contents.h"

// Small debris that players walk through.
constexpr unsigned int CONTENTS_DEBRIS = 0x4000000;
// The hit boxes of animated models.
constexpr unsigned int CONTENTS_HITBOX = 0x40000000;

// Every contents bit.
constexpr unsigned int MASK_EVERY_CONTENTS = 0xFFFFFFFF;
// What blocks solid movement.
constexpr unsigned int MASK_SOLID_MOVE =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_CREATURE;
// What blocks a player's movement.
constexpr unsigned int MASK_PLAYER_MOVE = MASK_SOLID_MOVE | CONTENTS_PLAYERCLIP;
// What blocks a player's movement among the level's brushes alone.
constexpr unsigned int MASK_PLAYER_MOVE_BRUSHES =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_PLAYERCLIP;
// What blocks a non-player character's movement.
constexpr unsigned int MASK_NPC_MOVE = MASK_SOLID_MOVE | CONTENTS_MONSTERCLIP;
// The liquids a body can be in.
constexpr unsigned int MASK_LIQUID_BODY = CONTENTS_WATER | CONTENTS_SLIME | CONTENTS_MOVEABLE;

static_assert(MASK_SOLID_MOVE == 0x200400B && MASK_PLAYER_MOVE == 0x201400B && MASK_PLAYER_MOVE_BRUSHES == 0x1400B &&
			  MASK_LIQUID_BODY == 0x4030);
