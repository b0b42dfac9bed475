// IEffects: the common one-shot client effects game code starts without
// knowing which library it runs in. On the server each sending operation makes
// exactly one temporary entity, which does not reach the player whose own
// client already predicted it; on the client each plays the effect at once.
#pragma once

#include "game_shared/predictionsystem.h"
#include "ostrum1/mathlib/vector.h"

// The version string each library registers its effects object under.
#define IEFFECTS_INTERFACE_VERSION "IEffects001"

class IEffects : public IPredictionSystem
{
public:
	// A beam between two points, sent to every connected player.
	virtual void BeamPoints(const Vector &start, const Vector &end, int modelIndex, int haloIndex,
							unsigned char frameStart, unsigned char frameRate, float life, unsigned char width,
							unsigned char endWidth, unsigned char fadeLength, unsigned char noise, unsigned char red,
							unsigned char green, unsigned char blue, unsigned char brightness,
							unsigned char speed) = 0;
	// A puff of smoke: the scale is sent as a tenth, the frame rate truncated.
	virtual void Smoke(const Vector &origin, int modelIndex, float scale, float frameRate) = 0;
	// A burst of sparks; the direction may be null.
	virtual void Sparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection) = 0;
	virtual void Dust(const Vector &position, const Vector &direction, float size, float speed) = 0;
	virtual void MuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type) = 0;
	virtual void MetalSparks(const Vector &position, const Vector &direction) = 0;
	virtual void EnergySplash(const Vector &position, const Vector &direction, bool bExplosive) = 0;
	virtual void ArmorRicochet(const Vector &position, const Vector &direction) = 0;
	// The current time of the library's side (server or client).
	virtual float GetCurrentTime() = 0;
	virtual bool IsServerSide() const = 0;
};
