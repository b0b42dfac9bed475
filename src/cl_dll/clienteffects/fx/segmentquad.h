// The screen-facing segment quad of line-shaped effects (trail particles, rain
// streaks): a segment given in view space (the eye at the origin, looking along
// -z) becomes a quad of a width that faces the viewer, cut at the eye plane.
#pragma once

#include "ostrum1/mathlib/vector.h"

// The part of the segment in front of the eye: true when none of it is (both
// ends at or behind the eye plane, or the segment lies in that plane). A
// segment crossing the plane is cut there; the end in front stays put.
bool ClipSegmentToEyePlane(const Vector &start, const Vector &delta, Vector &clippedStart, Vector &clippedDelta);

// The quad's corners: start - side, start + side, then the same at the end,
// where side is half the width across the segment and the line of sight.
// False when the segment is clipped away or points at the eye.
bool ComputeSegmentQuad(const Vector &start, const Vector &delta, float width, Vector corners[4]);

// Writes the quad as four vertices (start left, start right, end right, end
// left) through a mesh builder with Position3f, TexCoord2f, Colour4f,
// Colour4ub and AdvanceVertex. pColour holds red, green, blue and alpha 0..1;
// null draws opaque white. True when a quad was written.
template <typename MeshBuilder>
bool DrawSegmentQuad(MeshBuilder &builder, const Vector &start, const Vector &delta, float width, const float *pColour,
					 float flVStart, float flVEnd)
{
	Vector corners[4];
	if (!ComputeSegmentQuad(start, delta, width, corners))
		return false;
	const int order[4] = {0, 1, 3, 2};
	const float u[4] = {0.0f, 1.0f, 1.0f, 0.0f};
	const float v[4] = {flVStart, flVStart, flVEnd, flVEnd};
	for (int i = 0; i < 4; ++i)
	{
		const Vector &corner = corners[order[i]];
		if (pColour)
			builder.Colour4f(pColour[0], pColour[1], pColour[2], pColour[3]);
		else
			builder.Colour4ub(255, 255, 255, 255);
		builder.TexCoord2f(0, u[i], v[i]);
		builder.Position3f(corner.x, corner.y, corner.z);
		builder.AdvanceVertex();
	}
	return true;
}
