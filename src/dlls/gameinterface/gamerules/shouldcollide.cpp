// Which collision groups collide: the shared table of group pairs.
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "game_shared/collisiongrouppairs.h"

bool CGameRules::ShouldCollide(int collisionGroup0, int collisionGroup1)
{
	return CollisionGroupsCollide(collisionGroup0, collisionGroup1);
}
