/*
 * Keeps a bounded list of debug shapes and texts, and tells a painter which texts there are and
 * where on the screen each one goes. The public functions for adding go through Add, which sets
 * kind, colour and time, and then fill in the returned entry in place. Texts are addressed by
 * their number among the texts, through an index that is rebuilt on demand after the list has
 * changed. EndFrame ages the whole list and has to run each frame for overlays to expire.
 */
#include "engine/services/debugoverlay.h"

#include "engine/services/engineclient.h"
#include "engine/services/renderview/renderviewstate.h"
#include "engine/services/renderview/viewgeometry.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

namespace
{
CHostDebugOverlay g_DebugOverlay;

// This table and the next are indexed by DebugOverlayKind_t, so their order must follow the enum
// and a new kind needs an entry in both; Print reads them without a range check.
const char *const g_OverlayKindNames[] = {"entity text", "box", "swept box", "triangle",
										  "line",        "text", "screen text", "grid"};
// How many of an overlay's points its console line shows.
const int g_OverlayKindPoints[] = {0, 3, 4, 3, 2, 1, 1, 1};

// Decides what TextPlaces collects, so a new text kind has to be added here before TextOverlay can
// return it.
bool IsDebugOverlayText(const DebugOverlay_t &overlay)
{
	return overlay.m_nKind == OVERLAY_ENTITY_TEXT || overlay.m_nKind == OVERLAY_TEXT ||
		   overlay.m_nKind == OVERLAY_SCREEN_TEXT;
}

// The pixel of a point in -1 .. 1 of the viewport (y up); false outside it.
bool DebugOverlayViewportPixel(const DrawView_t &view, const Vector &screen, int &x, int &y)
{
	if (screen.x < -1.0f || screen.x > 1.0f || screen.y < -1.0f || screen.y > 1.0f)
		return false;
	// Maps -1 .. 1 onto the width and adds the viewport's left edge: 0.5 in a view 640 wide at x
	// 100 gives 100 + 0.75 * 640 = 580.
	x = view.m_nX + static_cast<int>((screen.x + 1.0f) * 0.5f * static_cast<float>(view.m_nWidth));
	// Flipped, since y grows upward in the view but downward in pixels: 0.5 in a view 480 high at
	// y 0 gives 0.25 * 480 = 120.
	y = view.m_nY + static_cast<int>((1.0f - screen.y) * 0.5f * static_cast<float>(view.m_nHeight));
	return true;
}
} // namespace

CHostDebugOverlay &DebugOverlay()
{
	return g_DebugOverlay;
}

// Returns a reference to the entry inside the list, so the caller sets points and text after the
// push. It is meant for immediate use, as later pushes can drop the entry.
DebugOverlay_t &CHostDebugOverlay::Add(DebugOverlayKind_t nKind, float flDuration, int r, int g, int b, int a)
{
	DebugOverlay_t overlay{};
	overlay.m_nKind = nKind;
	overlay.m_Color[0] = r;
	overlay.m_Color[1] = g;
	overlay.m_Color[2] = b;
	overlay.m_Color[3] = a;
	overlay.m_flTimeLeft = flDuration > 0.0f ? flDuration : 0.0f;
	// Needed even when the new entry is no text: a push into a full list drops the oldest entry,
	// which moves the place of every other one.
	m_bTextPlacesStale = true;
	return m_Overlays.Push(overlay);
}

void CHostDebugOverlay::AddEntityTextOverlay(int nEntityIndex, int nLineOffset, float flDuration, int r, int g, int b,
											 int a, const char *pszText)
{
	// No point is stored. The position is asked for when the text is placed, so the text follows a
	// moving entity.
	DebugOverlay_t &overlay = Add(OVERLAY_ENTITY_TEXT, flDuration, r, g, b, a);
	overlay.m_nEntityIndex = nEntityIndex;
	overlay.m_nLineOffset = nLineOffset;
	// A null text is stored as an empty one, because std::string must not be assigned a null
	// pointer.
	overlay.m_Text = pszText ? pszText : "";
}

void CHostDebugOverlay::AddBoxOverlay(const Vector &origin, const Vector &mins, const Vector &maxs,
									  const QAngle &angles, int r, int g, int b, int a, float flDuration)
{
	DebugOverlay_t &overlay = Add(OVERLAY_BOX, flDuration, r, g, b, a);
	overlay.m_vecPoints[0] = origin;
	overlay.m_vecPoints[1] = mins;
	overlay.m_vecPoints[2] = maxs;
	overlay.m_angAngles = angles;
}

void CHostDebugOverlay::AddSweptBoxOverlay(const Vector &start, const Vector &end, const Vector &mins,
										   const Vector &maxs, const QAngle &angles, int r, int g, int b, int a,
										   float flDuration)
{
	// Fills all four point slots, so a shape with more points would need a larger m_vecPoints.
	DebugOverlay_t &overlay = Add(OVERLAY_SWEPT_BOX, flDuration, r, g, b, a);
	overlay.m_vecPoints[0] = start;
	overlay.m_vecPoints[1] = end;
	overlay.m_vecPoints[2] = mins;
	overlay.m_vecPoints[3] = maxs;
	overlay.m_angAngles = angles;
}

void CHostDebugOverlay::AddTriangleOverlay(const Vector &p1, const Vector &p2, const Vector &p3, int r, int g, int b,
										   int a, bool bNoDepthTest, float flDuration)
{
	DebugOverlay_t &overlay = Add(OVERLAY_TRIANGLE, flDuration, r, g, b, a);
	overlay.m_vecPoints[0] = p1;
	overlay.m_vecPoints[1] = p2;
	overlay.m_vecPoints[2] = p3;
	overlay.m_bNoDepthTest = bNoDepthTest;
}

void CHostDebugOverlay::AddLineOverlay(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
									   float flDuration)
{
	// The interface passes no alpha for a line, so it is stored as opaque.
	DebugOverlay_t &overlay = Add(OVERLAY_LINE, flDuration, r, g, b, 255);
	overlay.m_vecPoints[0] = start;
	overlay.m_vecPoints[1] = end;
	overlay.m_bNoDepthTest = bNoDepthTest;
}

void CHostDebugOverlay::AddTextOverlay(const Vector &origin, float flDuration, const char *pszText)
{
	DebugOverlay_t &overlay = Add(OVERLAY_TEXT, flDuration, 255, 255, 255, 255);
	overlay.m_vecPoints[0] = origin;
	overlay.m_Text = pszText ? pszText : "";
}

void CHostDebugOverlay::AddScreenTextOverlay(float flX, float flY, float flDuration, int r, int g, int b, int a,
											 const char *pszText)
{
	DebugOverlay_t &overlay = Add(OVERLAY_SCREEN_TEXT, flDuration, r, g, b, a);
	// Fractions of the screen, not a world point; TextOverlayScreenPosition refuses values outside
	// 0 .. 1.
	overlay.m_vecPoints[0] = Vector(flX, flY, 0.0f);
	overlay.m_Text = pszText ? pszText : "";
}

void CHostDebugOverlay::AddGridOverlay(const Vector &origin)
{
	// With a duration of 0 a grid must be added again each frame to stay.
	DebugOverlay_t &overlay = Add(OVERLAY_GRID, 0.0f, 255, 255, 255, 255);
	overlay.m_vecPoints[0] = origin;
}

void CHostDebugOverlay::ClearAllOverlays()
{
	m_Overlays.Clear();
	m_bTextPlacesStale = true;
}

// Maps a text's number to its place in the list. For a list of box, text, line and screen text the
// result is 1, 3, so TextOverlay(1) reads entry 3.
const std::vector<size_t> &CHostDebugOverlay::TextPlaces()
{
	if (!m_bTextPlacesStale)
		return m_TextPlaces;
	m_TextPlaces.clear();
	const std::deque<DebugOverlay_t> &overlays = Overlays();
	for (size_t nPlace = 0; nPlace < overlays.size(); ++nPlace)
	{
		if (IsDebugOverlayText(overlays[nPlace]))
			m_TextPlaces.push_back(nPlace);
	}
	m_bTextPlacesStale = false;
	return m_TextPlaces;
}

int CHostDebugOverlay::TextOverlayCount()
{
	return static_cast<int>(TextPlaces().size());
}

const DebugOverlayText_t *CHostDebugOverlay::TextOverlay(int nIndex)
{
	const std::vector<size_t> &places = TextPlaces();
	if (nIndex < 0 || static_cast<size_t>(nIndex) >= places.size())
		return nullptr;
	const DebugOverlay_t &overlay = Overlays()[places[static_cast<size_t>(nIndex)]];
	// Starts from a blank record so that nothing of the previous text survives, such as a screen
	// position in a world text.
	m_TextView = DebugOverlayText_t{};
	// Points into the overlay's own string, so it also becomes invalid when EndFrame or
	// ClearAllOverlays removes that overlay.
	m_TextView.m_pszText = overlay.m_Text.c_str();
	m_TextView.m_bAtWorldPoint = overlay.m_nKind != OVERLAY_SCREEN_TEXT;
	if (overlay.m_nKind == OVERLAY_SCREEN_TEXT)
	{
		m_TextView.m_flScreenX = overlay.m_vecPoints[0].x;
		m_TextView.m_flScreenY = overlay.m_vecPoints[0].y;
	}
	else
		m_TextView.m_vecWorldPoint = overlay.m_vecPoints[0];
	m_TextView.m_nEntityIndex = overlay.m_nKind == OVERLAY_ENTITY_TEXT ? overlay.m_nEntityIndex : 0;
	m_TextView.m_nLineOffset = overlay.m_nKind == OVERLAY_ENTITY_TEXT ? overlay.m_nLineOffset : 0;
	for (int i = 0; i < 4; ++i)
		m_TextView.m_Color[i] = overlay.m_Color[i];
	return &m_TextView;
}

bool CHostDebugOverlay::TextOverlayScreenPosition(const DebugOverlayText_t &text, int &x, int &y)
{
	// Set first, so that every failing return leaves 0, 0.
	x = y = 0;
	if (!text.m_bAtWorldPoint)
	{
		if (text.m_flScreenX < 0.0f || text.m_flScreenX > 1.0f || text.m_flScreenY < 0.0f || text.m_flScreenY > 1.0f)
			return false;
		int nWide = 0;
		int nTall = 0;
		EngineClient().GetScreenSize(nWide, nTall);
		// For example 0.5, 0.25 on a screen of 1280 by 720 gives pixel 640, 180.
		x = static_cast<int>(text.m_flScreenX * static_cast<float>(nWide));
		y = static_cast<int>(text.m_flScreenY * static_cast<float>(nTall));
		return true;
	}
	Vector point = text.m_vecWorldPoint;
	// The source overwrites the point with the entity's origin.
	if (text.m_nEntityIndex > 0 && (!m_EntityOrigin || !m_EntityOrigin(text.m_nEntityIndex, point)))
		return false;
	if (!RenderViewState().HasMainView())
		return false;
	const DrawView_t &view = RenderViewState().MainView();
	Vector screen;
	// ProjectToScreen returns true for a point behind the view, so true is the failing case.
	if (ProjectToScreen(view, point, screen))
		return false;
	return DebugOverlayViewportPixel(view, screen, x, y);
}

void CHostDebugOverlay::EndFrame(float flFrameTime)
{
	// Ages first and removes afterwards: 0.05 s with frames of 0.02 s leaves 0.03, 0.01, then
	// -0.01, so the overlay goes at the end of the third frame.
	for (DebugOverlay_t &overlay : m_Overlays)
		overlay.m_flTimeLeft -= flFrameTime;
	m_Overlays.RemoveIf([](const DebugOverlay_t &overlay) { return overlay.m_flTimeLeft <= 0.0f; });
	m_bTextPlacesStale = true;
}

void CHostDebugOverlay::Print() const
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

// Publishes the object DebugOverlay() returns, so overlays from the interface and from the host
// share one list.
PUBLISH_INTERFACE_OBJECT(CHostDebugOverlay, IQDebugOverlay, QDEBUGOVERLAY_INTERFACE_VERSION, g_DebugOverlay);
