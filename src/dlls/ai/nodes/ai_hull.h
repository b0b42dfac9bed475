// The nine hull sizes of non-player characters: each hull's bit, name, normal
// box and small box, relative to the character's origin, by hull index.
#pragma once

#include "ostrum1/mathlib/vector.h"

enum Hull_t
{
	HULL_HUMAN = 0,
	HULL_SMALL_CENTERED,
	HULL_WIDE_HUMAN,
	HULL_TINY,
	HULL_WIDE_SHORT,
	HULL_MEDIUM,
	HULL_TINY_CENTERED,
	HULL_LARGE,
	HULL_LARGE_CENTERED,
	NUM_HULLS,
	// Stands for no hull where a hull key is needed without a character.
	NO_HULL = 10,
};

// The accessors take a hull index 0..8; another index reads as the human hull.
const Vector &AI_HullMins(int hull);
const Vector &AI_HullMaxs(int hull);
const Vector &AI_HullSmallMins(int hull);
const Vector &AI_HullSmallMaxs(int hull);
float AI_HullWidth(int hull);
float AI_HullLength(int hull);
float AI_HullHeight(int hull);
int AI_HullBit(int hull);
const char *AI_HullName(int hull);
// The index of the hull of that name, compared without regard to case; 0 for a
// null or unknown name.
int AI_HullFromName(const char *pszName);
