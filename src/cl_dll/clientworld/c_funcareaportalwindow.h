// C_FuncAreaPortalWindow: the client's mirror of "func_areaportalwindow"
// (network class "CFuncAreaPortalWindow"), a window brush that is most
// see-through near the viewer and opaque from its fade distance on, with an
// optional background brush drawn behind it.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_FuncAreaPortalWindow : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_FuncAreaPortalWindow, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_FuncAreaPortalWindow"; }
	bool IsTransparent() override { return true; }
	// The window at its translucency, then the background brush opaque.
	int DrawModel(int flags) override;
	// The window sets its own blend as it draws.
	void ComputeFxBlend() override { m_nFxBlend = 255; }
	bool ShouldReceiveProjectedTextures(int) override { return false; }

	// The window's alpha from the view's distance to its box: the translucency
	// limit up to the fade start, 1 from the fade distance on, linear between.
	float ComputeTranslucency();

	float m_flFadeStartDist = 0.0f;
	float m_flFadeDist = 0.0f;
	float m_flTranslucencyLimit = 0.0f;
	// Negative for none.
	int m_iBackgroundModelIndex = -1;
};
