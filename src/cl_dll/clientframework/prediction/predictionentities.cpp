// Prediction's work on the predictable entities: their saved states around
// entity packets and commands, the client-made entities the server never
// confirmed, and switching prediction off and on.
#include "cl_dll/clientframework/prediction/prediction.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

namespace
{
// Copy kind of every field.
constexpr int COPY_EVERYTHING = 0;
// m_iEFlags: the entity is being removed.
constexpr int EFLAG_KILLME = 0x1;
// m_iEFlags: absolute transform, velocity and angular velocity need recomputing.
constexpr int EFLAG_DIRTY_ABS_ALL = 0x3800;

bool IsPredictedEntity(const C_BaseEntity *pEntity)
{
	return pEntity && pEntity->IsPredicted();
}

// A child's absolute state derives from its parent's, so the mark goes down the whole move
// hierarchy; marking the entity alone would leave its children at old positions.
void MarkAbsoluteStateDirty(C_BaseEntity *pEntity)
{
	pEntity->AddEFlags(EFLAG_DIRTY_ABS_ALL);
	for (C_BaseEntity *pChild = pEntity->FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
		MarkAbsoluteStateDirty(pChild);
}

// Whether a client-made entity goes: an acknowledged one once the server's
// entity took it over in an earlier packet, an unacknowledged one once the
// server ran its creating command without making it.
bool IsStale(C_BaseEntity *pEntity, int incomingAcknowledged)
{
	const PredictionContext_t *pContext = pEntity->m_pCreationContext;
	if (pEntity->GetPredictableID().IsAcknowledged())
	{
		if (!pEntity->m_bPredictedDormant || pEntity->IsPredictedDormantThisPacket())
			return false;
		// The server's entity is told while the client-made one still exists, since the caller
		// releases it as soon as this returns true.
		if (C_BaseEntity *pServerEntity = pContext->m_hServerEntity.Get())
			pServerEntity->OnPredictedEntityRemove(true, pEntity);
		return true;
	}
	// With 57 commands acknowledged, an entity made by command 58 stays because the server may
	// still create it; one made by command 57 or earlier goes.
	if (pContext->m_nCreationCommandNumber > incomingAcknowledged)
		return false;
	// An entity already being removed is stale as well, but goes without the message.
	if (!pEntity->IsEFlagSet(EFLAG_KILLME) && cl_showerror.GetInt() != 0)
		Msg("Removing unack'ed predicted entity:  %s created %s(%i) id == %s : %p\n", PredictedClassName(pEntity),
			pContext->m_pszCreationModule ? pContext->m_pszCreationModule : "", pContext->m_nCreationLineNumber,
			pEntity->GetPredictableID().Text(), static_cast<void *>(pEntity));
	return true;
}
} // namespace

// The packet number is recorded before the checks, so it stays current with prediction off.
// Predictables are also released before the local player is looked up, so switching off works
// without one.
void CPrediction::PreEntityPacketReceived(int commandsAcknowledged, int currentWorldUpdatePacket)
{
	PROFILE_SCOPE("CPrediction::PreEntityPacketReceived");
	m_nIncomingPacket = currentWorldUpdatePacket;
	if (!cl_predict.GetInt())
	{
		ReleasePredictables();
		return;
	}
	if (!C_BasePlayer::GetLocalPlayer())
		return;
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (IsPredictedEntity(pEntity))
			pEntity->PreEntityPacketReceived(commandsAcknowledged);
	}
}

void CPrediction::PostEntityPacketReceived()
{
	PROFILE_SCOPE("CPrediction::PostEntityPacketReceived");
	if (!cl_predict.GetInt() || !C_BasePlayer::GetLocalPlayer())
		return;
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (IsPredictedEntity(pEntity))
			pEntity->PostEntityPacketReceived();
	}
}

// Slot -1 is the state kept apart from the numbered command slots. Unlike the slot restore below,
// this checks neither cl_predict nor the local player, so the caller must have done so.
void CPrediction::RestoreOriginalEntityState()
{
	PROFILE_SCOPE("CPrediction::RestoreOriginalEntityState");
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (IsPredictedEntity(pEntity))
			pEntity->RestoreData("RestoreOriginalEntityState", -1, COPY_EVERYTHING);
	}
}

// Puts each predicted entity back to the state StorePredictionResults saved under the same slot
// number.
void CPrediction::RestoreEntityToPredictedFrame(int slot)
{
	PROFILE_SCOPE("CPrediction::RestoreEntityToPredictedFrame");
	if (!C_BasePlayer::GetLocalPlayer() || !cl_predict.GetInt())
		return;
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (IsPredictedEntity(pEntity))
			pEntity->RestoreData("RestoreEntityToPredictedFrame", slot, COPY_EVERYTHING);
	}
}

// Each predicted entity gets the same shift, which keeps a slot number meaning the same command
// across all of them.
void CPrediction::ShiftIntermediateDataForward(int slotsToRemove, int commandsRun)
{
	PROFILE_SCOPE("CPrediction::ShiftIntermediateDataForward");
	if (!C_BasePlayer::GetLocalPlayer() || !cl_predict.GetInt())
		return;
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (IsPredictedEntity(pEntity))
			pEntity->ShiftCommandStates(slotsToRemove, commandsRun);
	}
}

void CPrediction::StorePredictionResults(int slot)
{
	PROFILE_SCOPE("CPrediction::StorePredictionResults");
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (!IsPredictedEntity(pEntity))
			continue;
		// Marked before the save, so absolute values left from earlier in the simulation are
		// computed afresh from the local ones.
		MarkAbsoluteStateDirty(pEntity);
		pEntity->SaveData("StorePredictionResults", slot, COPY_EVERYTHING);
	}
}

// Restarts the histories as of the last command run. RunCommand raises the tick base when it ends:
// a command run at tick 199 leaves 200, and one interval is taken off to get back to the time of
// 199. The real clock is saved and put back, as the rest of the frame depends on it.
void CPrediction::ResetInterpolationHistories(C_BasePlayer *pPlayer)
{
	if (!g_pFrameState)
		return;
	const float flSavedTime = g_pFrameState->m_flCurTime;
	g_pFrameState->m_flCurTime =
		static_cast<float>(pPlayer->m_nTickBase * static_cast<double>(TICK_INTERVAL) - TICK_INTERVAL);
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		if (C_BaseEntity *pEntity = GetPredictables().GetEntry(i))
			pEntity->ResetInterpolationHistory();
	}
	g_pFrameState->m_flCurTime = flSavedTime;
}

void CPrediction::RunUntouchChecks()
{
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (pEntity && pEntity->NeedsUntouchCheck())
			pEntity->CheckUntouch();
	}
}

// Looks only at client-created entities that do not answer IsPredicted; entities the server sent
// are never released here.
void CPrediction::RemoveStalePredictedEntities(int incomingAcknowledged)
{
	PROFILE_SCOPE("CPrediction::RemoveStalePredictedEntities");
	// Walked from the end, since a release can take the entry out of the list; going forward, the
	// entry that moved into its place would be skipped.
	for (int i = GetPredictables().GetEntryCount() - 1; i >= 0; --i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (!pEntity || pEntity->IsPredicted() || !pEntity->IsClientCreated())
			continue;
		if (IsStale(pEntity, incomingAcknowledged))
			pEntity->Release();
	}
}

// A predicted entity lives on and only stops predicting, while the others exist for prediction
// alone and are released. The walk runs backwards because both can shrink the list.
void CPrediction::ReleasePredictables()
{
	int stopped = 0;
	int released = 0;
	for (int i = GetPredictables().GetEntryCount() - 1; i >= 0; --i)
	{
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (!pEntity)
			continue;
		if (pEntity->IsPredicted())
		{
			pEntity->StopPredicting();
			++stopped;
		}
		else
		{
			pEntity->Release();
			++released;
		}
	}
	// Silent when nothing was done, since PreEntityPacketReceived calls this for each packet while
	// prediction is off.
	if (stopped > 0 || released > 0)
		Msg("Shutdown %i predictable entities and %i client-created entities\n", stopped, released);
}

// Goes through the whole entity list rather than the predictables, because an entity that stopped
// predicting has to be found again. CheckInitPredictable decides for each whether it joins.
void CPrediction::ReinitPredictables()
{
	const int highest = ClientEntityList().GetHighestEntityIndex();
	for (int i = 0; i <= highest; ++i)
	{
		C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(i);
		if (pEntity && !pEntity->IsPredicted())
			pEntity->CheckInitPredictable("ReinitPredictables");
	}
	// The number is the size of the whole list, including entities that were predictable before
	// this call.
	Msg("Reinitialized %i predictable entities\n", GetPredictables().GetEntryCount());
}
