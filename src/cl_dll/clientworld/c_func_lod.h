// C_Func_LOD: the client's mirror of "func_lod" (network class "CFunc_LOD"), a
// brush that is drawn near the viewer and vanishes beyond its disappear
// distance. Between that distance and "lod_TransitionDist" beyond it the brush
// changes over only while the viewer cannot see it, unless the view moves fast
// enough to hide the change ("r_DoCovertTransitions").
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class ConVar;

// The width of the band beyond the disappear distance (default 800), and
// whether brushes vanish at all (default 1).
extern ConVar lod_TransitionDist;
extern ConVar lod_Enable;

class C_Func_LOD : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_Func_LOD, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_Func_LOD"; }
	// Whether the renderer draws the brush this frame.
	bool LODTest() override;
	// Fades out from the disappear distance to "lod_TransitionDist" beyond it.
	unsigned char GetClientSideFade() override;

	bool m_bLastDrawn = false;
	// 0 when last seen inside the disappear distance, 1 beyond the band.
	int m_iLastRange = 1;
	float m_fDisappearDist = 5000.0f;

private:
	// Whether the brush's bounding sphere lies wholly behind one of the view's
	// side, top, bottom or near planes; false without a view.
	bool IsOutOfView();
};
