/*
 * Keeps one registered creator function and makes markers through it; with none registered the
 * result is null, which ToTargetMarker accepts and returns as null.
 */
#include "dlls/player/targetmarker.h"

#include "dlls/entities/base/baseentity.h"

namespace
{
TargetMarkerCreator g_pfnTargetMarkerCreator = nullptr;
} // namespace

void SetTargetMarkerCreator(TargetMarkerCreator pfnCreator)
{
	g_pfnTargetMarkerCreator = pfnCreator;
}

CBaseEntity *CreateTargetMarker(CBasePlayer *pOwner, const Vector &origin)
{
	return g_pfnTargetMarkerCreator ? g_pfnTargetMarkerCreator(pOwner, origin) : nullptr;
}

ITargetMarker *ToTargetMarker(CBaseEntity *pEntity)
{
	return dynamic_cast<ITargetMarker *>(pEntity);
}
