#include "dlls/entities/network/servernetworkproperty.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

CServerNetworkProperty::~CServerNetworkProperty()
{
	UnbindEdict();
}

IHandleEntity *CServerNetworkProperty::HandleEntity()
{
	return m_pEntity;
}

int CServerNetworkProperty::EntityFlags() const
{
	return m_pEntity->GetEFlags();
}

void CServerNetworkProperty::AddEntityFlags(int flags)
{
	m_pEntity->AddEFlags(flags);
	if (flags & (ENTFLAG_TRANSMIT_WITHOUT_MODEL | ENTFLAG_IN_SKY_AREA))
		m_pEntity->UpdateTransmitState();
}

const char *CServerNetworkProperty::ClassName() const
{
	return m_pEntity->GetClassname();
}

void CServerNetworkProperty::Release()
{
	m_pEntity->DestroyAndFree();
}

int CServerNetworkProperty::FirstArea()
{
	RefreshVisInfo();
	return m_VisInfo.m_nAreaNum;
}

void CServerNetworkProperty::Init(CBaseEntity *pEntity)
{
	m_pEdict = nullptr;
	m_pEntity = pEntity;
}

bool CServerNetworkProperty::BindEdict(edict_t *pEdict)
{
	if (!pEdict)
		pEdict = g_pEngineServer->CreateEdict(-1);
	m_pEdict = pEdict;
	if (!m_pEdict)
		return false;
	m_pEdict->m_pUnk = m_pEntity;
	m_pEdict->m_fStateFlags = m_pEntity ? EDICTSTATE_FULL : 0;
	return true;
}

void CServerNetworkProperty::UnbindEdict()
{
	if (!m_pEdict)
		return;
	m_pEdict->m_pUnk = nullptr;
	m_pEdict->m_pNetworkable = nullptr;
	m_pEdict->m_fStateFlags = 0;
	g_pEngineServer->RemoveEdict(m_pEdict);
	m_pEdict = nullptr;
}

int CServerNetworkProperty::EntIndex() const
{
	return m_pEdict ? g_pEngineServer->IndexOfEdict(m_pEdict) : -1;
}

void CServerNetworkProperty::MarkStateChanged()
{
	if (m_pEdict)
		m_pEdict->m_fStateFlags |= EDICTSTATE_CHANGED;
}

void CServerNetworkProperty::RefreshVisInfo()
{
	if (!m_pEntity->IsEFlagSet(ENTFLAG_STALE_VISIBILITY_INFO))
		return;
	m_pEntity->RemoveEFlags(ENTFLAG_STALE_VISIBILITY_INFO);
	if (m_pEdict)
		g_pEngineServer->BuildEntityClusterList(m_pEdict, &m_VisInfo);
}
