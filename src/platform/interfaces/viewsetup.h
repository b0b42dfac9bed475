// ViewSetup: one view to draw: where on the screen, what it clears, from
// where, which way, with which fields of view and clip planes, and the box of
// an orthographic view. Copied by value; the render view reads it in this
// field order.
#pragma once

#include "ostrum1/mathlib/vector.h"

class ViewSetup
{
public:
	// Always 0.
	int m_nContextId = 0;
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
	bool m_bClearColor = false;
	bool m_bClearDepth = false;
	// Always false.
	bool m_bClearWholeTarget = false;
	bool m_bOrtho = false;
	float m_OrthoLeft = 0.0f;
	float m_OrthoTop = 0.0f;
	float m_OrthoRight = 0.0f;
	float m_OrthoBottom = 0.0f;
	// Horizontal, in degrees.
	float fov = 90.0f;
	float fovViewmodel = 54.0f;
	Vector origin{0.0f, 0.0f, 0.0f};
	// The true eye position when origin is mirrored for a reflection.
	Vector originUnreflected{0.0f, 0.0f, 0.0f};
	QAngle angles{0.0f, 0.0f, 0.0f};
	float zNear = 7.0f;
	float zFar = 28400.0f;
	float zNearViewmodel = 1.0f;
	float zFarViewmodel = 28400.0f;
	bool m_bForceSquareAspect = false;
	// The view is a sub-rectangle of a larger screen.
	bool m_bRenderToSubrect = false;
	// The aspect ratio is the render target's, not the screen's.
	bool m_bUseRenderTargetAspect = false;
};
