#include "dlls/entities/debug/debugframe.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/debug/overlaylines.h"
#include "dlls/entities/debug/picker.h"
#include "dlls/entities/list/entitylist.h"

void DrawFrameDebugOverlays(bool bDeveloper)
{
	DrawPickerOverlays();
	DrawOverlayLines();
	if (!bDeveloper)
		return;
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (pEntity->m_debugOverlays != 0 || !pEntity->m_TimedOverlayList.empty())
			pEntity->DrawDebugGeometryOverlays();
	}
}
