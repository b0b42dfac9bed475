// CBaseFlex: an animated entity with a face, whose flex controllers (facial
// expressions driven by scenes) blend over its overlays. This first form is the
// class of the chain characters build on; the level's models have no flex
// controllers, so it holds no expression state yet.
#pragma once

#include "dlls/entities/animation/baseanimatingoverlay.h"

class CBaseFlex : public CBaseAnimatingOverlay
{
public:
	CLASS_ALIASES(CBaseFlex, CBaseAnimatingOverlay);
};
