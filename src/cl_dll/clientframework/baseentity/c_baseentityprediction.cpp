// The client entity's side of prediction: its state buffers (the last networked
// state and one per predicted command), copying its members in and out of them
// through its prediction description, the hooks the prediction object calls
// around each entity packet, and entities created while a command is predicted.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictiondesc.h"
#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace
{
// Selects the last networked state in SaveData and RestoreData. They must test for it before
// calling GetCommandState, which would wrap -1 round to the last command slot.
constexpr int kNetworkStateSlot = -1;
constexpr int kDescriptionTextSize = 64;

// The text a state transfer is known by: "<context> SaveData(original)" or "<context> SaveData(slot 05)".
void DescribeTransfer(char (&szText)[kDescriptionTextSize], const char *pszContext, const char *pszOperation, int slot)
{
	if (slot == kNetworkStateSlot)
		Q_snprintf(szText, sizeof(szText), "%s %s(original)", pszContext, pszOperation);
	else
		Q_snprintf(szText, sizeof(szText), "%s %s(slot %02i)", pszContext, pszOperation,
				   slot % kPredictionCommandSlots);
}
} // namespace

datadescmap_t *C_BaseEntity::GetPredictionDescMap()
{
	return &m_PredMap;
}

// GetInterpolationAmount depends on this flag, so the stored amounts are renewed whenever it is
// set.
void C_BaseEntity::SetPredicted(bool bPredicted)
{
	m_bIsPredicted = bPredicted;
	UpdateInterpolationAmounts();
}

// The buffers must exist before PostNetworkDataReceived, which saves into them; passing 0 makes it
// stop after saving, with no prediction to compare.
void C_BaseEntity::InitPredictable()
{
	SetPredicted(true);
	AllocateStateBuffers();
	GetPredictables().AddPredictable(m_hSelf);
	PostNetworkDataReceived(0);
	// Every slot starts as a copy of the current state, so restoring a command that has not been
	// run yet gives valid members and not zeroes.
	for (int slot = 0; slot < kPredictionCommandSlots; ++slot)
		SaveData("InitPredictable", slot, PREDCOPY_ALL);
}

// The flag is cleared last, through SetPredicted, so the interpolation amounts return to those of
// an entity that is not predicted.
void C_BaseEntity::StopPredicting()
{
	GetPredictables().RemovePredictable(m_hSelf);
	FreePredictionBuffers();
	SetPredicted(false);
}

int C_BaseEntity::GetStateBufferSize()
{
	return GetPredictionPackedSize(GetPredictionDescMap());
}

// The network state and the command states are allocated and freed together, so m_pNetworkState
// alone tells whether the whole set exists. A second call keeps the buffers and their contents.
void C_BaseEntity::AllocateStateBuffers()
{
	if (m_pNetworkState)
		return;
	const size_t size = static_cast<size_t>(GetStateBufferSize());
	m_pNetworkState = static_cast<unsigned char *>(MemAlloc_AllocZeroed(size));
	for (unsigned char *&pState : m_pCommandStates)
		pState = static_cast<unsigned char *>(MemAlloc_AllocZeroed(size));
}

// Clearing the pointers makes GetCommandState return null and lets AllocateStateBuffers build a
// new set later.
void C_BaseEntity::FreePredictionBuffers()
{
	for (unsigned char *&pState : m_pCommandStates)
	{
		MemAlloc_Free(pState);
		pState = nullptr;
	}
	MemAlloc_Free(m_pNetworkState);
	m_pNetworkState = nullptr;
}

unsigned char *C_BaseEntity::GetCommandState(int frame)
{
	if (!m_pNetworkState)
		return nullptr;
	// Any command number maps to a slot. With 8 slots, 10 would give slot 2; -3 would leave a
	// remainder of -3, as C++ keeps the sign, and the addition turns that into slot 5.
	int slot = frame % kPredictionCommandSlots;
	if (slot < 0)
		slot += kPredictionCommandSlots;
	return m_pCommandStates[slot];
}

void C_BaseEntity::ShiftCommandStates(int slotsToRemove, int commandsRun)
{
	// Only a shift within the slots is meaningful; anything else leaves them.
	if (slotsToRemove <= 0 || commandsRun > kPredictionCommandSlots || slotsToRemove > commandsRun)
		return;
	// Only the pointers move; no state is copied or freed. Removing 2 of 5 commands turns buffers
	// A B C D E into C D E A B, so the oldest remaining command is at slot 0 and the removed
	// buffers wait at the end to be overwritten.
	std::rotate(m_pCommandStates, m_pCommandStates + slotsToRemove, m_pCommandStates + commandsRun);
}

// Copies the members chosen by copyKind from the entity into a buffer. The result is false, with
// nothing copied, when the entity has no buffers.
bool C_BaseEntity::SaveData(const char *pszContext, int slot, int copyKind)
{
	PROFILE_SCOPE_IN_GROUP("C_BaseEntity::SaveData", PROFILE_GROUP_UNACCOUNTED);
	unsigned char *pDest = slot == kNetworkStateSlot ? m_pNetworkState : GetCommandState(slot);
	if (!pDest)
		return false;
	char szText[kDescriptionTextSize];
	DescribeTransfer(szText, pszContext, "SaveData", slot);
	CPredictedFieldCopier copier(copyKind, pDest, true, this, false, false, false, true);
	copier.TransferData(szText, entindex(), GetPredictionDescMap());
	return true;
}

// The reverse of SaveData: the buffer is the source and the entity the destination. As the copy
// bypasses the setters, what depends on the members has to be brought up to date by hand
// afterwards.
bool C_BaseEntity::RestoreData(const char *pszContext, int slot, int copyKind)
{
	PROFILE_SCOPE_IN_GROUP("C_BaseEntity::RestoreData", PROFILE_GROUP_UNACCOUNTED);
	const unsigned char *pSrc = slot == kNetworkStateSlot ? m_pNetworkState : GetCommandState(slot);
	if (!pSrc)
		return false;
	char szText[kDescriptionTextSize];
	DescribeTransfer(szText, pszContext, "RestoreData", slot);
	CPredictedFieldCopier copier(copyKind, this, false, pSrc, true, false, false, true);
	copier.TransferData(szText, entindex(), GetPredictionDescMap());

	// The copier may have changed origin, angles and velocity, so everything computed from them is
	// marked stale. An entity with a parent is also queued to have its transform worked out again.
	InvalidatePhysicsRecursive(POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED);
	if (GetMoveParent())
		AddToPendingTransformList();
	// The restored model index may name another model than the one in use. SetModelIndex runs only
	// on a difference, so an ordinary restore keeps the model instance.
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(m_nModelIndex) : nullptr;
	if (pModel != GetModel())
		SetModelIndex(m_nModelIndex);
	return true;
}

// Brings the entity to the state the packet builds on. Networked members come from the last
// networked state, and the others, which no packet carries, from the last acknowledged command:
// with 3 acknowledged, that is slot 2. With none acknowledged, everything comes from the network
// state.
void C_BaseEntity::PreEntityPacketReceived(int commandsAcknowledged)
{
	if (commandsAcknowledged <= 0)
	{
		RestoreData("PreEntityPacketReceived(no commands ack)", kNetworkStateSlot, PREDCOPY_ALL);
		return;
	}
	RestoreData("PreEntityPacketReceived", commandsAcknowledged - 1, PREDCOPY_NON_NETWORKED);
	RestoreData("PreEntityPacketReceived", kNetworkStateSlot, PREDCOPY_NETWORKED);
}

void C_BaseEntity::PostEntityPacketReceived()
{
	AddDataChangeEvent(this, DATA_UPDATE_DATATABLE_CHANGED, &m_nChangeEventIndex);
	// Only the networked members are saved, so the rest of the network state buffer stays as it
	// was until PostNetworkDataReceived saves all of it.
	SaveData("PostEntityPacketReceived", kNetworkStateSlot, PREDCOPY_NETWORKED);
}

// Saves the received state, then compares its networked members with what was predicted for the
// last acknowledged command. True means at least one of them differed; with no acknowledged
// command or no buffers there is nothing to compare and the result is false.
bool C_BaseEntity::PostNetworkDataReceived(int commandsAcknowledged)
{
	SaveData("PostNetworkDataReceived", kNetworkStateSlot, PREDCOPY_ALL);
	// A negative setting is the negated index of the one entity whose errors are
	// shown; its magnitude is taken saturated, as the least int has no negation.
	const int showError = cl_showerror.GetInt();
	// A setting of -12 shows errors for entity 12 alone, 2 or more shows them for every entity,
	// and 0 or 1 for none.
	const bool bShowErrors = showError < 0 ? entindex() == SaturatedAbs(showError) : showError >= 2;
	if (commandsAcknowledged <= 0)
		return false;
	unsigned char *pPredicted = GetCommandState(commandsAcknowledged - 1);
	if (!pPredicted)
		return false;
	CPredictedFieldCopier copier(PREDCOPY_NETWORKED, pPredicted, true, m_pNetworkState, true, true, bShowErrors,
								 false);
	return copier.TransferData("", -1, GetPredictionDescMap()) > 0;
}

void C_BaseEntity::CheckInitPredictable(const char *)
{
	if (cl_predict.GetInt() == 0)
		return;
	if (!m_bPredictEligible)
	{
		const int localPlayer = g_pEngineClient ? g_pEngineClient->GetLocalPlayer() : 0;
		// The id holds the player number counted from zero, as CreatePredictedEntityForCommand
		// passes playerIndex - 1, so one is added before comparing it with the engine's index.
		// Player 1 is stored as 0.
		if (!m_PredictableID.IsActive() || m_PredictableID.GetPlayer() + 1 != localPlayer)
			return;
		m_bPredictEligible = true;
	}
	// Testing for existing buffers keeps repeated calls from initialising the entity twice.
	// Client-created entities never get this far, as their creation puts them on the predictable
	// list itself.
	if (!IsClientCreated() && ShouldPredict() && !HasStateBuffers())
		InitPredictable();
}

void C_BaseEntity::MarkPredictedDormant()
{
	m_bPredictedDormant = true;
	m_nDormantSincePacket = PredictionIncomingPacketNumber();
}

// True only until another packet arrives, because the number stored by MarkPredictedDormant is
// compared with the current one.
bool C_BaseEntity::IsPredictedDormantThisPacket() const
{
	return m_nDormantSincePacket == PredictionIncomingPacketNumber();
}

// Called on the server's copy, with the client's as the argument. The creation context is pointed
// at the server's entity, which becomes eligible for prediction itself. Returning true tells
// NotifyShouldTransmit to release the client's copy.
bool C_BaseEntity::OnPredictedEntityRemove(bool, C_BaseEntity *pPredicted)
{
	if (pPredicted->m_pCreationContext)
		pPredicted->m_pCreationContext->m_hServerEntity = m_hSelf;
	m_bPredictEligible = true;
	CheckInitPredictable("OnPredictedEntityRemove");
	pPredicted->MarkPredictedDormant();
	InvalidatePhysicsRecursive(POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED);
	return true;
}

C_BaseEntity *C_BaseEntity::CreatePredictedEntity(const char *pszClassName, const char *pszModule, int line,
												  bool bPersist)
{
	IPredictionStatus *pStatus = GetPredictionStatus();
	int playerIndex = 0;
	int commandNumber = 0;
	// Outside a running command there is no player or command number to build an id from, so
	// nothing is created.
	if (!pStatus || !pStatus->GetRunningCommand(playerIndex, commandNumber))
		return nullptr;
	return CreatePredictedEntityForCommand(playerIndex, commandNumber, pszClassName, pszModule, line, bPersist);
}

C_BaseEntity *C_BaseEntity::CreatePredictedEntityForCommand(int playerIndex, int commandNumber,
															const char *pszClassName, const char *pszModule, int line,
															bool bPersist)
{
	CPredictableId id;
	id.Init(playerIndex - 1, commandNumber, pszClassName, pszModule, line);
	// When a command is predicted again, creating once more would leave duplicates. The same
	// player, command, class, module and line give the same id, so a persistent entity is found
	// from the first run; for others the caller gets null and must cope with it.
	if (!PredictionIsFirstTimePredicted())
		return bPersist ? FindPredictedEntity(id) : nullptr;

	C_BaseEntity *pEntity = pszClassName ? GetClassMap().CreateEntity(pszClassName) : nullptr;
	if (!pEntity)
	{
		Warning("Can't find factory for entity: %s\n", pszClassName ? pszClassName : "");
		return nullptr;
	}
	pEntity->m_bPredictEligible = true;
	pEntity->m_PredictableID.SetRaw(id.GetRaw());
	pEntity->m_pCreationContext = new PredictionContext_t;
	pEntity->m_pCreationContext->m_nCreationCommandNumber = commandNumber;
	pEntity->m_pCreationContext->m_pszCreationModule = pszModule;
	pEntity->m_pCreationContext->m_nCreationLineNumber = line;
	if (!pEntity->AddToClientOnlySlots())
	{
		// Without a slot the entity can't be kept, so it is released here and the caller gets
		// null.
		pEntity->Release();
		return nullptr;
	}
	GetPredictables().AddPredictable(pEntity->m_hSelf);
	pEntity->m_Collision.CreatePartitionHandle();
	pEntity->m_nIndex = -1;
	if (AddDataChangeEvent(pEntity, DATA_UPDATE_CREATED, &pEntity->m_nChangeEventIndex))
		pEntity->OnPreDataChanged(DATA_UPDATE_CREATED);
	// Done last, when the entity is fully set up, so its watchers get the one-step delay of
	// client-created entities.
	pEntity->UpdateInterpolationAmounts();
	return pEntity;
}

C_BaseEntity *C_BaseEntity::FindPredictedEntity(const CPredictableId &id)
{
	CPredictableList &predictables = GetPredictables();
	for (int i = 0; i < predictables.GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = predictables.GetEntry(i);
		// The server's copy can carry the same id and be on the list too, so only a client-created
		// entity counts as a match.
		if (pEntity && pEntity->IsClientCreated() && pEntity->m_PredictableID == id)
			return pEntity;
	}
	return nullptr;
}

void C_BaseEntity::AddVisibleEntities()
{
	PROFILE_SCOPE_IN_GROUP("C_BaseEntity::AddVisibleEntities", "World Rendering");
	CPredictableList &predictables = GetPredictables();
	for (int i = 0; i < predictables.GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = predictables.GetEntry(i);
		// Entities that the server has acknowledged or that are marked dormant are passed over, so
		// a predicted entity isn't shown beside the server's copy of it.
		if (pEntity && pEntity->IsClientCreated() && !pEntity->m_PredictableID.GetAcknowledged() &&
			!pEntity->m_bPredictedDormant)
			pEntity->UpdateVisibility();
	}
}

void C_BaseEntity::Remove()
{
	if (m_bIsPredicted || IsClientCreated())
	{
		// The entity is made non-solid, marked for deletion and stopped before the release, so
		// code reached during teardown doesn't treat it as live.
		m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		AddEFlags(ENTFLAG_MARKED_FOR_DELETION);
		SetMoveType(MOVETYPE_NONE);
	}
	Release();
}

// Health is brought to zero first, so the entity doesn't go through removal still counted as
// alive. Like Remove, this ends by deleting the object.
void C_BaseEntity::SUB_Remove()
{
	if (m_iHealth > 0)
	{
		m_iHealth = 0;
		DevWarning(2, "SUB_Remove called on entity with health > 0\n");
	}
	Remove();
}
