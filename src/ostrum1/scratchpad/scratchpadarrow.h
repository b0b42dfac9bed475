// Shaded solid arrows on a scratch pad: a cylinder for the shaft and a cone for
// the tip, lit from one fixed direction.
#pragma once

#include "ostrum1/scratchpad/iscratchpad3d.h"

// tipFraction is the share of the length taken by the tip.
void ScratchPad_DrawArrow(IScratchPad3D *pPad, const Vector &vecStart, const Vector &vecDirection,
						  const Vector &vecColour, float flLength, float flShaftRadius, float flTipRadius,
						  int nShaftSegments, int nTipSegments, float flTipFraction);
// An arrow of usual proportions: shaft radius length / 15, tip radius length / 5,
// four segments each, tip 30% of the length.
void ScratchPad_DrawSimpleArrow(IScratchPad3D *pPad, const Vector &vecStart, const Vector &vecDirection,
								const Vector &vecColour, float flLength);
