// IQEngineRenderView, "QEngineRenderView011": the engine's world renderer:
// the blend and colour modulation the client sets before drawing an entity,
// the view each frame is drawn from, and the world and brush models drawn
// from a view.
#pragma once

#include "interfaces/viewsetup.h"
#include "ostrum1/mathlib/vector.h"

#define QENGINERENDERVIEW_INTERFACE_VERSION "QEngineRenderView011"

class IQEngineRenderView
{
public:
	virtual void SetBlend(float flBlend) = 0;
	virtual float GetBlend() = 0;
	// Red, green and blue, 0 .. 1.
	virtual void SetColorModulation(const float *pflColor) = 0;
	virtual void GetColorModulation(float *pflColor) = 0;
	// The view the client draws this frame: origin, angles, clip planes and
	// the fields of view of the world and of the view models.
	virtual void SetMainView(const CViewSetup &view) = 0;
	// Draws the world as seen from the origin and angles.
	virtual void DrawWorld(const Vector &origin, const QAngle &angles) = 0;
	// Draws an entity's brush model at a placement with the renderer's flags.
	virtual void DrawBrushModel(int nEntityIndex, int nModelIndex, const Vector &origin, const QAngle &angles,
								int nFlags) = 0;

protected:
	~IQEngineRenderView() = default;
};
