/*
 * Turns a particle's centre, size and roll into one quad. The three drawing functions first drop
 * particles that are nearly transparent or have no quad writer, then work out the corners and pass
 * them to WriteQuad, which adds depth, colour and texture rectangle. The four corners share the
 * centre's z, so the quads lie flat across the view.
 */
#include "cl_dll/clienteffects/particles/particledraw.h"

#include "cl_dll/clienteffects/particles/particlequadwriter.h"

#include <cmath>

namespace
{
constexpr float MIN_DRAWN_ALPHA = 0.001f;
// The limit for alpha on the 0..255 scale: 0.5 / 255 is about 0.002 of full alpha.
constexpr float MIN_DRAWN_ALPHA_255 = 0.5f;

struct Corner_t
{
	float x;
	float y;
};

// Corners in the order (uMin, vMax), (uMin, vMin), (uMax, vMin), (uMax, vMax).
void WriteQuad(ParticleDrawContext &context, const Corner_t (&corners)[4], float z, uint32_t colour)
{
	// Without a sub-texture the quad shows the whole 0..1 range of the texture.
	const ParticleMaterial *pMaterial = context.m_pSubTexture;
	const float flUMin = pMaterial ? pMaterial->m_flUMin : 0.0f;
	const float flVMin = pMaterial ? pMaterial->m_flVMin : 0.0f;
	const float flUMax = pMaterial ? pMaterial->m_flUMax : 1.0f;
	const float flVMax = pMaterial ? pMaterial->m_flVMax : 1.0f;
	CParticleQuadWriter &quads = *context.m_pQuads;
	// Corner and texture order must agree: corner 0, at the smallest x and y when unrolled, takes
	// vMax, so v runs against y.
	quads.Vertex(corners[0].x, corners[0].y, z, colour, flUMin, flVMax);
	quads.Vertex(corners[1].x, corners[1].y, z, colour, flUMin, flVMin);
	quads.Vertex(corners[2].x, corners[2].y, z, colour, flUMax, flVMin);
	quads.Vertex(corners[3].x, corners[3].y, z, colour, flUMax, flVMax);
}
// The corners of an unrolled square round the position, in the order a
// rolled one gives them.
struct SquareCorners_t
{
	SquareCorners_t(const Vector &position, float flHalf)
		: m_Corners{{position.x - flHalf, position.y - flHalf},
					{position.x - flHalf, position.y + flHalf},
					{position.x + flHalf, position.y + flHalf},
					{position.x + flHalf, position.y - flHalf}}
	{
	}
	Corner_t m_Corners[4];
};
} // namespace

void RenderParticle_ColorSize(ParticleDrawContext &context, const Vector &position, const Vector &colour,
							  float flAlpha, float flHalfWidth)
{
	if (flAlpha < MIN_DRAWN_ALPHA || !context.m_pQuads)
		return;
	const SquareCorners_t corners(position, flHalfWidth);
	WriteQuad(context, corners.m_Corners, position.z,
			  CParticleQuadWriter::PackColour(colour.x, colour.y, colour.z, flAlpha));
}

void RenderParticle_ColorSizeAngle(ParticleDrawContext &context, const Vector &position, const Vector &colour,
								   float flAlpha, float flHalfWidth, float flRoll)
{
	if (flAlpha < MIN_DRAWN_ALPHA || !context.m_pQuads)
		return;
	// The corners are the square's, turned anticlockwise by flRoll radians. Roll 0 gives s = 0 and
	// c = 1, hence (-h, -h), (-h, h), (h, h), (h, -h) as in SquareCorners_t; pi / 2 moves the
	// first corner to (h, -h).
	const float s = std::sin(flRoll);
	const float c = std::cos(flRoll);
	const float h = flHalfWidth;
	const Corner_t corners[4] = {{position.x + h * (s - c), position.y + h * (-s - c)},
								 {position.x + h * (-s - c), position.y + h * (c - s)},
								 {position.x + h * (c - s), position.y + h * (s + c)},
								 {position.x + h * (s + c), position.y + h * (s - c)}};
	WriteQuad(context, corners, position.z, CParticleQuadWriter::PackColour(colour.x, colour.y, colour.z, flAlpha));
}

void RenderParticle_Color255Size(ParticleDrawContext &context, const Vector &position, const Vector &colour,
								 float flAlpha, float flHalfSize)
{
	if (flAlpha < MIN_DRAWN_ALPHA_255 || !context.m_pQuads)
		return;
	const SquareCorners_t corners(position, flHalfSize);
	constexpr float TO_UNIT = 1.0f / 255.0f;
	WriteQuad(context, corners.m_Corners, position.z,
			  CParticleQuadWriter::PackColour(colour.x * TO_UNIT, colour.y * TO_UNIT, colour.z * TO_UNIT,
											  flAlpha * TO_UNIT));
}

void TransformParticle(const Matrix4x4 &matrix, const Vector &position, Vector &out)
{
	// The fourth row is left out, so there is no divide by w. Each row writes to out while
	// position is still being read, so the two must not be the same vector.
	for (int row = 0; row < 3; ++row)
		out[row] = matrix[row][0] * position.x + matrix[row][1] * position.y + matrix[row][2] * position.z +
				   matrix[row][3];
}
