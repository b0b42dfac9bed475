// Angles in degrees brought into [0, 360] by whole turns, as keyframed movement,
// platforms and trains keep them.
#pragma once

class QAngle;

// An angle below 0 gains whole turns until it is not negative, one above 360
// loses them until it is at most 360; 0 and 360 stay. An infinite or NaN angle
// gives 0.
float WrapAngle360(float flAngle);
// WrapAngle360 on each component, in order.
void WrapAngles360(QAngle &angles);
