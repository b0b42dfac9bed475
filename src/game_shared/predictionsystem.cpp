/*
 * Each system links itself in at the head of one static list when constructed and unlinks itself
 * when destroyed, so the static setters can reach the living systems by walking it. A setter
 * changes only systems already listed; one constructed later starts with its member defaults.
 */
#include "game_shared/predictionsystem.h"

IPredictionSystem *IPredictionSystem::s_pSystems = nullptr;

IPredictionSystem::IPredictionSystem() : m_pNextSystem(s_pSystems)
{
	s_pSystems = this;
}

IPredictionSystem::~IPredictionSystem()
{
	// Walks the links rather than the systems, so removing the head needs no special case.
	for (IPredictionSystem **ppLink = &s_pSystems; *ppLink; ppLink = &(*ppLink)->m_pNextSystem)
	{
		if (*ppLink == this)
		{
			*ppLink = m_pNextSystem;
			return;
		}
	}
}

CBaseEntity *IPredictionSystem::GetSuppressHost() const
{
	return IsFilteringDisabled() ? nullptr : m_pSuppressHost;
}

void IPredictionSystem::SetSuppressedHost(CBaseEntity *pHost)
{
	for (IPredictionSystem *pSystem = s_pSystems; pSystem; pSystem = pSystem->m_pNextSystem)
		pSystem->m_pSuppressHost = pHost;
}

#ifdef CLIENT_DLL
void IPredictionSystem::SuppressEvents(bool bSuppress)
{
	for (IPredictionSystem *pSystem = s_pSystems; pSystem; pSystem = pSystem->m_pNextSystem)
		pSystem->m_bSuppressEvents = bSuppress;
}
#endif
