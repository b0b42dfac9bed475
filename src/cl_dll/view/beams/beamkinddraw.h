// The beam kinds the drawing dispatch treats beyond one shape routine: point
// beams with a halo, lasers seen only when looked along, and following beams
// with their trails.
#pragma once

class Beam_t;
struct modeldata_t;

// The strip, dimmed near the eye, and the halo at the start as far as it is seen.
void DrawHaloedPointBeam(Beam_t &beam, const modeldata_t *pSprite, const modeldata_t *pHaloSprite, int nFrame,
						 int nRenderMode, const float *pBeamColor, const float *pHaloColor);
// The strip, only while the view looks back along the beam from near its line.
void DrawViewFacingLaser(Beam_t &beam, const modeldata_t *pSprite, int nFrame, int nRenderMode, const float *pColor);
// Adds a trail node where the start entity has moved 32 units on, then draws the trail.
void DrawFollowBeam(Beam_t &beam, const modeldata_t *pSprite, int nFrame, int nRenderMode, float flFrameTime,
					const float *pColor);
