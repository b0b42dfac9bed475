// The smoothed look of a rope: a rope with a back material is drawn once more
// under its strip, with the back material, widened in screen space and
// translucent, which softens its edges. The smoothing pass is wanted when
// "rope_smooth" is on and the hardware's shader level is above 70.
#pragma once

struct BeamSegment;
class IQMaterial;

// Whether a strip with that back material (null: none) gets the smoothing pass.
bool RopeSmoothingApplies(const IQMaterial *pBackMaterial);
// The smoothing pass's strip: each point widened by "rope_smooth_enlarge" on
// the screen, to no less than "rope_smooth_minwidth" pixels, with an alpha
// from "rope_smooth_minalpha" (a point at least "rope_smooth_maxalphawidth"
// pixels wide) to "rope_smooth_maxalpha" (the thinnest).
void SmoothRopeStrip(BeamSegment *pPoints, int nPoints);
