/*
 * Links each temporary entity kind into a shared list on construction and plays its current values
 * back through the engine.
 */
#include "dlls/entities/effects/basetempentity.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/serverclass.h"

// Constant-initialised, so it is null before the constructor of any global kind runs.
CBaseTempEntity *CBaseTempEntity::s_pList = nullptr;

CBaseTempEntity::CBaseTempEntity(const char *pszName) : m_pszName(pszName), m_pNext(s_pList)
{
	s_pList = this;
}

void CBaseTempEntity::Create(IRecipientFilter &filter, float delay)
{
	ClassTableRegistration *pClass = GetServerClass();
	if (g_pEngineServer && pClass)
		g_pEngineServer->PlaybackTempEntity(filter, delay, this, pClass->m_pTable, pClass->m_ClassID);
}
