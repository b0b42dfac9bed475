#include "engine/services/debugoverlay.h"

#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

namespace
{
CDebugOverlay g_DebugOverlay;

const char *const g_OverlayKindNames[] = {"entity text", "box", "swept box", "triangle",
										  "line",        "text", "screen text", "grid"};
// How many of an overlay's points its console line shows.
const int g_OverlayKindPoints[] = {0, 3, 4, 3, 2, 1, 1, 1};
} // namespace

CDebugOverlay &DebugOverlay()
{
	return g_DebugOverlay;
}

DebugOverlay_t &CDebugOverlay::Add(DebugOverlayKind_t nKind, float flDuration, int r, int g, int b, int a)
{
	DebugOverlay_t overlay{};
	overlay.m_nKind = nKind;
	overlay.m_Color[0] = r;
	overlay.m_Color[1] = g;
	overlay.m_Color[2] = b;
	overlay.m_Color[3] = a;
	overlay.m_flTimeLeft = flDuration > 0.0f ? flDuration : 0.0f;
	return m_Overlays.Push(overlay);
}

void CDebugOverlay::AddEntityTextOverlay(int nEntityIndex, int nLineOffset, float flDuration, int r, int g, int b,
										 int a, const char *pszText)
{
	DebugOverlay_t &overlay = Add(OVERLAY_ENTITY_TEXT, flDuration, r, g, b, a);
	overlay.m_nEntityIndex = nEntityIndex;
	overlay.m_nLineOffset = nLineOffset;
	overlay.m_Text = pszText ? pszText : "";
}

void CDebugOverlay::AddBoxOverlay(const Vector &origin, const Vector &mins, const Vector &maxs, const QAngle &angles,
								  int r, int g, int b, int a, float flDuration)
{
	DebugOverlay_t &overlay = Add(OVERLAY_BOX, flDuration, r, g, b, a);
	overlay.m_vecPoints[0] = origin;
	overlay.m_vecPoints[1] = mins;
	overlay.m_vecPoints[2] = maxs;
	overlay.m_angAngles = angles;
}

void CDebugOverlay::AddSweptBoxOverlay(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
									   const QAngle &angles, int r, int g, int b, int a, float flDuration)
{
	DebugOverlay_t &overlay = Add(OVERLAY_SWEPT_BOX, flDuration, r, g, b, a);
	overlay.m_vecPoints[0] = start;
	overlay.m_vecPoints[1] = end;
	overlay.m_vecPoints[2] = mins;
	overlay.m_vecPoints[3] = maxs;
	overlay.m_angAngles = angles;
}

void CDebugOverlay::AddTriangleOverlay(const Vector &p1, const Vector &p2, const Vector &p3, int r, int g, int b,
									   int a, bool bNoDepthTest, float flDuration)
{
	DebugOverlay_t &overlay = Add(OVERLAY_TRIANGLE, flDuration, r, g, b, a);
	overlay.m_vecPoints[0] = p1;
	overlay.m_vecPoints[1] = p2;
	overlay.m_vecPoints[2] = p3;
	overlay.m_bNoDepthTest = bNoDepthTest;
}

void CDebugOverlay::AddLineOverlay(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
								   float flDuration)
{
	DebugOverlay_t &overlay = Add(OVERLAY_LINE, flDuration, r, g, b, 255);
	overlay.m_vecPoints[0] = start;
	overlay.m_vecPoints[1] = end;
	overlay.m_bNoDepthTest = bNoDepthTest;
}

void CDebugOverlay::AddTextOverlay(const Vector &origin, float flDuration, const char *pszText)
{
	DebugOverlay_t &overlay = Add(OVERLAY_TEXT, flDuration, 255, 255, 255, 255);
	overlay.m_vecPoints[0] = origin;
	overlay.m_Text = pszText ? pszText : "";
}

void CDebugOverlay::AddScreenTextOverlay(float flX, float flY, float flDuration, int r, int g, int b, int a,
										 const char *pszText)
{
	DebugOverlay_t &overlay = Add(OVERLAY_SCREEN_TEXT, flDuration, r, g, b, a);
	overlay.m_vecPoints[0] = Vector(flX, flY, 0.0f);
	overlay.m_Text = pszText ? pszText : "";
}

void CDebugOverlay::AddGridOverlay(const Vector &origin)
{
	DebugOverlay_t &overlay = Add(OVERLAY_GRID, 0.0f, 255, 255, 255, 255);
	overlay.m_vecPoints[0] = origin;
}

void CDebugOverlay::ClearAllOverlays()
{
	m_Overlays.Clear();
}

void CDebugOverlay::EndFrame(float flFrameTime)
{
	for (DebugOverlay_t &overlay : m_Overlays)
		overlay.m_flTimeLeft -= flFrameTime;
	m_Overlays.RemoveIf([](const DebugOverlay_t &overlay) { return overlay.m_flTimeLeft <= 0.0f; });
}

void CDebugOverlay::Print() const
{
	Msg("%d debug overlays\n", static_cast<int>(Overlays().size()));
	for (const DebugOverlay_t &overlay : Overlays())
	{
		Msg("  %s", g_OverlayKindNames[overlay.m_nKind]);
		if (overlay.m_nKind == OVERLAY_ENTITY_TEXT)
			Msg(" entity %d line %d", overlay.m_nEntityIndex, overlay.m_nLineOffset);
		for (int i = 0; i < g_OverlayKindPoints[overlay.m_nKind]; ++i)
		{
			const Vector &point = overlay.m_vecPoints[i];
			Msg(" (%g %g %g)", point.x, point.y, point.z);
		}
		if (!overlay.m_Text.empty())
			Msg(" \"%s\"", overlay.m_Text.c_str());
		Msg(" colour %d %d %d %d, %.2f s left\n", overlay.m_Color[0], overlay.m_Color[1], overlay.m_Color[2],
			overlay.m_Color[3], overlay.m_flTimeLeft);
	}
}

PUBLISH_INTERFACE_OBJECT(CDebugOverlay, IQDebugOverlay, QDEBUGOVERLAY_INTERFACE_VERSION, g_DebugOverlay);
