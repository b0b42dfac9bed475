// CEffectsClient: the client's one-shot effects interface (smoke, sparks, dust,
// muzzle flashes, metal sparks, energy splashes, ricochets), played at once on
// the client. One static object, on the list of prediction systems, published
// as the client library's "IEffects001". Each operation plays only when the
// local player could see the spot (on the client: there is a local player) and
// the system is not suppressed (a repeated prediction run, or filtering
// disabled); otherwise it does nothing.
//
// Each recipe it plays keeps its call (fxcalls.h); all but the dust go on to
// make their effects.
#pragma once

#include "game_shared/effects/ieffects.h"

class CEffectsClient final : public IEffects
{
public:
	// Beams are the server's: nothing on the client.
	void BeamPoints(const Vector &start, const Vector &end, int modelIndex, int haloIndex, unsigned char frameStart,
					unsigned char frameRate, float life, unsigned char width, unsigned char endWidth,
					unsigned char fadeLength, unsigned char noise, unsigned char red, unsigned char green,
					unsigned char blue, unsigned char brightness, unsigned char speed) override;
	// Four puffs of one random grey (20..35) rising at the origin, sized
	// scale x 0.1; the model index and frame rate are not used.
	void Smoke(const Vector &origin, int modelIndex, float scale, float frameRate) override;
	void Sparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection) override;
	void Dust(const Vector &position, const Vector &direction, float size, float speed) override;
	// Types 1 (blue sparks), 2 (gunship) and 4 (gun); any other prints
	// "No case for Muzzleflash type: %d" and plays nothing.
	void MuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type) override;
	void MetalSparks(const Vector &position, const Vector &direction) override;
	void EnergySplash(const Vector &position, const Vector &direction, bool bExplosive) override;
	// Metal sparks and the ricochet sound.
	void ArmorRicochet(const Vector &position, const Vector &direction) override;
	// The client's current time; 0 before the engine's frame state is bound.
	float GetCurrentTime() override;
	bool IsServerSide() const override { return false; }

private:
	// Suppressed, or the spot lies outside what the local player sees.
	bool IsDropped(const Vector &position) const;
};

CEffectsClient &EffectsClient();
