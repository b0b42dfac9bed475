/*
 * Passes shapes and text to the overlay service through one shared pointer, which each helper
 * tests directly or through a function it calls. The upright, directed and entity boxes all end in
 * DebugDrawBoxAngles. Lines take a stricter path: they need a listen server host and are dropped
 * when both ends are far away or both are behind that player. The console command at the end wipes
 * the overlays already handed over as well as the entity bits that would produce new ones.
 */
#include "dlls/entities/debug/debugoverlay.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cmath>

IQDebugOverlay *g_pDebugOverlay = nullptr;

void DebugDrawEntityText(int entityIndex, int textLine, const char *pszText, float flDuration, int r, int g, int b,
						 int a)
{
	if (g_pDebugOverlay)
		g_pDebugOverlay->AddEntityTextOverlay(entityIndex, textLine, flDuration, r, g, b, a, pszText);
}

void DebugDrawBox(const Vector &origin, const Vector &mins, const Vector &maxs, int r, int g, int b, int a,
				  float flDuration)
{
	DebugDrawBoxAngles(origin, mins, maxs, QAngle(0, 0, 0), r, g, b, a, flDuration);
}

void DebugDrawBoxAngles(const Vector &origin, const Vector &mins, const Vector &maxs, const QAngle &angles, int r,
						int g, int b, int a, float flDuration)
{
	if (g_pDebugOverlay)
		g_pDebugOverlay->AddBoxOverlay(origin, mins, maxs, angles, r, g, b, a, flDuration);
}

void DebugDrawBoxDirection(const Vector &origin, const Vector &mins, const Vector &maxs, const Vector &direction,
						   int r, int g, int b, int a, float flDuration)
{
	// Only the horizontal part of the direction counts: (0, 1, 0) gives atan2(1, 0), a quarter
	// turn, so a yaw of 90 degrees. The z component has no effect.
	const float flYaw = std::atan2(direction.y, direction.x) * 180.0f / static_cast<float>(M_PI);
	DebugDrawBoxAngles(origin, mins, maxs, QAngle(0, flYaw, 0), r, g, b, a, flDuration);
}

void DebugDrawEntityBounds(const CBaseEntity *pEntity, int r, int g, int b, int a, float flDuration)
{
	// The box is given in the collision's own space, so its origin and angles must come from the
	// same property. The entity must not be null.
	const CCollisionProperty *pCollision = pEntity->CollisionProp();
	DebugDrawBoxAngles(pCollision->GetCollisionOrigin(), pCollision->OBBMins(), pCollision->OBBMaxs(),
					   pCollision->GetCollisionAngles(), r, g, b, a, flDuration);
}

void DebugDrawSweptBox(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
					   const QAngle &angles, int r, int g, int b, int a, float flDuration)
{
	if (g_pDebugOverlay)
		g_pDebugOverlay->AddSweptBoxOverlay(start, end, mins, maxs, angles, r, g, b, a, flDuration);
}

void DebugDrawScreenText(float flX, float flY, const char *pszText, int r, int g, int b, int a, float flDuration)
{
	if (g_pDebugOverlay)
		g_pDebugOverlay->AddScreenTextOverlay(flX, flY, flDuration, r, g, b, a, pszText);
}

void DebugDrawGrid(const Vector &position)
{
	if (g_pDebugOverlay)
		g_pDebugOverlay->AddGridOverlay(position);
}

namespace
{
// Squared distance from the host within which a point counts as near.
constexpr float HOST_NEAR_DISTANCE_SQR = 90000000.0f;

struct HostView_t
{
	Vector m_vecPosition;
	Vector m_vecForward;

	bool IsNear(const Vector &point) const { return (point - m_vecPosition).LengthSqr() <= HOST_NEAR_DISTANCE_SQR; }
	// A negative dot product means more than 90 degrees off the view direction; a point exactly
	// sideways gives 0 and does not count as behind.
	bool IsBehind(const Vector &point) const { return DotProduct(point - m_vecPosition, m_vecForward) < 0.0f; }
};

// Fills the view only when it returns true. The service test here is what lets DebugDrawLine use
// the pointer without a test of its own.
bool GetHostView(HostView_t &view)
{
	CBasePlayer *pHost = UTIL_GetListenServerHost();
	if (!pHost || !g_pDebugOverlay)
		return false;
	view.m_vecPosition = pHost->GetAbsOrigin();
	AnglesToForward(pHost->EyeAngles(), view.m_vecForward);
	return true;
}
} // namespace

void DebugDrawLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest, float flDuration)
{
	HostView_t view;
	if (!GetHostView(view))
		return;
	if (!view.IsNear(start) && !view.IsNear(end))
		return;
	if (view.IsBehind(start) && view.IsBehind(end))
		return;
	g_pDebugOverlay->AddLineOverlay(start, end, r, g, b, bNoDepthTest, flDuration);
}

void DebugDrawLiftedLine(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						 float flDuration)
{
	const Vector lift(0.0f, 0.0f, 0.1f);
	DebugDrawLine(start + lift, end + lift, r, g, b, bNoDepthTest, flDuration);
}

namespace
{
void ClearDebugOverlays()
{
	// Bits left set would make the entities draw again on the next developer frame, so clearing
	// the service alone would not last.
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
		pEntity->m_debugOverlays = 0;
	if (g_pDebugOverlay)
		g_pDebugOverlay->ClearAllOverlays();
}
} // namespace

ConCommand clear_debug_overlays("clear_debug_overlays", ClearDebugOverlays, "clears debug overlays", 0);
