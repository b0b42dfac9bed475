// LagRecord: one entry of a player's movement history (where it stood, how it
// was turned and how big it was at a simulation time), and, while a command
// runs, what the player was before it was rewound and what it was rewound to.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct LagRecord
{
	enum
	{
		// The player was alive when recorded.
		LC_ALIVE = 0x1,
		// What the rewind moved (restore and change records).
		LC_ORIGIN_CHANGED = 0x100,
		LC_ANGLES_CHANGED = 0x200,
		LC_SIZE_CHANGED = 0x400,
	};

	int flags = 0;
	Vector origin{0.0f, 0.0f, 0.0f};
	QAngle angles{0.0f, 0.0f, 0.0f};
	// The collision property's object-space bounds.
	Vector mins{0.0f, 0.0f, 0.0f};
	Vector maxs{0.0f, 0.0f, 0.0f};
	float simulationTime = -1.0f;
};
