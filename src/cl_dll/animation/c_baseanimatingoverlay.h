// C_BaseAnimatingOverlay: the client's mirror of an animated entity with
// overlay layers (network class "CBaseAnimatingOverlay"). This first form
// receives the layers the server sends, at most MAX_OVERLAYS of them, each with
// its sequence, cycle, previous cycle, weight and blending order.
#pragma once

#include "cl_dll/animation/animationlayer.h"
#include "cl_dll/animation/c_baseanimating.h"
#include "game_shared/animation/animationlimits.h"
#include "ostrum1/containers/utlvector.h"

#include <cstdint>

class C_BaseAnimatingOverlay : public C_BaseAnimating
{
public:
	CLASS_ALIASES(C_BaseAnimatingOverlay, C_BaseAnimating);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_BaseAnimatingOverlay"; }
	static RecvPropTable *GetRecvTable();

	int GetNumAnimOverlays() const { return m_AnimOverlay.Count(); }
	// Entry i; callers keep i below the count.
	C_AnimationLayer *GetAnimOverlay(int i) { return &m_AnimOverlay[i]; }
	// Grows the list with all-zero layers or drops layers from its end.
	void SetNumAnimOverlays(int count);

	CUtlVector<C_AnimationLayer> m_AnimOverlay;
};
