// How one rain drop or snow flake is drawn: a streak along its velocity, in
// view space, as long as the rest of its life allows up to r_rainlength
// seconds of travel, r_rainwidth wide; a streak too far away to be a pixel
// wide is widened to one pixel and faded by as much instead. Snow flakes
// heavier than 1 swirl around their place.
#pragma once

#include "cl_dll/clienteffects/precipitation/precipitationparticlelist.h"
#include "ostrum1/mathlib/matrix4x4.h"

class CPrecipitationStreakBatch;

// What every streak of one draw shares: the view, the clock and the console's
// look of the streaks, read once.
struct PrecipitationStreakView
{
	Matrix4x4 m_WorldToView;
	float m_flHalfScreenWidth = 1.0f;
	float m_flNow = 0.0f;
	// The seconds a drop lives.
	float m_flLifetime = 0.0f;
	bool m_bSnow = false;
	float m_flLength = 0.0f;
	float m_flWidth = 0.0f;
	float m_flAlpha = 0.0f;
	float m_flAlphaPower = 1.0f;
};

// The view of the current scene with the console's streak settings.
PrecipitationStreakView MakePrecipitationStreakView(const Matrix4x4 &worldToView, float flHalfScreenWidth,
													  float flNow, float flLifetime, bool bSnow);

// Adds the particle's quad to the batch; false when it lies less than a unit
// in front of the eye or has no length across the view. A snow flake's ramp
// becomes 0.3.
bool DrawPrecipitationStreak(CPrecipitationStreakBatch &batch, PrecipitationParticle &particle,
							 const PrecipitationStreakView &view);
