// Surrounding-box cases shared by the server's and the client's collision
// tests: a kind and the box it gives, relative to the collision origin.
#pragma once

#include "game_shared/collision/collisionproperty.h"
#include "ostrum1/mathlib/vector.h"

namespace testsupport
{
struct SurroundingBoxCase
{
	const char *m_pszWhat;
	SurroundingBoundsType_t m_nKind;
	Vector m_vecMins, m_vecMaxs;
};

// The kinds whose box is fixed relative to the origin, for the box
// (-10, -4, 0)..(20, 4, 8): the specified box (specified as these bounds) and
// the rotation-expanded box. Both follow every move and turn without being
// computed again.
inline const SurroundingBoxCase kBoxesThatFollowTheOrigin[] = {
	{"specified", SURROUND_SPECIFIED, Vector(-1, -2, -3), Vector(2, 3, 4)},
	{"rotation expanded", SURROUND_ROTATION_EXPANDED, Vector(-20, -4, -8), Vector(20, 4, 8)},
};
} // namespace testsupport
