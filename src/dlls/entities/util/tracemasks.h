// The contents masks of the server's sight and bullet traces. The contents bits
// and the movement masks both libraries share come with this header.
#pragma once

#include "game_shared/contentsmasks.h"

// What blocks sight: solid and opaque contents and moveable brushes.
constexpr unsigned int MASK_SIGHT_BLOCKING = 0x4081;
// What blocks sight once characters count too.
constexpr unsigned int MASK_SIGHT_BLOCKING_AND_CHARACTERS = MASK_SIGHT_BLOCKING | CONTENTS_CREATURE;
// What a bullet stops at: solids, windows, moveable brushes, characters, debris and hit boxes.
constexpr unsigned int MASK_BULLET_PATH =
	CONTENTS_SOLID | CONTENTS_WINDOW | CONTENTS_MOVEABLE | CONTENTS_CREATURE | CONTENTS_DEBRIS | CONTENTS_HITBOX;
// What a bullet stops at, water and slime included.
constexpr unsigned int MASK_BULLET_PATH_WATER = MASK_BULLET_PATH | CONTENTS_WATER | CONTENTS_SLIME;

static_assert(MASK_SIGHT_BLOCKING_AND_CHARACTERS == 0x2004081 && MASK_BULLET_PATH == 0x46004003 &&
			  MASK_BULLET_PATH_WATER == 0x46004033);
