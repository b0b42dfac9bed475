#include "dlls/entities/debug/playerdrawings.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/editorlink.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"

namespace
{
// What the measure stops at (the crosshair stops at MASK_MOVE_SOLID).
constexpr unsigned int MASK_MEASURE = 0x2400B;

constexpr float GROUND_CROSS_REACH = 2048.0f;
// A surface counts as ground when its normal points up more than this.
constexpr float MIN_GROUND_NORMAL_Z = 0.5f;
constexpr float GROUND_CROSS_HALF_SIZE = 6.0f;
constexpr float GROUND_CROSS_LIFT = 1.0f;

// How far below the point in front of the player its ground is looked for.
constexpr float GROUND_SEARCH_DEPTH = 4096.0f;
constexpr float MEASURE_REACH = 400.0f;
constexpr float MEASURE_TICK_SPACING = 24.0f;
constexpr int MEASURE_LABEL_EVERY = 5;
constexpr float MARKER_HALF_SIZE = 2.0f;

CBasePlayer *FirstBasePlayer()
{
	return ToBasePlayer(UTIL_PlayerByIndex(1));
}

// The ground under the point, or the point itself when nothing is below it.
Vector GroundBelow(const Vector &point, CBasePlayer *pPlayer)
{
	traceresult_t trace;
	UTIL_TraceLine(point, point - Vector(0, 0, GROUND_SEARCH_DEPTH), MASK_MEASURE, pPlayer, 0, &trace);
	return trace.m_flFraction < 1.0f ? trace.m_vecEndPos : point;
}

// A measuring line from the point along the direction to the first obstacle.
void DrawMeasureLine(const Vector &point, const Vector &direction, CBasePlayer *pPlayer)
{
	traceresult_t trace;
	UTIL_TraceLine(point, point + direction * MEASURE_REACH, MASK_MEASURE, pPlayer, 0, &trace);
	DebugDrawTickMarkedLine(point, trace.m_vecEndPos, MEASURE_TICK_SPACING, MEASURE_LABEL_EVERY, 255, 0, 0, true,
							0.0f);
}
} // namespace

void DebugDrawGroundCrossHair()
{
	CBasePlayer *pPlayer = FirstBasePlayer();
	if (!pPlayer)
		return;
	Vector eyes, forward;
	pPlayer->EyePositionAndVectors(&eyes, &forward, nullptr, nullptr);
	traceresult_t trace;
	UTIL_TraceLine(eyes, eyes + forward * GROUND_CROSS_REACH, MASK_MOVE_SOLID, pPlayer, 0, &trace);
	if (trace.m_flFraction == 1.0f || trace.m_Plane.m_vecNormal.z <= MIN_GROUND_NORMAL_Z)
		return;
	const Vector centre = trace.m_vecEndPos + Vector(0, 0, GROUND_CROSS_LIFT);
	const Vector alongX(GROUND_CROSS_HALF_SIZE, 0, 0);
	const Vector alongY(0, GROUND_CROSS_HALF_SIZE, 0);
	DebugDrawLine(centre - alongX, centre + alongX, 255, 0, 0, false, 0.0f);
	DebugDrawLine(centre - alongY, centre + alongY, 255, 0, 0, false, 0.0f);
}

void DebugDrawMeasureOverlay()
{
	CBasePlayer *pPlayer = FirstBasePlayer();
	if (!pPlayer)
		return;
	Vector eyes, right;
	pPlayer->EyePositionAndVectors(&eyes, nullptr, &right, nullptr);
	const Vector point = GroundBelow(EditorLink_PointInFrontOfPlayer(), pPlayer);

	traceresult_t sight;
	UTIL_TraceLine(eyes, point, MASK_MEASURE, pPlayer, 0, &sight);
	const bool bClearView = sight.m_flFraction == 1.0f;
	if (bClearView)
	{
		DrawMeasureLine(point, right, pPlayer);
		DrawMeasureLine(point, -right, pPlayer);
	}
	const Vector extent(MARKER_HALF_SIZE, MARKER_HALF_SIZE, MARKER_HALF_SIZE);
	DebugDrawBox(point, -extent, extent, 255, bClearView ? 255 : 100, bClearView ? 255 : 100, 255, 0.0f);
}
