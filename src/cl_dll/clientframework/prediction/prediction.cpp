/*
 * Runs the local player's commands that the server has not acknowledged yet and stores the result
 * of each. Update decides whether the frame counts as a new world update and guards the clock;
 * UpdateBody prepares entity state and bone access around PerformPrediction, which starts at the
 * slot ChooseFirstCommandSlot picks. Slot n stands for command incomingAcknowledged + n, and its
 * result is stored at index n - 1. The counts of predicted and acknowledged commands carry over
 * between updates and decide which stored results are kept.
 */
#include "cl_dll/clientframework/prediction/prediction.h"

#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/movehelper/movehelperclient.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/levelstarthold.h"
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/vprof.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>

namespace
{
CPrediction g_Prediction;

// What the entity layer asks of prediction while commands run.
class CPredictionStatus final : public IPredictionStatus
{
public:
	CPredictionStatus() { SetPredictionStatus(this); }
	~CPredictionStatus() { SetPredictionStatus(nullptr); }
	CPredictionStatus(const CPredictionStatus &) = delete;
	CPredictionStatus &operator=(const CPredictionStatus &) = delete;

	bool InPrediction() override { return prediction->InPrediction(); }
	bool IsFirstTimePredicted() override { return prediction->IsFirstTimePredicted(); }
	int GetIncomingPacketNumber() override { return prediction->GetIncomingPacketNumber(); }
	bool GetRunningCommand(int &playerIndex, int &commandNumber) override
	{
		const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		// The outputs are left untouched when no command is running.
		if (!pPlayer || !pPlayer->m_pCurrentCommand)
			return false;
		playerIndex = pPlayer->entindex();
		commandNumber = pPlayer->m_pCurrentCommand->m_iCommandNumber;
		return true;
	}
};
// Defined after g_Prediction, so it is destroyed first and uninstalls itself while the object it
// forwards to still exists.
CPredictionStatus g_PredictionStatus;

// The engine's clock block, put back as it was when the scope ends, so nothing
// prediction does to the clock outlives the frame's update.
class CGlobalsRestorer
{
public:
	CGlobalsRestorer() : m_Saved(g_pFrameState ? *g_pFrameState : CSharedFrameState{}) {}
	~CGlobalsRestorer()
	{
		if (g_pFrameState)
			*g_pFrameState = m_Saved;
	}
	CGlobalsRestorer(const CGlobalsRestorer &) = delete;
	CGlobalsRestorer &operator=(const CGlobalsRestorer &) = delete;

private:
	CSharedFrameState m_Saved;
};
} // namespace

CPrediction *prediction = &g_Prediction;

PUBLISH_INTERFACE_OBJECT(CPrediction, IPrediction, VCLIENT_PREDICTION_INTERFACE_VERSION, g_Prediction);

CPrediction::CPrediction()
{
	// Lets the player class run a queued command through a plain function pointer. The destructor
	// takes it out again.
	C_BasePlayer::SetQueuedCommandRunner(RunQueuedCommand);
}

CPrediction::~CPrediction()
{
	C_BasePlayer::SetQueuedCommandRunner(nullptr);
}

void CPrediction::RunQueuedCommand(C_BasePlayer *pPlayer, CUserCmd *pCommand)
{
	prediction->RunCommand(pPlayer, pCommand, &MoveHelperClient());
}

void CPrediction::Init()
{
	m_bPredictWasEnabled = cl_predict.GetBool();
}

void CPrediction::Shutdown() {}

void CPrediction::OnReceivedUncompressedPacket()
{
	// With both counts at 0 no stored result is reused, and the start frame of -1 makes the next
	// update count as new.
	m_nPredictedCommandCount = 0;
	m_nAckedCommandCount = 0;
	m_nLastStartFrame = -1;
}

void CPrediction::Update(int startFrame, bool bValidFrame, int incomingAcknowledged, int outgoingCommand)
{
	PROFILE_SCOPE_IN_GROUP("CPrediction::Update", "Prediction");
	// With both variables on, a second call with start frame 120 is not a new update. If either is
	// 0, every call counts as one.
	const bool bReceivedNewWorldUpdate =
		!(startFrame == m_nLastStartFrame && cl_pred_optimize.GetInt() != 0 && cl_predict.GetInt() != 0);
	m_nLastStartFrame = startFrame;
	// PerformPrediction overwrites the current time and frame time; this scope undoes that on
	// every return path of UpdateBody.
	CGlobalsRestorer restorer;
	UpdateBody(bReceivedNewWorldUpdate, bValidFrame, incomingAcknowledged, outgoingCommand);
}

void CPrediction::UpdateBody(bool bReceivedNewWorldUpdate, bool bValidFrame, int incomingAcknowledged,
							 int outgoingCommand)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	QAngle viewAngles(0.0f, 0.0f, 0.0f);
	if (g_pEngineClient)
		g_pEngineClient->GetViewAngles(viewAngles);
	// Done before the checks below, so the player follows the view even in a frame that predicts
	// nothing.
	pPlayer->SetLocalAngles(viewAngles);
	if (!bValidFrame)
		return;
	if (!cl_predict.GetInt())
	{
		pPlayer->SetLocalViewAngles(viewAngles);
		return;
	}

	CBoneAccess::InvalidateBoneCaches();
	CBoneAccess::PushBoneAccess(true, true);
	RemoveStalePredictedEntities(incomingAcknowledged);
	// Only a new update starts over from the restored state. Otherwise ChooseFirstCommandSlot
	// works from what was already predicted.
	if (bReceivedNewWorldUpdate)
		RestoreOriginalEntityState();
	const bool bSuccess = PerformPrediction(bReceivedNewWorldUpdate, pPlayer, incomingAcknowledged, outgoingCommand);
	// Popped before the success check, so the push above is matched on both paths.
	CBoneAccess::PopBoneAccess();

	if (!bSuccess)
		return;
	// Set once more so that the player ends up with the current view angles, whatever the commands
	// left behind.
	pPlayer->SetLocalAngles(viewAngles);
	ComputeIdealPitch(pPlayer, pPlayer->GetLocalOrigin(), pPlayer->GetLocalAngles(), pPlayer->m_vecViewOffset);
}

bool CPrediction::PerformPrediction(bool bReceivedNewWorldUpdate, C_BasePlayer *pPlayer, int incomingAcknowledged,
									int outgoingCommand)
{
	PROFILE_SCOPE("CPrediction::PerformPrediction");
	// The loop is left only by its condition or a break, so the flag is always cleared below.
	m_bPredicting = true;
	int slot = ChooseFirstCommandSlot(bReceivedNewWorldUpdate, incomingAcknowledged, outgoingCommand);
	for (; slot < HISTORY; ++slot)
	{
		// With command 100 acknowledged and 103 the newest, slots 1 to 3 run commands 101 to 103
		// and slot 4 ends the loop.
		const int commandNumber = incomingAcknowledged + slot;
		if (commandNumber > outgoingCommand)
			break;
		CUserCmd *pCommand = g_pInput ? g_pInput->GetUserCmd(commandNumber) : nullptr;
		if (!pCommand)
			break;
		// Read before the run, because the end of this pass marks the command as predicted.
		m_bFirstPredictionOfCommand = !pCommand->m_bHasBeenPredicted;
		// Taken from the tick base before the command runs and multiplied in double precision.
		// With an interval of 0.015, tick 200 gives 3.0 seconds.
		const float flTime = static_cast<float>(pPlayer->m_nTickBase * static_cast<double>(TICK_INTERVAL));
		// The server holds a new game's first commands; prediction runs them as held too.
		const bool bHeld =
			IsHeldAtLevelStart(ServerTimeOfCommand(commandNumber, incomingAcknowledged, m_nIncomingPacket));
		RunSimulation(commandNumber, flTime, pCommand, pPlayer, bHeld);
		// The clock is set after the run so that the untouch checks see this command's time.
		if (g_pFrameState)
		{
			g_pFrameState->m_flCurTime = flTime;
			g_pFrameState->m_flFrameTime = TICK_INTERVAL;
		}
		RunUntouchChecks();
		StorePredictionResults(slot - 1);
		m_nPredictedCommandCount = slot;
		if (commandNumber == outgoingCommand)
			pPlayer->m_nLastPredictedTick = pPlayer->m_nTickBase;
		pCommand->m_bHasBeenPredicted = true;
	}
	m_bPredicting = false;
	return slot <= HISTORY;
}

int CPrediction::ChooseFirstCommandSlot(bool bReceivedNewWorldUpdate, int incomingAcknowledged, int outgoingCommand)
{
	int skipAhead = 0;
	if (!bReceivedNewWorldUpdate)
	{
		// Without a new update only the newest command needs running. With 100 acknowledged, 105
		// the newest and 4 slots predicted, 4 are skipped and slot 5 runs 105. Had 5 been
		// predicted, state 3 is restored first and 105 runs again.
		skipAhead = std::max(0, outgoingCommand - incomingAcknowledged - 1);
		if (skipAhead < m_nPredictedCommandCount)
			RestoreEntityToPredictedFrame(skipAhead - 1);
		else
			skipAhead = m_nPredictedCommandCount;
	}
	else if (cl_pred_optimize.GetInt() >= 2 && !m_bLastAckHadErrors && m_nPredictedCommandCount > 0 &&
			 m_nAckedCommandCount > 0 && m_nAckedCommandCount <= m_nPredictedCommandCount)
	{
		// Puts the newest prediction back over the state UpdateBody restored. This comes before
		// the shift because the index counts from the old acknowledged command. With 5 predicted
		// and 2 acknowledged, state 4 is restored, the states move by 2, 3 slots are kept and slot
		// 4 runs next.
		RestoreEntityToPredictedFrame(m_nPredictedCommandCount - 1);
		ShiftIntermediateDataForward(m_nAckedCommandCount, m_nPredictedCommandCount);
		skipAhead = m_nPredictedCommandCount - m_nAckedCommandCount;
	}
	else if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
	{
		// Here no stored result is kept: skipAhead stays 0 and the commands run again from slot 1.
		ResetInterpolationHistories(pPlayer);
	}
	// The kept slots stay counted, so a frame that runs no new command leaves
	// the next one knowing they hold predictions.
	m_nPredictedCommandCount = skipAhead;
	// The acknowledgement has been used up; left standing, it would shift the stored states a
	// second time.
	m_nAckedCommandCount = 0;
	m_bLastAckHadErrors = false;
	return skipAhead + 1;
}

int CPrediction::GetWaterLevel()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	return pPlayer ? pPlayer->m_nWaterLevel : 0;
}

void CPrediction::GetViewOrigin(Vector &origin)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	origin = pPlayer ? pPlayer->GetLocalOrigin() : Vector(0.0f, 0.0f, 0.0f);
}

void CPrediction::SetViewOrigin(const Vector &origin)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	// The networked value and the interpolation history change along with the position, otherwise
	// interpolation could draw the player back towards the old place.
	pPlayer->SetLocalOrigin(origin);
	pPlayer->m_vecNetworkOrigin = origin;
	pPlayer->m_iv_vecOrigin.Reset();
}

void CPrediction::GetViewAngles(QAngle &angles)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	angles = pPlayer ? pPlayer->GetLocalAngles() : QAngle(0.0f, 0.0f, 0.0f);
}

void CPrediction::SetViewAngles(const QAngle &angles)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	// As in SetViewOrigin, the networked angles and the history must follow.
	pPlayer->SetLocalAngles(angles);
	pPlayer->m_angNetworkAngles = angles;
	pPlayer->m_iv_angRotation.Reset();
}

// These are the player's own view angles, kept apart from the entity rotation that GetViewAngles
// returns; setting them touches no interpolation history.
void CPrediction::GetLocalViewAngles(QAngle &angles)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	angles = pPlayer ? pPlayer->GetLocalViewAngles() : QAngle(0.0f, 0.0f, 0.0f);
}

void CPrediction::SetLocalViewAngles(const QAngle &angles)
{
	if (C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer())
		pPlayer->SetLocalViewAngles(angles);
}
