// Angle and vector helpers of the client: the signed difference of two angles,
// angles brought into -180..180, and interpolation of angles and vectors.
#pragma once

class QAngle;
class Vector;

// dest - src brought to the short way round (-180..180).
float UTIL_AngleDiff(float destAngle, float srcAngle);
// Each component above 180 loses 360 once; each below -180 gains 360 once.
void UTIL_NormalizeAngles(QAngle &angles);
// The rotation the fraction of the way from start to end, the shortest way.
void InterpolateAngles(const QAngle &start, const QAngle &end, QAngle &out, float fraction);
void InterpolateVector(float fraction, const Vector &start, const Vector &end, Vector &out);
