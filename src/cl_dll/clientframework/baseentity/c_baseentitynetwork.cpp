// What the client entity does when the engine's network layer applies a packet:
// latching the previous state, feeding the interpolation history, applying the
// parent and model, dormancy, entity messages and release.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iuniformrandomstream.h"
#include "ostrum1/network/bitbuf.h"

namespace
{
// The entity message that removes every decal from the entity's model.
constexpr int kEntityMessageRemoveAllDecals = 1;

// The engine's time stamp of the packet being applied.
float LastPacketTimeStamp()
{
	return g_pEngineClient ? g_pEngineClient->GetLastTimeStamp() : 0.0f;
}
} // namespace

// Runs before the packet's values are written. It puts back the last received state, then copies
// it to the previous-value members that PostDataUpdate compares with.
void C_BaseEntity::PreDataUpdate(DataUpdateType_t updateType)
{
	if (AddDataChangeEvent(this, updateType, &m_nChangeEventIndex))
		OnPreDataChanged(updateType);

	if (updateType != DATA_UPDATE_CREATED)
	{
		Vector oldOrigin = GetLocalOrigin();
		QAngle oldAngles = GetLocalAngles();
		// Between packets the members hold interpolated values. They go back to the received ones
		// here, so that the packet is applied on top of network state and not on a blend.
		RestoreToLastNetworkedValues();
		int changed = 0;
		if (oldOrigin != GetLocalOrigin())
			changed |= POSITION_CHANGED;
		if (oldAngles != GetLocalAngles())
			changed |= ANGLES_CHANGED;
		if (changed)
			InvalidatePhysicsRecursive(changed);
	}
	else if (!IsClientCreated())
	{
		// The spawn time is set first so that Spawn can already read it.
		m_flSpawnTime = LastPacketTimeStamp();
		Spawn();
	}

	if (UsesPacketAnimTime())
		m_flAnimTime = LastPacketTimeStamp();

	m_vecPrevNetworkOrigin = m_vecNetworkOrigin;
	m_angPrevNetworkAngles = m_angNetworkAngles;
	m_flPrevAnimTime = m_flAnimTime;
	m_flPrevSimulationTime = m_flSimulationTime;
	m_nPrevRenderMode = m_nRenderMode;
}

void C_BaseEntity::OnPreDataChanged(DataUpdateType_t)
{
	// HasMoveParentChanged compares the current parent with this copy, so it must be taken before
	// the packet overwrites the network parent.
	m_hPrevNetworkMoveParent = m_hNetworkMoveParent;
}

// Runs once the packet's values are in the members. Placement comes first, then history, parent
// and model, and prediction is considered only after that, since InitPredictable copies the
// members into its buffers as they stand.
void C_BaseEntity::PostDataUpdate(DataUpdateType_t updateType)
{
	// A ragdoll takes the received placement only when it is created and keeps its own afterwards.
	if (!IsRagdoll() || updateType == DATA_UPDATE_CREATED)
	{
		SetLocalOrigin(m_vecNetworkOrigin);
		SetLocalAngles(m_angNetworkAngles);
	}

	// The world is pinned to the origin as a brush solid whatever was received. Its model index is
	// only stored here; the SetModelIndex call below resolves it to a model.
	if (IsWorld())
	{
		m_nModelIndex = 1;
		m_Collision.SetSolid(SOLIDTYPE_BRUSH);
		SetAbsOrigin(Vector(0, 0, 0));
		SetAbsAngles(QAngle(0, 0, 0));
	}

	// A new simulation time is enough on its own, so an entity that stands still while being
	// simulated still adds samples to its history.
	bool bChanged = GetLocalOrigin() != m_vecPrevNetworkOrigin || GetLocalAngles() != m_angPrevNetworkAngles ||
					m_flSimulationTime != m_flPrevSimulationTime;

	if (!IsPredicted() && !IsClientCreated())
	{
		if (m_flAnimTime != m_flPrevAnimTime)
			RecordInterpolationHistory(HISTORY_ON_ANIMATION);
		if (bChanged)
			RecordInterpolationHistory(HISTORY_ON_SIMULATION);
	}

	HierarchySetParent(m_hNetworkMoveParent.Get());

	m_flLastUpdateTime = LastPacketTimeStamp();

	SetModelIndex(m_nModelIndex);

	if (updateType == DATA_UPDATE_CREATED)
	{
		m_flProxyRandomValue = g_pEngineRandom ? g_pEngineRandom->RandomFloat(0.0f, 1.0f) : 0.0f;
		// A new entity's history restarts once its placement, parent and model are applied, so it
		// doesn't blend in from values that predate its first packet.
		ResetInterpolationHistory();
	}

	CheckInitPredictable("PostDataUpdate");

	// An entity the local player owns and simulates joins the player's list:
	// the player's predicted commands move it.
	if (m_bIsPlayerSimulated)
	{
		C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
		if (pLocalPlayer && pLocalPlayer == m_hOwnerEntity.Get())
			SetPlayerSimulated(pLocalPlayer);
	}

	MoveToPartitionLists();
}

void C_BaseEntity::OnDataChanged(DataUpdateType_t updateType)
{
	// Repeating the check made in PostDataUpdate is harmless, because an entity that already has
	// state buffers is not initialised again.
	CheckInitPredictable("OnDataChanged");
	UpdateShadow();
	if (updateType == DATA_UPDATE_CREATED)
		UpdateVisibility();
}

// An index of -1, which CreatePredictedEntityForCommand gives its entities, marks one the server
// doesn't know, so transmit changes don't apply to it.
void C_BaseEntity::NotifyShouldTransmit(ShouldTransmitState_t state)
{
	if (m_nIndex == -1)
		return;
	if (state == TRANSMIT_STOPS)
	{
		UnlinkFromHierarchy();
		SetDormant(true);
		RemoveFromPartitionLists();
		return;
	}
	SetDormant(false);
	MoveToPartitionLists();
	// The server's copy of an entity the client created while predicting takes
	// over from the client's.
	if (!m_PredictableID.IsActive())
		return;
	m_PredictableID.SetAcknowledged(true);
	C_BaseEntity *pPredicted = FindPredictedEntity(m_PredictableID);
	if (!pPredicted)
		return;
	// Both copies are marked acknowledged, which makes AddVisibleEntities pass over the client's
	// copy. OnPredictedEntityRemove, called on the server's copy, then decides whether the
	// client's is released.
	pPredicted->m_PredictableID.SetAcknowledged(true);
	if (OnPredictedEntityRemove(false, pPredicted))
		pPredicted->Release();
}

void C_BaseEntity::SetDormant(bool bDormant)
{
	m_bDormant = bDormant;
	UpdateVisibility();
}

void C_BaseEntity::ReceiveMessage(int, CBitReader &msg)
{
	unsigned int messageType = msg.ReadUnsignedBits(8);
	// A message too short for its type byte overflows the reader and is ignored, as is any other
	// type.
	if (!msg.IsOverflowed() && messageType == kEntityMessageRemoveAllDecals)
		RemoveAllDecals();
}

bool C_BaseEntity::HasMoveParentChanged()
{
	return m_hNetworkMoveParent.Get() != m_hPrevNetworkMoveParent.Get();
}

void C_BaseEntity::MoveToLastReceivedPosition(bool force)
{
	if (IsRagdoll() && !force)
		return;
	SetLocalOrigin(m_vecNetworkOrigin);
	SetLocalAngles(m_angNetworkAngles);
}

// The index is stored even if it resolves to no model. The costlier switch in SetModelRef happens
// only when the model pointer really differs.
void C_BaseEntity::SetModelIndex(int index)
{
	m_nModelIndex = index;
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(index) : nullptr;
	if (pModel != m_pModelRef)
		SetModelRef(pModel);
}

void C_BaseEntity::SetModelRef(const modeldata_t *pModel)
{
	if (pModel == m_pModelRef)
		return;
	// The instance belongs to the old model, so it is destroyed before the reference changes.
	DestroyModelInstance();
	m_pModelRef = pModel;
	OnModelChanged();
	UpdateVisibility();
}

// An unknown or null name still applies index -1, so a failed call doesn't leave the previous
// index in place.
bool C_BaseEntity::SetModel(const char *pszModelName)
{
	int index = pszModelName && g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
	SetModelIndex(index);
	return index != -1;
}

// The object is gone when this returns, so neither the caller nor a method that calls it may touch
// the entity afterwards.
void C_BaseEntity::Release()
{
	Teardown();
	delete this;
}
