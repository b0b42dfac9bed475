// Segment quads of particles: the mesh builder the segment quad writes
// through, over the quad writer of a particle draw, and the segment quad drawn
// into a particle draw context.
#pragma once

#include "cl_dll/clienteffects/particles/particleiterators.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class CParticleQuadWriter;

// Gathers one vertex at a time and hands it to the quad writer on
// AdvanceVertex. One texture coordinate set; the colour stays until changed.
class CParticleSegmentBuilder
{
public:
	explicit CParticleSegmentBuilder(CParticleQuadWriter &quads) : m_Quads(quads) {}

	void Position3f(float x, float y, float z);
	// Only stage 0 is kept.
	void TexCoord2f(int nStage, float s, float t);
	// Each 0..1 component times 255, rounded to the nearest byte.
	void Colour4f(float r, float g, float b, float a);
	void Colour4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
	void AdvanceVertex();

private:
	CParticleQuadWriter &m_Quads;
	float m_flPosition[3] = {0.0f, 0.0f, 0.0f};
	float m_flTexCoord[2] = {0.0f, 0.0f};
	// Alpha in the top byte, then red, green, blue, as the quad writer packs.
	uint32_t m_nColour = 0xFFFFFFFFu;
};

// The segment quad (segmentquad.h) written into the context's quad writer;
// false when the context has none or no quad was written.
bool DrawParticleSegment(ParticleDrawContext &context, const Vector &start, const Vector &delta, float width,
						 const float *pColour, float flVStart, float flVEnd);
