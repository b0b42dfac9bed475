// CHostDebugOverlay: the host's "QDebugOverlay003". The overlays are kept in a
// list, in the order they were added, until their time runs out or
// MAX_OVERLAYS newer ones push them out; the host prints the list on request.
// The client's debug overlay panel draws the texts: the service answers where
// each lies on the screen (an entity text at its entity's origin, found through
// the entity origin source the host gives it).
#pragma once

#include "engine/services/boundedqueue.h"
#include "interfaces/iqdebugoverlay.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

class CHostDebugOverlay : public IQDebugOverlay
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
	int TextOverlayCount() override;
	// The record stays valid until the next call.
	const DebugOverlayText_t *TextOverlay(int nIndex) override;
	// A world point through the main view as the render view recorded it last;
	// a screen position by the engine client's screen size. Off the screen or
	// behind the view it has none.
	bool TextOverlayScreenPosition(const DebugOverlayText_t &text, int &x, int &y) override;
	// Overlays expire at the end of a server frame (EndFrame): a text lives
	// through every client frame that paints it in its server frame, and
	// overlay_list still shows the last frame's texts after a run.
	void RemoveExpiredTextOverlays() override {}

	// Where the entity of an index is; false when there is none. Without a
	// source no entity text has a place.
	using EntityOriginSource = std::function<bool(int nEntityIndex, Vector &origin)>;
	void SetEntityOriginSource(EntityOriginSource source) { m_EntityOrigin = std::move(source); }

	const std::deque<DebugOverlay_t> &Overlays() const { return m_Overlays.Entries(); }
	// Counts a frame of the given length against every overlay and removes those
	// whose time is up; an overlay of duration 0 lives through one frame.
	void EndFrame(float flFrameTime);
	// One console line per overlay.
	void Print() const;

private:
	DebugOverlay_t &Add(DebugOverlayKind_t nKind, float flDuration, int r, int g, int b, int a);
	// Where each text overlay lies in the list, in order; found again after the
	// list changed, so that a paint asking for every text walks the list once.
	const std::vector<size_t> &TextPlaces();

	CBoundedQueue<DebugOverlay_t> m_Overlays{"Debug overlays", MAX_OVERLAYS};
	EntityOriginSource m_EntityOrigin;
	DebugOverlayText_t m_TextView{};
	std::vector<size_t> m_TextPlaces;
	bool m_bTextPlacesStale = false;
};

CHostDebugOverlay &DebugOverlay();
