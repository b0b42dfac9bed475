/*
 * Lets a corner's next stop be changed during play, reports followers that pass, and draws the
 * corner for debugging. The inputs and the overlays share the inherited target name, which is
 * looked up when drawn, so a changed target shows at once.
 */
#include "dlls/world/paths/pathcorner.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"

#include <cstdio>

namespace
{
const Vector CORNER_BOX_EXTENT(10.0f, 10.0f, 10.0f);
} // namespace

ENTITY_FACTORY(path_corner, CPathCorner);
ENTITY_FACTORY(path_corner_crash, CPathCornerCrash);

DATADESC_BEGIN(CPathCorner)
	DATADESC_KEY(m_flWait, FIELD_FLOAT, "wait"),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetNextPathCorner", InputSetNextPathCorner),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "InPass", InputInPass),
	DATADESC_OUTPUT(m_OnPass, "OnPass"),
DATADESC_END(CPathCorner)

void CPathCorner::InputSetNextPathCorner(inputparams_t &params)
{
	// A value that is not a string clears the target, leaving the corner without a next one.
	m_target = params.value.FieldType() == FIELD_STRING ? params.value.StringID() : STRING_NONE;
}

void CPathCorner::InputInPass(inputparams_t &params)
{
	m_OnPass.FireOutput(params.pActivator, params.pCaller);
}

void CPathCorner::DrawDebugGeometryOverlays()
{
	if (m_debugOverlays & (OVERLAY_ABSBOX_BIT | OVERLAY_BBOX_BIT))
	{
		DebugDrawBox(GetAbsOrigin(), -CORNER_BOX_EXTENT, CORNER_BOX_EXTENT, 255, 100, 100, 0, 0.0f);
		if (m_target != STRING_NONE)
		{
			// With several entities of that name the line goes to the first one found; with none,
			// no line is drawn.
			if (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target)))
				DebugDrawLine(GetAbsOrigin(), pTarget->GetAbsOrigin(), 255, 100, 100, true, 0.0f);
		}
	}
	BaseClass::DrawDebugGeometryOverlays();
}

int CPathCorner::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	if (m_target != STRING_NONE)
		snprintf(text, sizeof(text), "Target: %s", STRING(m_target));
	else
		snprintf(text, sizeof(text), "Target:   -  ");
	// The line number moves on past this text, so a derived class that continues from the returned
	// value prints below it.
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}
