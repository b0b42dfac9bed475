// C_BreakableProp: the client's mirror of a breakable prop (network class
// "CBreakableProp"), the base of the physics and dynamic prop mirrors and of
// the client's own props. It fades out with its distance from the view between
// the two distances it receives, scaled by its fade scale.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"

class C_BreakableProp : public C_BaseAnimating
{
public:
	CLASS_ALIASES(C_BreakableProp, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();

	C_BreakableProp();

	const char *GetClientClassName() override { return "C_BreakableProp"; }
	unsigned char GetClientSideFade() override;

	virtual void SetFadeMinMax(float fadeMinDist, float fadeMaxDist);
	// Takes the other prop's fade scale.
	void CopyFadeFrom(const C_BreakableProp &source) { m_flFadeScale = source.m_flFadeScale; }

	// The distance fade starts at the minimum (negative: 400 short of the
	// maximum) and ends at the maximum; both 0 or less never fade.
	float m_fadeMinDist = -1.0f;
	float m_fadeMaxDist = 0.0f;
	float m_flFadeScale = 1.0f;
};
