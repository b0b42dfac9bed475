// CEffectsServer: the server's effects interface, one object for the library's
// lifetime, registered as "IEffects001". The beam goes to every player, the
// other effects to the players who see their point.
#pragma once

#include "game_shared/effects/ieffects.h"

class CRecipientFilter;

class CEffectsServer final : public IEffects
{
public:
	void BeamPoints(const Vector &start, const Vector &end, int modelIndex, int haloIndex, unsigned char frameStart,
					unsigned char frameRate, float life, unsigned char width, unsigned char endWidth,
					unsigned char fadeLength, unsigned char noise, unsigned char red, unsigned char green,
					unsigned char blue, unsigned char brightness, unsigned char speed) override;
	void Smoke(const Vector &origin, int modelIndex, float scale, float frameRate) override;
	void Sparks(const Vector &position, int magnitude, int trailLength, const Vector *pDirection) override;
	void Dust(const Vector &position, const Vector &direction, float size, float speed) override;
	void MuzzleFlash(const Vector &origin, const QAngle &angles, float scale, int type) override;
	void MetalSparks(const Vector &position, const Vector &direction) override;
	void EnergySplash(const Vector &position, const Vector &direction, bool bExplosive) override;
	void ArmorRicochet(const Vector &position, const Vector &direction) override;
	float GetCurrentTime() override;
	bool IsServerSide() const override { return true; }

private:
	// Leaves out the suppressed host unless the filter is exempt; false when
	// nobody is left to send to.
	bool SuppressLocalEffects(CRecipientFilter &filter) const;
};

extern IEffects *g_pEffects;
