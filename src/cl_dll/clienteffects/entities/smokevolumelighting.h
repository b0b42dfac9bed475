// What the smoke volume works out once for each cell when it fills: the
// world's light at the cell's centre as texture-gamma bytes, and how much the
// walls near the centre hide the cell's smoke.
#pragma once

class Vector;

// The factor a wall whose plane lies that far in front of the centre puts on
// the cell's fade: 0 behind the plane, (distance / radius)^3 nearer than the
// radius, 1 further away.
float SmokeWallFadeFactor(float flDistance, float flRadius);
// The product of the factors of the walls the six axis rays from the centre
// meet within 100 units; the rays are drawn in red while traces are shown.
float SmokeVolumeWallFade(const Vector &centre, float flRadius);
// The engine's clamped light at the centre (full light without an engine).
void LightSmokeVolumeCell(const Vector &centre, unsigned char (&colour)[3]);
