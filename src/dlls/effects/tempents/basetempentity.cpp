/*
 * Keeps a linked list of effect kinds and hands their values to the engine for playback.
 * Constructing a kind puts it on the list, PrecacheTempEnts walks that list, and Create passes the
 * object with its class's table and id.
 */
#include "dlls/effects/tempents/basetempentity.h"

#include "dlls/effects/tempents/tempenttestsend.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendtable.h"

// Constant-initialized, so it is null before the constructor of any static kind in any source file
// runs.
CBaseTempEntity *CBaseTempEntity::s_pList = nullptr;

SEND_TABLE_BEGIN(DT_BaseTempEntity)
SEND_TABLE_END(DT_BaseTempEntity);

SERVER_NETCLASS_REGISTER(CBaseTempEntity, DT_BaseTempEntity)

CBaseTempEntity::CBaseTempEntity(const char *pszName) : m_pszName(pszName), m_pNext(s_pList)
{
	// The old head is already in m_pNext, so the new kind becomes the head.
	s_pList = this;
}

const char *CBaseTempEntity::GetName() const
{
	return m_pszName ? m_pszName : "Unnamed";
}

void CBaseTempEntity::Test(const Vector &, const QAngle &)
{
	Msg("%s\n", GetName());
	SendTestSampleToAll(*this);
}

void CBaseTempEntity::Create(IRecipientFilter &filter, float delay)
{
	ClassTableRegistration *pClass = GetServerClass();
	// Without an engine or a network class the message is dropped silently.
	if (g_pEngineServer && pClass)
		g_pEngineServer->PlaybackTempEntity(filter, delay, this, pClass->m_pTable, pClass->m_ClassID);
}

void CBaseTempEntity::PrecacheTempEnts()
{
	for (CBaseTempEntity *pKind = GetList(); pKind; pKind = pKind->GetNext())
		pKind->Precache();
}
