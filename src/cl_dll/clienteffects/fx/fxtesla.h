// Electric arcs drawn by the beam manager: a tesla burst of beams from a point
// to the surfaces around it, arcs between random hit boxes of a character, and
// one zap from an entity's attachment to a point. The named effects "TeslaZap"
// and "TeslaHitboxes" and the client tesla entity use them.
#pragma once

#include "cl_dll/view/pixelvisibility.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class CEffectData;

// One burst: beams of that model, width, colour (0..1) and life, probing up to
// the radius from the origin; the traces pass over the entity of the index.
struct CTeslaInfo
{
	Vector m_vPos{0.0f, 0.0f, 0.0f};
	// Pitch and roll of the aimed beams; their yaws spread around the circle.
	QAngle m_vAngles{0.0f, 0.0f, 0.0f};
	int m_nEntIndex = 0;
	const char *m_pszSpriteName = nullptr;
	float m_flBeamWidth = 0.0f;
	int m_nBeams = 0;
	Vector m_vColor{1.0f, 1.0f, 1.0f};
	float m_flTimeVisible = 0.0f;
	float m_flRadius = 0.0f;
};

// A third of the beams (rounded down) aimed around the circle, the others in
// random directions; each probe tries up to four times to hit something, and a
// hit seen from the main view gets a splash and a glow.
void FX_BuildTesla(const CTeslaInfo &info);
// The beams of a burst of that many aimed around the circle: a third, rounded down.
int TeslaAimedBeams(int beams);
// The arcs "TeslaHitboxes" draws for an effect magnitude: the magnitude rounded.
int TeslaHitboxArcs(float magnitude);
// One point-to-point lightning beam.
void FX_TeslaBeam(C_BaseEntity *pEntity, const Vector &start, const Vector &end, const char *pszModelName,
				  float width, const Vector &color, int flags, float life);
// A burst with the standard look at the record's place.
void FX_Tesla(const CEffectData &data);
// An arc between two hit boxes (1-based) of the entity, another to what lies
// beyond a random side of it, and a flash of light.
void FX_TeslaHitboxZap(C_BaseEntity *pEntity, int startHitbox, int endHitbox, float scale, const Vector &color,
					   float duration);
// The splash and the fading glow where an arc struck, pulled back toward the
// main view by 8 units.
void FX_ArcStrike(const Vector &hitPoint);
// With a handle, whether the pixel-visibility query sees nothing at the point;
// without one, whether the line from the point to the main view is blocked.
bool FX_IsOccluded(const Vector &point, PixelVisHandle *pQuery);
