/*
 * Ties an entity to its engine edict and answers the engine's questions about it, mostly by
 * forwarding to the entity. Init must come first, since the forwarding methods use m_pEntity
 * unchecked; BindEdict and UnbindEdict then keep the edict pointer and the stored index in step.
 * Changes either flag the edict at once or wait for the timer's FireEvent. Visibility answers come
 * from a cached record that is rebuilt only after the entity has been marked stale.
 */
#include "dlls/entities/network/servernetworkproperty.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/checktransmitinfo.h"
#include "interfaces/iqengineserver.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Kept for the engine's console; nothing here reads it.
ConVar sv_netvisdist("sv_netvisdist", "10000", FCVAR_CHEAT, "Test networking visibility distance");

// Cluster 19 is bit 3 of byte 2. Negative clusters and those past the end of the bytes are
// rejected before the array is read.
bool IsClusterBitSet(int cluster, const unsigned char *pPVS, int nPVSSize)
{
	int byte = cluster >> 3;
	return cluster >= 0 && byte < nPVSSize && (pPVS[byte] & (1 << (cluster & 7))) != 0;
}
} // namespace

CServerNetworkProperty::~CServerNetworkProperty()
{
	// Does nothing if the edict was already released. The timer is stopped as well, so it cannot
	// call back into a destroyed object.
	UnbindEdict();
	m_ChangeTimer.StopUpdates();
}

IHandleEntity *CServerNetworkProperty::HandleEntity()
{
	return m_pEntity;
}

ClassTableRegistration *CServerNetworkProperty::GetServerClass()
{
	return m_pEntity->GetServerClass();
}

int CServerNetworkProperty::EntityFlags() const
{
	return m_pEntity->GetEFlags();
}

void CServerNetworkProperty::AddEntityFlags(int flags)
{
	m_pEntity->AddEFlags(flags);
	// These two flags affect how the entity is transmitted, so the state is worked out again at
	// once.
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
	m_nEdictIndex = -1;
	m_bChangePending = false;
	m_pEntity = pEntity;
	m_ChangeTimer.Init(&ServerTimedEvents(), this);
}

bool CServerNetworkProperty::BindEdict(entityslot_t *pEdict)
{
	if (!pEdict)
		pEdict = g_pEngineServer->CreateEdict(-1);
	m_pEdict = pEdict;
	m_nEdictIndex = pEdict ? g_pEngineServer->IndexOfEdict(pEdict) : -1;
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
	// The slot is cleared before it goes back to the engine, so it no longer points at this
	// entity.
	m_pEdict->m_pUnk = nullptr;
	m_pEdict->m_pNetworkable = nullptr;
	m_pEdict->m_fStateFlags = 0;
	g_pEngineServer->RemoveEdict(m_pEdict);
	m_pEdict = nullptr;
	m_nEdictIndex = -1;
}

void CServerNetworkProperty::SetChangeInterval(float seconds)
{
	if (seconds == 0.0f)
		m_ChangeTimer.StopUpdates();
	else
		m_ChangeTimer.SetUpdateInterval(seconds);
}

void CServerNetworkProperty::FireEvent()
{
	if (!m_bChangePending)
		return;
	// The edict may have been unbound since the change was noted; the pending mark is dropped
	// either way.
	if (m_pEdict)
		m_pEdict->m_fStateFlags |= EDICTSTATE_CHANGED;
	m_bChangePending = false;
}

void CServerNetworkProperty::RefreshVisInfo()
{
	if (!m_pEntity->IsEFlagSet(ENTFLAG_STALE_VISIBILITY_INFO))
		return;
	// Cleared before the rebuild, and also without an edict, in which case the old record stays.
	m_pEntity->RemoveEFlags(ENTFLAG_STALE_VISIBILITY_INFO);
	if (m_pEdict)
		g_pEngineServer->BuildEntityClusterList(m_pEdict, &m_VisInfo);
}

bool CServerNetworkProperty::ClustersVisibleIn(const unsigned char *pPVS, int nPVSSize) const
{
	for (int i = m_VisInfo.m_nClusterCount - 1; i >= 0; --i)
	{
		if (IsClusterBitSet(m_VisInfo.m_pClusters[i], pPVS, nPVSSize))
			return true;
	}
	return false;
}

bool CServerNetworkProperty::IsVisibleTo(const entityslot_t *, const unsigned char *pPVS, int nPVSSize)
{
	RefreshVisInfo();
	// A negative count means there is no cluster list to test, so the engine checks the head node
	// instead.
	if (m_VisInfo.m_nClusterCount < 0)
		return g_pEngineServer->CheckHeadnodeVisible(m_VisInfo.m_nHeadNode, pPVS, nPVSSize);
	return ClustersVisibleIn(pPVS, nPVSSize);
}

// Uses the cached record without refreshing it, so RefreshVisInfo has to run first if the entity
// moved. An area must connect before clusters are tested; a second area of 0 means there is none.
bool CServerNetworkProperty::IsVisibleTo(const CTransmitSelection &info)
{
	bool bAreaConnected = false;
	int nAreas = info.m_nAreasNetworked < MAX_NETWORKED_AREAS ? info.m_nAreasNetworked : MAX_NETWORKED_AREAS;
	for (int i = 0; i < nAreas && !bAreaConnected; ++i)
	{
		bAreaConnected = g_pEngineServer->CheckAreasConnected(info.m_Areas[i], m_VisInfo.m_nAreaNum) ||
						 (m_VisInfo.m_nAreaNum2 != 0 &&
						  g_pEngineServer->CheckAreasConnected(info.m_Areas[i], m_VisInfo.m_nAreaNum2));
	}
	if (!bAreaConnected)
		return false;
	if (m_VisInfo.m_nClusterCount < 0)
		return g_pEngineServer->CheckHeadnodeVisible(m_VisInfo.m_nHeadNode, info.m_pPVS, info.m_nPVSSize);
	return ClustersVisibleIn(info.m_pPVS, info.m_nPVSSize);
}
