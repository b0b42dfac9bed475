/*
 * Holds one constant record of default eye and hull vectors, listed in the member order of
 * ViewVectors.
 */
#include "game_shared/viewvectors.h"

const ViewVectors &DefaultViewVectors()
{
	static const ViewVectors s_DefaultViewVectors = {
		Vector(0, 0, 64), Vector(-12, -12, 0),	 Vector(12, 12, 64), Vector(-12, -12, 0), Vector(12, 12, 32),
		Vector(0, 0, 28), Vector(-10, -10, -10), Vector(10, 10, 10), Vector(0, 0, 14),
	};
	return s_DefaultViewVectors;
}
