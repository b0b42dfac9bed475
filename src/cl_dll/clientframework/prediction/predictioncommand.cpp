// One predicted command: the tick's simulation of every predictable entity,
// and the local player's run of the command through the shared movement.
#include "cl_dll/clientframework/prediction/prediction.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/iclientvehicle.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/levelstarthold.h"
#include "cl_dll/clientframework/prediction/predictable/predictablelist.h"
#include "game_shared/movement/igamemovement.h"
#include "game_shared/movement/playermovedata.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/predictioncontext.h"
#include "game_shared/predictionkey.h"
#include "game_shared/predictionsystem.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/globalvars.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/frameangles.h"

namespace
{
// The m_fFlags bit of a static prop, which the command run passes over.
constexpr int FL_STATIC_PROP = 1 << 18;
// Interpolation history of the simulation and animation variables.
constexpr int LATCH_SIMULATION_AND_ANIMATION = 3;

// Without a frame state this does nothing. The two values are not put back here, so they hold
// until the next call or another writer changes them.
void SetClock(float flTime)
{
	if (!g_pFrameState)
		return;
	g_pFrameState->m_flCurTime = flTime;
	g_pFrameState->m_flFrameTime = CPrediction::TICK_INTERVAL;
}
} // namespace

// The command is not run directly: it is queued on the player, whose own simulation in the second
// loop picks it up and runs it in turn with the other predictables.
void CPrediction::RunSimulation(int commandNumber, float flTime, CUserCmd *pCommand, C_BasePlayer *pPlayer,
								bool bHeld)
{
	PROFILE_SCOPE("CPrediction::RunSimulation");
	pPlayer->m_QueuedCommand.bPending = true;
	// A copy is queued, so HoldCommand strips only the copy and the caller's command keeps its
	// movement and buttons.
	pPlayer->m_QueuedCommand.cmd = *pCommand;
	if (bHeld)
		HoldCommand(pPlayer->m_QueuedCommand.cmd);
	pPlayer->m_QueuedCommand.commandNumber = commandNumber;

	// A command still unanswered is run again in later frames; its events pass only the first
	// time, or they would repeat with each rerun. The loops below have no early return, so the
	// suppression is lifted at the end.
	IPredictionSystem::SuppressEvents(!m_bFirstPredictionOfCommand);
	// The marks are cleared in a pass of their own, so that one written while an entity simulates
	// is not wiped when the loop reaches a later entity.
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		if (C_BaseEntity *pEntity = GetPredictables().GetEntry(i))
			pEntity->m_nSimulationTick = -1;
	}
	for (int i = 0; i < GetPredictables().GetEntryCount(); ++i)
	{
		// Set again for each entity because RunCommand moves the clock to the player's tick base
		// and leaves it there; entities after the player would otherwise run at that time.
		SetClock(flTime);
		C_BaseEntity *pEntity = GetPredictables().GetEntry(i);
		if (!pEntity || (pEntity->m_fFlags & FL_STATIC_PROP) || pEntity->m_bIsPlayerSimulated)
			continue;
		// Comes before the simulation, so the callback meets the entity as it was before this
		// command.
		if (AddDataChangeEvent(pEntity, DATA_UPDATE_DATATABLE_CHANGED, &pEntity->m_nChangeEventIndex))
			pEntity->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		// The restore passes touch only entities that answer IsPredicted. A client-created one
		// outside them is not rolled back, so a rerun would advance it twice for the same command.
		if (!pEntity->IsClientCreated() || m_bFirstPredictionOfCommand)
		{
			pEntity->PhysicsSimulate();
			pEntity->RecordInterpolationHistory(LATCH_SIMULATION_AND_ANIMATION);
		}
	}
	IPredictionSystem::SuppressEvents(false);
}

// Publishes the command, its seed and its player for code called during the run. It must be paired
// with FinishCommand, which withdraws all three.
void CPrediction::StartCommand(C_BasePlayer *pPlayer, CUserCmd *pCommand)
{
	PROFILE_SCOPE("CPrediction::StartCommand");
	PredictionKey::ResetCommandCounters();
	pPlayer->m_pCurrentCommand = pCommand;
	SetPredictionSeed(pCommand);
	SetPredictingPlayer(pPlayer);
}

// Drops the pointer to the command so that nothing reaches it after the run; the null command sets
// the seed back to -1.
void CPrediction::FinishCommand(C_BasePlayer *pPlayer)
{
	PROFILE_SCOPE("CPrediction::FinishCommand");
	pPlayer->m_pCurrentCommand = nullptr;
	SetPredictionSeed(nullptr);
	SetPredictingPlayer(nullptr);
}

void CPrediction::RunPreThink(C_BasePlayer *pPlayer)
{
	PROFILE_SCOPE("CPrediction::RunPreThink");
	if (pPlayer->RunThinkFunctions(C_BaseEntity::THINK_RUN_ALL))
		pPlayer->PreThink();
}

// Runs a think that is due: at tick base 100 a think tick of 100 or 99 runs, 101 waits, and 0 or
// less means none is scheduled.
void CPrediction::RunThink(C_BasePlayer *pPlayer, float)
{
	PROFILE_SCOPE("CPrediction::RunThink");
	const int thinkTick = pPlayer->m_nNextThinkTick;
	if (thinkTick <= 0 || thinkTick > pPlayer->m_nTickBase)
		return;
	// Cleared before the call, so a new tick that Think schedules survives.
	pPlayer->m_nNextThinkTick = -1;
	pPlayer->Think();
}

void CPrediction::RunPostThink(C_BasePlayer *pPlayer)
{
	PROFILE_SCOPE("CPrediction::RunPostThink");
	pPlayer->PostThink();
}

// Buttons and view angles are set before the thinks, which therefore see this command's input; the
// move follows, then PostThink. The tick base goes up last, so the whole command runs at one tick.
void CPrediction::RunCommand(C_BasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper)
{
	PROFILE_SCOPE("CPrediction::RunCommand");
	StartCommand(pPlayer, pCommand);
	// Multiplied as double and rounded once, since a tick base above 16777216 may have no exact
	// float.
	SetClock(static_cast<float>(pPlayer->m_nTickBase * static_cast<double>(TICK_INTERVAL)));

	// The selection is an entity index, with 0 for none. The cast gives null for an index without
	// an entity or with one that is no weapon, and the selection is then passed over.
	if (pCommand->m_iWeaponSelect != 0)
	{
		auto *pWeapon = dynamic_cast<C_BaseCombatWeapon *>(ClientEntityList().GetBaseEntity(pCommand->m_iWeaponSelect));
		if (pWeapon)
			pPlayer->SelectItem(pWeapon->GetName(), pCommand->m_iWeaponSubtype);
	}

	pPlayer->UpdateButtonState(pCommand->m_iButtons);
	pPlayer->SetLocalViewAngles(pCommand->m_angViewAngles);

	RunPreThink(pPlayer);
	RunThink(pPlayer, TICK_INTERVAL);

	// Resolved after the thinks, so a vehicle change they make counts for this move.
	IClientVehicle *pVehicle = nullptr;
	if (C_BaseEntity *pVehicleEntity = pPlayer->m_hVehicle.Get())
		pVehicle = pVehicleEntity->GetClientVehicle();

	SetupMove(pPlayer, pCommand, pMoveHelper, g_pMoveData);
	if (pVehicle)
		pVehicle->RunMove(pPlayer, g_pMoveData);
	else if (g_pGameMovement)
		g_pGameMovement->MovePlayer(pPlayer, g_pMoveData);
	FinishMove(pPlayer, pCommand, g_pMoveData);

	RunPostThink(pPlayer);
	// Only after PostThink, which still needs the current command, seed and player.
	FinishCommand(pPlayer);
	// The tick base comes from the network: it wraps rather than overflow.
	pPlayer->m_nTickBase = static_cast<int>(static_cast<unsigned int>(pPlayer->m_nTickBase) + 1u);
}

void CPrediction::SetupMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper,
							PlayerMoveData *pMove)
{
	PROFILE_SCOPE("CPrediction::SetupMove");
	pMove->m_bFirstRun = IsFirstTimePredicted();
	pMove->m_hPlayer = pPlayer->GetRefEHandle();
	pMove->m_vecVelocity = pPlayer->GetAbsVelocity();
	pMove->m_vecOrigin = pPlayer->m_vecNetworkOrigin;
	// The old angles must be kept before the next line overwrites them.
	pMove->m_angPlayerPrevious = pMove->m_angPlayer;
	pMove->m_angPlayer = pCommand->m_angViewAngles;
	pMove->m_angView = pCommand->m_angViewAngles;
	pMove->m_angViewWorld = pCommand->m_angViewAngles;
	// With a move parent the command's angles are relative to it and are turned into world angles;
	// without one they already are world angles.
	if (C_BaseEntity *pParent = pPlayer->GetMoveParent())
		LocalToWorldAngles(pMove->m_angViewWorld, pCommand->m_angViewAngles, pParent->EntityToWorldTransform());
	pMove->m_nOldButtons = pPlayer->m_Local.m_nOldButtons;
	pMove->m_flPlayerSpeedLimit = pPlayer->m_flMaxspeed;
	pMove->m_nImpulse = pCommand->m_cImpulse;
	pMove->m_nButtons = pCommand->m_iButtons;
	// On controls the three movement inputs are zero, but buttons and impulse still go through.
	const bool bAtControls = (pPlayer->m_fFlags & PLAYER_FL_ON_CONTROLS) != 0;
	pMove->m_flForwardInput = bAtControls ? 0.0f : pCommand->m_flForwardMove;
	pMove->m_flSideInput = bAtControls ? 0.0f : pCommand->m_flSideMove;
	pMove->m_flUpInput = bAtControls ? 0.0f : pCommand->m_flUpMove;
	// The vehicle adjusts a record whose input is already filled in; the constraint and sprint
	// fields below are written after it and replace whatever it put there.
	if (C_BaseEntity *pVehicleEntity = pPlayer->m_hVehicle.Get())
	{
		if (IClientVehicle *pVehicle = pVehicleEntity->GetClientVehicle())
			pVehicle->PrepareMove(pPlayer, pCommand, pMoveHelper, pMove);
	}
	C_BaseEntity *pConstraint = pPlayer->m_hConstraintEntity.Get();
	pMove->m_vecConstraintCenter = pConstraint ? pConstraint->GetAbsOrigin() : pPlayer->m_vecConstraintCenter;
	pMove->m_flConstraintRadius = pPlayer->m_flConstraintRadius;
	pMove->m_flConstraintWidth = pPlayer->m_flConstraintWidth;
	pMove->m_flConstraintSpeedFactor = pPlayer->m_flConstraintSpeedFactor;
	pMove->m_bSprinting = pPlayer->m_fIsSprinting;
}

void CPrediction::FinishMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, PlayerMoveData *pMove)
{
	PROFILE_SCOPE("CPrediction::FinishMove");
	pPlayer->m_vecVelocity = pMove->m_vecVelocity;
	pPlayer->m_vecNetworkOrigin = pMove->m_vecOrigin;
	// This command's buttons become the old buttons that SetupMove hands to the next one, which is
	// how a fresh press is told from a held button.
	pPlayer->m_Local.m_nOldButtons = pMove->m_nButtons;
	pPlayer->m_flMaxspeed = pMove->m_flPlayerSpeedLimit;
	m_hLastGroundEntity = pPlayer->GetGroundEntity() ? pPlayer->GetGroundEntity()->GetRefEHandle() : CEntityHandleBase();
	pPlayer->SetLocalOrigin(pMove->m_vecOrigin);
	// Called last, so the vehicle finds the player with the move's results already written.
	if (C_BaseEntity *pVehicleEntity = pPlayer->m_hVehicle.Get())
	{
		if (IClientVehicle *pVehicle = pVehicleEntity->GetClientVehicle())
			pVehicle->CompleteMove(pPlayer, pCommand, pMove);
	}
}
