#include "cl_dll/view/pixelvisibility.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/pixelvisibilitysystem.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/icollideable.h"

namespace
{
// What blocks the line of sight to a glow: solid, moveable and creature
// contents, and the bits 0x80 and 0x4000000.
constexpr unsigned int GLOW_SIGHT_MASK = 0x06004081;
// Beyond this distance the line of sight stops this far short of the glow,
// so that the surface the glow sits on does not hide it.
constexpr float GLOW_SIGHT_PULLBACK = 4.0f;
// The collision group the line of sight is asked in.
constexpr int GLOW_SIGHT_COLLISION_GROUP = 0;
} // namespace

bool CTraceFilterGlow::ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask)
{
	C_BaseEntity *pEntity = pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
	if (!pEntity)
		return false;
	const SolidType_t solid = pEntity->GetSolid();
	if (solid != SOLIDTYPE_BRUSH && solid != SOLIDTYPE_PHYSICS)
		return false;
	CClientTraceFilterSimple simple(nullptr, GLOW_SIGHT_COLLISION_GROUP);
	return simple.ShouldHitEntity(pHandleEntity, contentsMask);
}

float PixelVisibility_TraceDistance(const PixelVisParams &params, bool bTrace)
{
	const Vector &eye = CurrentViewOrigin();
	float flDistance = (params.m_vecOrigin - eye).Length();
	if (C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer())
		flDistance *= pLocal->GetFOVDistanceFactor();
	if (!bTrace)
		return flDistance;
	Vector end = params.m_vecOrigin;
	if (flDistance > GLOW_SIGHT_PULLBACK)
		end -= CurrentViewForward() * GLOW_SIGHT_PULLBACK;
	CTraceFilterGlow filter;
	traceresult_t trace;
	ClientTraceLine(eye, end, GLOW_SIGHT_MASK, &filter, trace);
	return trace.m_flFraction == 1.0f ? flDistance : -1.0f;
}

float PixelVisibility_FractionVisible(const PixelVisParams &params, PixelVisHandle *pHandle)
{
	if (!pHandle)
		return PixelVisibility_TraceDistance(params, true) > 0.0f ? 1.0f : 0.0f;
	return g_PixelVisibilitySystem.FractionVisible(params, pHandle);
}

bool PixelVisibility_IsAvailable()
{
	return g_PixelVisibilitySystem.IsAvailable();
}

void PixelVisibility_EndView()
{
	g_PixelVisibilitySystem.EndView();
}

void PixelVisibility_EndScene()
{
	g_PixelVisibilitySystem.EndScene();
}
