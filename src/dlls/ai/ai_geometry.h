// The AI's spatial reasoning shared by NPCs and combat characters: whether a
// random point of a target's box is in sight, and the launch velocities of a lob
// and of a throw at a given speed under world gravity.
#pragma once

class CBaseEntity;
class Vector;

// Up to five random points of the target's collision box, each axis shrunk by
// flShrink at both ends, are traced from the looker's eyes; true with the first
// point in sight. A looker above water never sees a fully submerged target, and
// a submerged looker never sees a target out of the water.
bool BoxVisibleRandomPoint(CBaseEntity *pLooker, CBaseEntity *pTarget, Vector *pPoint, float flShrink);

// The velocity that lobs an object from start to end under "sv_gravity" times
// flGravityFactor, over an apex below the first ceiling within 300 units of the
// midpoint. flHeightRatio (-1 for none) lowers the apex to that share of the
// distance above the higher point. bRandomize scatters the end point around the
// thrower's facing. With both box corners the box's sweep up to the apex must
// be clear too. The zero vector when no lob is possible.
Vector ComputeTossVelocity(CBaseEntity *pThrower, const Vector &start, const Vector &end, float flHeightRatio,
						   float flGravityFactor, bool bRandomize, const Vector *pMins = nullptr,
						   const Vector *pMaxs = nullptr);

// The velocity that throws an object from start toward end at flSpeed, raised
// to make up for the fall under "sv_gravity" times flGravityFactor. The zero
// vector when the arc (or, with both box corners, the box's sweep) is blocked.
Vector ComputeThrowVelocity(CBaseEntity *pThrower, const Vector &start, const Vector &end, float flSpeed,
							float flGravityFactor, const Vector *pMins = nullptr, const Vector *pMaxs = nullptr);
