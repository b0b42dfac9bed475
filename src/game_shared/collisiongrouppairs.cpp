// The pair is asked with the first group not the greater; the first rule that
// decides ends the test.
#include "game_shared/collisiongrouppairs.h"

#include <utility>

bool CollisionGroupsCollide(int collisionGroup0, int collisionGroup1)
{
	int a = collisionGroup0;
	int b = collisionGroup1;
	if (a > b)
		std::swap(a, b);
	if (a == 10 || b == 10)
		return false;
	if (b == 14 && a != 9)
		return false;
	if (a == 1 || a == 2 || a == 16 || (b == 16 && a != 0))
		return false;
	if ((a == 5 && b == 15) || (a == 3 && b == 3) || (a == 6 && b == 6))
		return false;
	if (b == 4 && a != 0)
		return false;
	if (b == 13 && (a == 11 || a == 13))
		return false;
	if (b == 11 && (a == 5 || a == 7 || a == 9))
		return false;
	if (a == 12 || b == 12)
		return a == 7 && b == 12;
	return true;
}
