// CViewSetup: one view to draw: where on the screen, from where, which way,
// with which field of view, and the box of an orthographic view.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CViewSetup
{
public:
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
	bool m_bOrtho = false;
	float m_OrthoLeft = 0.0f;
	float m_OrthoTop = 0.0f;
	float m_OrthoRight = 0.0f;
	float m_OrthoBottom = 0.0f;
	float fov = 90.0f;
	float fovViewmodel = 54.0f;
	Vector origin{0.0f, 0.0f, 0.0f};
	QAngle angles{0.0f, 0.0f, 0.0f};
	float zNear = 7.0f;
	float zFar = 28400.0f;
};
