// IQDebugOverlay, "QDebugOverlay003": shapes and texts drawn over the world for a
// number of seconds (0: one frame) to help debugging. Colours are 0-255.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QDEBUGOVERLAY_INTERFACE_VERSION "QDebugOverlay003"

class IQDebugOverlay
{
public:
	// Text on a line below an entity's origin.
	virtual void AddEntityTextOverlay(int nEntityIndex, int nLineOffset, float flDuration, int r, int g, int b, int a,
									  const char *pszText) = 0;
	virtual void AddBoxOverlay(const Vector &origin, const Vector &mins, const Vector &maxs, const QAngle &angles,
							   int r, int g, int b, int a, float flDuration) = 0;
	virtual void AddSweptBoxOverlay(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
									const QAngle &angles, int r, int g, int b, int a, float flDuration) = 0;
	virtual void AddTriangleOverlay(const Vector &p1, const Vector &p2, const Vector &p3, int r, int g, int b, int a,
									bool bNoDepthTest, float flDuration) = 0;
	virtual void AddLineOverlay(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
								float flDuration) = 0;
	virtual void AddTextOverlay(const Vector &origin, float flDuration, const char *pszText) = 0;
	// Text at a screen position, x and y from 0 (left, top) to 1.
	virtual void AddScreenTextOverlay(float flX, float flY, float flDuration, int r, int g, int b, int a,
									  const char *pszText) = 0;
	virtual void AddGridOverlay(const Vector &origin) = 0;
	virtual void ClearAllOverlays() = 0;

protected:
	~IQDebugOverlay() = default;
};
