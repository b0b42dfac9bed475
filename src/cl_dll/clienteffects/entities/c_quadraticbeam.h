// C_QuadraticBeam: the client side of "env_quadraticbeam" (network class
// "CEnvQuadraticBeam"): a textured beam curving from the entity through a
// control point to a target point, its texture scrolling with time, drawn
// with the entity's sprite model, render mode and colour.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_QuadraticBeam : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_QuadraticBeam, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	const char *GetClientClassName() override { return "C_QuadraticBeam"; }
	bool ShouldDraw() override { return true; }
	int DrawModel(int flags) override;
	// The smallest box holding the three points, about the render origin.
	void GetRenderBounds(Vector &mins, Vector &maxs) override;

	Vector m_targetPosition{0.0f, 0.0f, 0.0f};
	Vector m_controlPosition{0.0f, 0.0f, 0.0f};
	float m_scrollRate = 0.0f;
	float m_flWidth = 0.0f;
};
