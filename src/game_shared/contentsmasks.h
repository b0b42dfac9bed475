// The contents bits of the game's own that the level's contents leave out. The
// contents masks the game's traces use live beside the level's contents bits
// in interfaces/contents.h, which this brings in.
#pragma once

#include "interfaces/contents.h"

// Small debris that players walk through.
constexpr unsigned int CONTENTS_DEBRIS = 0x4000000;
// The hit boxes of animated models.
constexpr unsigned int CONTENTS_HITBOX = 0x40000000;
