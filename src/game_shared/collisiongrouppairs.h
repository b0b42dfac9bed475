// Which collision groups collide: the rules' table of group pairs, the same in
// both libraries, so that shared movement and traces agree with the server.
#pragma once

// Whether objects of the two collision groups collide; symmetric.
bool CollisionGroupsCollide(int collisionGroup0, int collisionGroup1);
