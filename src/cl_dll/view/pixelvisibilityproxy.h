// The occlusion proxy of a glow: a small square facing the current view,
// pulled toward the eye by its size so that the surface the glow sits on does
// not hide it, drawn as four triangles around its centre inside an occlusion
// query of the render context.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IQMatRenderContext;
class IQMaterial;

// What one proxy is drawn from.
struct PixelVisProxy_t
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	// World units from the centre to a corner; with m_bScreenSpaceSize the
	// size seen one unit in front of the eye.
	float m_flSize = 0.0f;
	bool m_bScreenSpaceSize = false;
};

// A proxy is never drawn thinner than this many pixels.
constexpr float PIXELVIS_MIN_PROXY_PIXELS = 5.0f;

// The centre-to-corner distance in world units the proxy is drawn at in the
// current view.
float ComputePixelVisProxySize(IQMatRenderContext &context, const PixelVisProxy_t &proxy);

// The proxy's centre and its four corners (up-left, up-right, down-right,
// down-left in the current view) for the size drawn.
void ComputePixelVisProxyCorners(const PixelVisProxy_t &proxy, float flDrawnSize, Vector &centre,
								 Vector corners[4]);

// Draws the proxy with the material inside the query: 12 vertices, the
// triangles (centre, A, B), (centre, B, C), (centre, C, D), (centre, D, A).
void DrawPixelVisProxy(IQMatRenderContext &context, IQMaterial *pMaterial, int nQuery, const PixelVisProxy_t &proxy);
