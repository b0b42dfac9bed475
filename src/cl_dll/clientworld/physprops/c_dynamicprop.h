// C_DynamicProp: the client's mirror of an animated prop (network class
// "CDynamicProp"). One that the server asks to be bounded by its hitboxes
// draws within the box around the hitboxes of its current sequence's pose,
// worked out at most once a frame.
#pragma once

#include "cl_dll/clientworld/physprops/c_breakableprop.h"

class C_DynamicProp : public C_BreakableProp
{
public:
	CLASS_ALIASES(C_DynamicProp, C_BreakableProp);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_DynamicProp"; }
	void GetRenderBounds(Vector &mins, Vector &maxs) override;

	bool m_bUseHitboxesForRenderBox = false;

private:
	// The frame the hitbox box was worked out in; -1 before the first.
	int m_nHitboxBoundsFrame = -1;
	Vector m_vecHitboxRenderMins{0.0f, 0.0f, 0.0f};
	Vector m_vecHitboxRenderMaxs{0.0f, 0.0f, 0.0f};
};
