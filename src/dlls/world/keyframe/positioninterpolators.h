// The position interpolator of each kind that keyframed movement asks for by
// number, made once and shared by every caller.
#pragma once

class IPositionInterpolator;

// Kind 0 linear, 1 Catmull-Rom, 2 a hanging rope (one rope shared by all
// callers, made at the first request). Null for any other kind. The
// interpolators are never released.
IPositionInterpolator *GetPositionInterpolatorByKind(int nKind);
