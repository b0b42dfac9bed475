/*
 * Adapts the particle quad writer to the vertex-by-vertex calls of a mesh builder: the setters
 * store a position, texture coordinate and colour, and AdvanceVertex sends them on together. The
 * builder lives only for one segment and borrows the context's writer.
 */
#include "cl_dll/clienteffects/fx/particlesegment.h"

#include "cl_dll/clienteffects/fx/segmentquad.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32_t SegmentColourByte(float flValue)
{
	// Rounds where a plain cast would truncate: 0.5 gives 127.5 and so 128. Values outside 0..1
	// clamp to 0 or 255.
	return static_cast<uint32_t>(std::clamp(std::lround(flValue * 255.0f), 0L, 255L));
}
} // namespace

void CParticleSegmentBuilder::Position3f(float x, float y, float z)
{
	m_flPosition[0] = x;
	m_flPosition[1] = y;
	m_flPosition[2] = z;
}

void CParticleSegmentBuilder::TexCoord2f(int nStage, float s, float t)
{
	if (nStage != 0)
		return;
	m_flTexCoord[0] = s;
	m_flTexCoord[1] = t;
}

void CParticleSegmentBuilder::Colour4f(float r, float g, float b, float a)
{
	m_nColour = SegmentColourByte(a) << 24 | SegmentColourByte(r) << 16 | SegmentColourByte(g) << 8 |
				SegmentColourByte(b);
}

void CParticleSegmentBuilder::Colour4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
	// Opaque red packs as 0xFFFF0000.
	m_nColour = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

void CParticleSegmentBuilder::AdvanceVertex()
{
	// Nothing is reset here, so whatever is not set again carries over to the next vertex.
	m_Quads.Vertex(m_flPosition[0], m_flPosition[1], m_flPosition[2], m_nColour, m_flTexCoord[0], m_flTexCoord[1]);
}

bool DrawParticleSegment(ParticleDrawContext &context, const Vector &start, const Vector &delta, float width,
						 const float *pColour, float flVStart, float flVEnd)
{
	if (!context.m_pQuads)
		return false;
	CParticleSegmentBuilder builder(*context.m_pQuads);
	return DrawSegmentQuad(builder, start, delta, width, pColour, flVStart, flVEnd);
}
