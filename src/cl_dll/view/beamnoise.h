// The noise a beam is displaced by: midpoint displacement over a table whose
// two ends are set beforehand (both 0 for beams).
#pragma once

// Fills pNoise[1 .. nSize - 1] from pNoise[0] and pNoise[nSize]; each halving
// halves the random offset, which starts at up to +-flScale.
void FractalNoise(float *pNoise, int nSize, float flScale);
