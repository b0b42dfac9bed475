/*
 * Drives a named entry in the table of global states from map inputs. The entity holds just the
 * name and a starting value while the state itself lives in the table, so entities naming the same
 * global act on one entry. The inputs write through SetGlobalState, which looks the name up afresh
 * on each call.
 */
#include "dlls/world/logic/envglobal.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"

#include <cstdio>

ENTITY_FACTORY(env_global, CEnvGlobal);

DATADESC_BEGIN(CEnvGlobal)
	DATADESC_KEY(m_globalstate, FIELD_STRING, "globalstate"),
	DATADESC_MEMBER(m_triggermode, FIELD_INTEGER),
	DATADESC_KEY(m_initialstate, FIELD_INTEGER, "initialstate"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Remove", InputRemove),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CEnvGlobal)

void CEnvGlobal::Spawn()
{
	// Without a name there is no entry to act on, so the entity removes itself.
	if (m_globalstate == STRING_NONE)
	{
		UTIL_Remove(this);
		return;
	}
	// A negative index means the table has no such entry. An existing one is left alone, so a
	// state set in an earlier level is not reset by this spawn.
	if (HasSpawnFlags(kEnvGlobalFlagSetAtSpawn) && GlobalEntity_GetIndex(STRING(m_globalstate)) < 0)
		GlobalEntity_Add(STRING(m_globalstate), g_pFrameState ? g_pFrameState->m_pszMapName : "", m_initialstate);
}

void CEnvGlobal::SetGlobalState(int state)
{
	const int index = GlobalEntity_GetIndex(STRING(m_globalstate));
	// Creates a missing entry on demand, so the inputs work without the spawn flag too.
	if (index < 0)
		GlobalEntity_Add(STRING(m_globalstate), g_pFrameState ? g_pFrameState->m_pszMapName : "", state);
	else
		GlobalEntity_SetState(index, state);
}

void CEnvGlobal::InputTurnOn(inputparams_t &)
{
	SetGlobalState(GLOBAL_ON);
}

void CEnvGlobal::InputTurnOff(inputparams_t &)
{
	SetGlobalState(GLOBAL_OFF);
}

void CEnvGlobal::InputRemove(inputparams_t &)
{
	// The entry is kept and marked dead, which makes Toggle leave it alone.
	SetGlobalState(GLOBAL_DEAD);
}

void CEnvGlobal::InputToggle(inputparams_t &)
{
	const int state = GlobalEntity_GetState(GlobalEntity_GetIndex(STRING(m_globalstate)));
	if (state == GLOBAL_DEAD)
		return;
	SetGlobalState(state == GLOBAL_ON ? GLOBAL_OFF : GLOBAL_ON);
}

int CEnvGlobal::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	snprintf(text, sizeof(text), "State: %s", STRING(m_globalstate));
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	static const char *const s_StateNames[] = {"Value: OFF", "Value: ON", "Value: DEAD"};
	const int state = GlobalEntity_GetState(GlobalEntity_GetIndex(STRING(m_globalstate)));
	// The state indexes the array above, whose order must match the values from GLOBAL_OFF to
	// GLOBAL_DEAD; other values print no line.
	if (state >= GLOBAL_OFF && state <= GLOBAL_DEAD)
		DebugDrawEntityText(entindex(), line++, s_StateNames[state], 0.0f, 255, 255, 255, 255);
	return line;
}
