// Pixel visibility: how much of a glow the views see. A small proxy square is
// drawn at the glow inside occlusion queries at the end of each view; a frame
// or more later the pixels counted give the fraction seen, faded toward at the
// caller's rate. Where the render context counts no pixels (or
// r_dopixelvisibility is 0 at level start) a line of sight from the view to
// the glow answers instead: visible or not, no fading.
#pragma once

#include "interfaces/itracefilter.h"
#include "ostrum1/mathlib/vector.h"

// What a caller asks about one glow.
struct PixelVisParams
{
	// The world position of the glow's centre.
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	// The distance of the proxy's corners from its centre: world units, or with
	// m_bScreenSpaceSize the size seen one unit in front of the eye.
	float m_flProxySize = 1.0f;
	// Seconds for a full fade; 0 or less fades at 8 a second.
	float m_flFadeTime = 0.0f;
	bool m_bScreenSpaceSize = false;
};

// Kept by the caller for each glow, 0 before its first question: bits 0-15
// the set's index + 1, bits 16-31 its serial. A stale handle is rewritten.
using PixelVisHandle = int;

// The fraction 0..1 of the glow the current view sees: the faded answer of
// the handle's queries (0 while no view is drawn). Without a handle, or
// without occlusion queries: 1 when the line of sight to it is clear, else 0.
float PixelVisibility_FractionVisible(const PixelVisParams &params, PixelVisHandle *pHandle);
// Whether occlusion queries answer the questions.
bool PixelVisibility_IsAvailable();
// The view's distance to the glow, scaled by the local player's field-of-view
// factor; with bTrace, -1 when something solid blocks the line of sight.
float PixelVisibility_TraceDistance(const PixelVisParams &params, bool bTrace);

// The line of sight to a glow stops on the world and on brush and physics
// entities only; those it may stop on are asked as by the simple filter.
class CTraceFilterGlow final : public ITraceFilter
{
public:
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override;
	TraceType_t GetTraceType() const override { return TRACETYPE_EVERYTHING; }
};

// After each view the renderer draws: the proxies of the glows that view asked about.
void PixelVisibility_EndView();
// Once a frame after all views: the query records and sets no longer asked about released.
void PixelVisibility_EndScene();
