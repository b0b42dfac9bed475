// CEffectsClient: the client's one-shot effects (smoke, sparks, muzzle flashes,
// metal sparks, energy splashes, ricochets), played at once on the client. One
// static object, on the list of prediction systems. Each operation plays only
// when the local player could see the spot (on the client: there is a local
// player) and the system is not suppressed (a repeated prediction run, or
// filtering disabled); otherwise it does nothing.
//
// First form: the recipes it plays are the FX_ first forms, which keep their
// calls and draw nothing yet; it is not yet published as the client's
// "IEffects001".
#pragma once

#include "game_shared/predictionsystem.h"
#include "ostrum1/mathlib/vector.h"

class CEffectsClient final : public IPredictionSystem
{
public:
	// A grey puff (random grey 20..35) rising at the origin, sized scale x 0.1;
	// the model index and frame rate are not used.
	void Smoke(const Vector &origin, int modelIndex, float scale, float frameRate);
	void Sparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection);
	// Types 1 (blue sparks), 2 (gunship) and 4 (gun); any other prints
	// "No case for Muzzleflash type: %d" and plays nothing.
	void MuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type);
	void MetalSparks(const Vector &position, const Vector &direction);
	void EnergySplash(const Vector &position, const Vector &direction, bool bExplosive);
	// Metal sparks and the ricochet sound.
	void Ricochet(const Vector &position, const Vector &direction);

private:
	bool IsSuppressed() const;
};

CEffectsClient &EffectsClient();
