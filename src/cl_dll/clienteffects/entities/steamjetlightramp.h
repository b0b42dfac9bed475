// CSteamJetLightRamp: the light along a steam jet, five colours (0..1) from
// its mouth to its end, sampled from the world again only once the jet has
// moved or turned. The first sampling always happens.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CSteamJetLightRamp
{
public:
	static constexpr int RAMP_SIZE = 5;
	// Moves and turns of up to this on every component keep the ramp.
	static constexpr float MOVE_SLACK = 0.1f;

	bool HasMoved(const Vector &origin, const QAngle &angles) const;
	// Remembers the place and, at five evenly spaced points from the origin to
	// the end, the world's light: with bAddLight the colour (0..1) added to it
	// and held within 0..1, else the two multiplied; an entry whose largest
	// channel is over 1 is divided by it.
	void Sample(const Vector &origin, const QAngle &angles, const Vector &end, const Vector &colour, bool bAddLight);
	// The colour r (0..4) of the way along the ramp, between its two nearest
	// entries, each channel at most 1.
	Vector Colour(float r) const;
	const Vector &Entry(int index) const { return m_Ramp[index]; }

private:
	Vector m_vecOrigin{1e24f, 1e24f, 1e24f};
	QAngle m_angAngles{1e24f, 1e24f, 1e24f};
	Vector m_Ramp[RAMP_SIZE] = {};
};
