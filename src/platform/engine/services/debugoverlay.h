// CDebugOverlay: the host's "QDebugOverlay003". Nothing is drawn headlessly, so
// the overlays are kept in a list, in the order they were added, until their
// time runs out or MAX_OVERLAYS newer ones push them out; the host prints the
// list on request.
#pragma once

#include "engine/services/boundedqueue.h"
#include "interfaces/iqdebugoverlay.h"

#include <string>

enum DebugOverlayKind_t
{
	OVERLAY_ENTITY_TEXT,
	OVERLAY_BOX,
	OVERLAY_SWEPT_BOX,
	OVERLAY_TRIANGLE,
	OVERLAY_LINE,
	OVERLAY_TEXT,
	OVERLAY_SCREEN_TEXT,
	OVERLAY_GRID,
};

struct DebugOverlay_t
{
	DebugOverlayKind_t m_nKind;
	// The shape's points: origin, mins and maxs of a box; start, end, mins and
	// maxs of a swept box; the corners of a triangle; the ends of a line; the
	// place of a text or grid (the screen position in x and y for screen text).
	Vector m_vecPoints[4];
	QAngle m_angAngles;
	int m_nEntityIndex;
	int m_nLineOffset;
	int m_Color[4];
	bool m_bNoDepthTest;
	std::string m_Text;
	// Seconds left; an overlay whose time runs out at the end of a frame goes.
	float m_flTimeLeft;
};

class CDebugOverlay : public IQDebugOverlay
{
public:
	static constexpr size_t MAX_OVERLAYS = 1024;

	void AddEntityTextOverlay(int nEntityIndex, int nLineOffset, float flDuration, int r, int g, int b, int a,
							  const char *pszText) override;
	void AddBoxOverlay(const Vector &origin, const Vector &mins, const Vector &maxs, const QAngle &angles, int r,
					   int g, int b, int a, float flDuration) override;
	void AddSweptBoxOverlay(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
							const QAngle &angles, int r, int g, int b, int a, float flDuration) override;
	void AddTriangleOverlay(const Vector &p1, const Vector &p2, const Vector &p3, int r, int g, int b, int a,
							bool bNoDepthTest, float flDuration) override;
	void AddLineOverlay(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						float flDuration) override;
	void AddTextOverlay(const Vector &origin, float flDuration, const char *pszText) override;
	void AddScreenTextOverlay(float flX, float flY, float flDuration, int r, int g, int b, int a,
							  const char *pszText) override;
	void AddGridOverlay(const Vector &origin) override;
	void ClearAllOverlays() override;

	const std::deque<DebugOverlay_t> &Overlays() const { return m_Overlays.Entries(); }
	// Counts a frame of the given length against every overlay and removes those
	// whose time is up; an overlay of duration 0 lives through one frame.
	void EndFrame(float flFrameTime);
	// One console line per overlay.
	void Print() const;

private:
	DebugOverlay_t &Add(DebugOverlayKind_t nKind, float flDuration, int r, int g, int b, int a);

	CBoundedQueue<DebugOverlay_t> m_Overlays{"Debug overlays", MAX_OVERLAYS};
};

CDebugOverlay &DebugOverlay();
