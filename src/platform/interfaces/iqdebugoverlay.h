// IQDebugOverlay, "QDebugOverlay003": shapes and texts drawn over the world for a
// number of seconds (0: one frame) to help debugging. Colours are 0-255.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QDEBUGOVERLAY_INTERFACE_VERSION "QDebugOverlay003"

// A text overlay as the service keeps it: placed at a world point (an
// entity's origin for an entity text) or at a screen position, on a line
// below it, in its colour, until its time runs out.
struct DebugOverlayText_t
{
	const char *m_pszText;
	// Placed at the world point, else at the screen position (0..1 each).
	bool m_bAtWorldPoint;
	Vector m_vecWorldPoint;
	float m_flScreenX;
	float m_flScreenY;
	// The entity whose origin places an entity text; 0 for other texts.
	int m_nEntityIndex;
	int m_nLineOffset;
	int m_Color[4];
};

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

	// The text overlays, in the order they were added; an index outside 0 ..
	// count - 1 answers null.
	virtual int TextOverlayCount() = 0;
	virtual const DebugOverlayText_t *TextOverlay(int nIndex) = 0;
	// The text's pixel position on the screen; false when it has none there
	// (behind the view, off the screen, or its entity gone).
	virtual bool TextOverlayScreenPosition(const DebugOverlayText_t &text, int &x, int &y) = 0;
	// Drops the texts whose time has run out.
	virtual void RemoveExpiredTextOverlays() = 0;

protected:
	~IQDebugOverlay() = default;
};
