// CWarpOverlay: a short-lived flare where a blast or an impact happened. Each
// of its sprites is drawn with the one material "sun/overlay" as a quad 100
// units in front of the viewer toward the overlay, and only while the view
// looks within 40 degrees of it. The overlays of the effects derive from it
// and change only how they fade and grow and how long they live.
#pragma once

#include "cl_dll/view/glowoverlay.h"

class CWarpOverlay : public CGlowOverlay
{
public:
	void Draw() override;
};

// The lifetime of a flash: adds the frame's time to flAge; false once the
// flash has lived 0.1 s; until then each sprite in use takes its base colour
// faded by the age and grows by flGrowthRate x the frame's time both ways.
bool AgeWarpFlash(CGlowOverlay &overlay, float &flAge, const Vector *pBaseColours, float flGrowthRate);
