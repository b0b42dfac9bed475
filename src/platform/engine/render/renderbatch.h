// CRenderBatch: one scripted draw: triangles or lines with a colour per vertex,
// in clip space or through a model-view-projection matrix, and the render mode
// and depth state to draw them with.
#pragma once

#include <vector>

enum RenderPrimitive_t
{
	RENDER_PRIMITIVE_TRIANGLES = 0,
	RENDER_PRIMITIVE_LINES,
};

// How a batch's colour meets what is already drawn.
enum RenderBlend_t
{
	// Replaces it.
	RENDER_BLEND_OPAQUE = 0,
	// Over it by the source alpha.
	RENDER_BLEND_ALPHA,
	// Added to it, weighted by the source alpha.
	RENDER_BLEND_ADDITIVE,
	// Multiplies it.
	RENDER_BLEND_MODULATE,
};

struct RenderVertex_t
{
	// x, y, z, w; w is 1 for points given by x, y, z alone.
	float m_flPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	float m_flColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class CRenderBatch
{
public:
	RenderPrimitive_t m_ePrimitive = RENDER_PRIMITIVE_TRIANGLES;
	std::vector<RenderVertex_t> m_Vertices;
	// Column-major, as GL takes it; only used with m_bHasMatrix, else the
	// positions are in clip space.
	bool m_bHasMatrix = false;
	float m_flMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	RenderBlend_t m_eBlend = RENDER_BLEND_OPAQUE;
	// The depth test passes nearer fragments (less); off, every fragment is
	// drawn and the depth is left as it is.
	bool m_bDepthTest = true;
	bool m_bDepthWrite = true;

	// False when a position, colour or the matrix in use is not finite.
	bool IsFinite() const;
};
