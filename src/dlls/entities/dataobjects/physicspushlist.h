// physicspushlist_t: what a physics-shadowed pusher moved in its last unblocked
// push, kept for its physics step to undo the push when the shadow was blocked.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

struct physicspushlist_t
{
	static constexpr int MAX_PUSHED_ENTITIES = 32;

	float moveLocalTime;	   // the root pusher's local time at the start of the push
	Vector pusherLocalOrigin; // its local origin then
	QAngle pusherLocalAngles; // its local angles then
	int movedCount;
	EHANDLE movedEnts[MAX_PUSHED_ENTITIES];
	Vector pushDelta[MAX_PUSHED_ENTITIES]; // each entity's absolute displacement
};
