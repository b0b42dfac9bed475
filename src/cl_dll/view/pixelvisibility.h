// Pixel visibility: how much of a glow the views see. The full system measures
// it with occlusion queries drawn at the end of each view; until the graphics
// side can run them, every question is answered by a line of sight from the
// view to the glow (visible or not, no fading). The ends of views and frames
// are counted.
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

// Kept by the caller for each glow, 0 before its first question.
using PixelVisHandle = int;

// The fraction 0..1 of the glow the current view sees. Without occlusion
// queries: 1 when the line of sight to it is clear, else 0.
float PixelVisibility_FractionVisible(const PixelVisParams &params, PixelVisHandle *pHandle);
// Whether occlusion queries answer the questions (not yet: false).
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

// After each view the renderer draws: the active sets' proxies.
void PixelVisibility_EndView();
// Once a frame after all views: the unused query records released.
void PixelVisibility_EndScene();

int PixelVisibilityViewEnds();
int PixelVisibilitySceneEnds();
