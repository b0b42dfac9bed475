/*
 * Projects the point onto the line and measures to that foot, which may lie beyond either end.
 */
#include "cl_dll/view/beams/beamlinedistance.h"

float DistanceToBeamLine(const Vector &point, const Vector &start, const Vector &end)
{
	const Vector line = end - start;
	const float flLengthSqr = line.LengthSqr();
	if (flLengthSqr <= 0.0f)
		return point.DistTo(start);
	const float t = (point - start).Dot(line) / flLengthSqr;
	return point.DistTo(start + line * t);
}
