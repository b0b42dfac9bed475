// The contents masks the game's traces use (which contents bits stop a trace)
// and the contents bits of the game's own that the level's contents leave out.
#pragma once

#include "interfaces/contents.h"

// Small debris that players walk through.
constexpr unsigned int CONTENTS_DEBRIS = 0x4000000;
// The hit boxes of animated models.
constexpr unsigned int CONTENTS_HITBOX = 0x40000000;

// Every contents bit.
constexpr unsigned int MASK_ALL = 0xFFFFFFFF;
// What blocks solid movement.
constexpr unsigned int MASK_SOLID =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_CREATURE;
// What blocks a player's movement.
constexpr unsigned int MASK_PLAYERSOLID = MASK_SOLID | CONTENTS_PLAYERCLIP;
// What blocks a player's movement among the level's brushes alone.
constexpr unsigned int MASK_PLAYERSOLID_BRUSHONLY =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_GRATE | CONTENTS_MOVEABLE | CONTENTS_PLAYERCLIP;
// What blocks a non-player character's movement.
constexpr unsigned int MASK_NPCSOLID = MASK_SOLID | CONTENTS_MONSTERCLIP;
// The liquids a body can be in.
constexpr unsigned int MASK_WATER = CONTENTS_WATER | CONTENTS_SLIME | CONTENTS_MOVEABLE;

static_assert(MASK_SOLID == 0x200400B && MASK_PLAYERSOLID == 0x201400B && MASK_PLAYERSOLID_BRUSHONLY == 0x1400B &&
			  MASK_WATER == 0x4030);
