/*
 * Holds one open-or-closed state for a numbered portal and passes it to the engine each time it is
 * set. Inputs and uses go straight through SetState; the "StartOpen" key just stores the state,
 * which Spawn then sends by way of Precache. For each viewer the base's test runs first, and the
 * stored state decides what is left.
 */
#include "dlls/world/areaportal.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "interfaces/iqengineserver.h"
#include "qstdlib/strtools.h"

#include <cstdlib>

ENTITY_FACTORY(func_areaportal, CAreaPortal);

// "TurnOn" closes the portal and "TurnOff" opens it: the names speak of the
// wall the portal stands for.
DATADESC_BEGIN(CAreaPortal)
	DATADESC_KEY(m_portalNumber, FIELD_INTEGER, "portalnumber"),
	DATADESC_MEMBER(m_state, FIELD_INTEGER),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Open", InputOpen),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Close", InputClose),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputClose),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputOpen),
DATADESC_END(CAreaPortal)

int CAreaPortal::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_DONTSEND);
}

void CAreaPortal::Spawn()
{
	AddEffects(EF_CASTS_NO_SHADOW | EF_TAKES_NO_SHADOW);
	Precache();
}

void CAreaPortal::Precache()
{
	SetState(m_state);
}

bool CAreaPortal::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "StartOpen") == 0)
	{
		// Stored without telling the engine: the portal's number may arrive with a later key.
		m_state = atoi(pszValue) != 0 ? 1 : 0;
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CAreaPortal::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	if (useType == USEMODE_SWITCH_ON)
		SetState(1);
	else if (useType == USEMODE_SWITCH_OFF)
		SetState(0);
}

bool CAreaPortal::UpdatePortalForViewer(const Vector &vecOrigin, float flDistanceFactor)
{
	// A viewer the base turns away leaves m_state alone, so the next viewer is judged afresh.
	if (!BaseClass::UpdatePortalForViewer(vecOrigin, flDistanceFactor))
		return false;
	// The base may just have marked the portal open for this viewer; writing the stored state over
	// that keeps a closed door closed.
	SetState(m_state);
	return m_state != 0;
}

void CAreaPortal::InputOpen(inputparams_t &)
{
	SetState(1);
}

void CAreaPortal::InputClose(inputparams_t &)
{
	SetState(0);
}

void CAreaPortal::InputToggle(inputparams_t &)
{
	// Any state other than 1 counts as closed here and opens.
	SetState(m_state == 1 ? 0 : 1);
}

void CAreaPortal::SetState(int state)
{
	m_state = state;
	// A portal the level did not number stands for no engine portal.
	if (m_portalNumber != -1 && g_pEngineServer)
		g_pEngineServer->SetAreaPortalState(m_portalNumber, m_state != 0);
}
