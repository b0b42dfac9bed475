// CHeadlightEffect: a vehicle's headlight, always a projected light with a
// fixed 90 x 75 degree frustum and no fall-off, placed where a short trace
// along the caller's axes ends.
#pragma once

#include "cl_dll/view/flashlighteffect.h"

class CHeadlightEffect : public CFlashlightEffect
{
public:
	CHeadlightEffect() : CFlashlightEffect(0) {}

	void PlaceLight(const Vector &position, const Vector &forward, const Vector &right, const Vector &up,
					int distance) override;
};
