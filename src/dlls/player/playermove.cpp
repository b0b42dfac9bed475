/*
 * Runs one user command against a player from start to finish. RunCommand is the driver:
 * StartCommand and FinishCommand bracket the work, and between them come the command's inputs, the
 * thinks, the movement or the vehicle, the touches and the post-think. Time travels through
 * g_pFrameState and the move through g_pMoveData, which SetupMove fills and FinishMove copies back
 * to the player. The active command, prediction seed, predicting player and lag compensation are
 * set up at the start and must be released at the end, so the two calls belong in pairs.
 */
#include "dlls/player/playermove.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/lagcompensation/ilagcompensationmanager.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/movehelperserver.h"
#include "game_shared/movement/igamemovement.h"
#include "game_shared/movement/playermovedata.h"
#include "game_shared/predictioncontext.h"
#include "game_shared/predictionkey.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/frameangles.h"

#include <algorithm>

namespace
{
CPlayerMove g_BasePlayerMove;
CPlayerMove *g_pInstalledPlayerMove = nullptr;

// The frame time of one command.
constexpr float COMMAND_SECONDS = 0.015f;
// The view may pitch this far up or down.
constexpr float MAX_VIEW_PITCH = 90.0f;
// Entity indices a command's ground contact may name; 0 is the world.
constexpr int MAX_CONTACT_ENTITIES = 2048;

// The entity a ground contact names; null for the world, for an index outside
// the entity range and for a slot without an entity.
CBaseEntity *ContactEntity(int index)
{
	// The index comes with the command, so it is bounded before the engine is asked: 1 to 2047
	// pass, 0 and 2048 do not.
	if (index <= 0 || index >= MAX_CONTACT_ENTITIES || !g_pEngineServer)
		return nullptr;
	entityslot_t *pEdict = g_pEngineServer->EdictOfIndex(index);
	if (!pEdict || pEdict->IsFree() || !pEdict->GetUnknown())
		return nullptr;
	return pEdict->GetUnknown()->GetBaseEntity();
}

// The frame time a command runs with: none while the client is paused, unless
// a noclip player may fly during the pause.
float CommandFrameTime(const CBasePlayer *pPlayer)
{
	if (!pPlayer->m_bClientPaused)
		return COMMAND_SECONDS;
	const bool bFlies = pPlayer->GetMoveType() == MOVETYPE_NOCLIP && ConVarValueOrZero("sv_cheats") != 0.0f &&
						ConVarValueOrZero("sv_noclipduringpause") != 0.0f;
	// A zero frame time does not skip the command: RunCommand still runs the thinks and the move
	// and advances the tick base.
	return bFlies ? COMMAND_SECONDS : 0.0f;
}

// A pitch in -90 .. 90, from angles kept in 0 .. 360 or -180 .. 180.
float NormalizedPitch(float pitch)
{
	// In 0 .. 360 an upward look sits just under 360: 350 becomes -10, and 200 becomes -160, which
	// the clamp raises to -90.
	if (pitch > 180.0f)
		pitch -= 360.0f;
	return std::clamp(pitch, -MAX_VIEW_PITCH, MAX_VIEW_PITCH);
}
} // namespace

CPlayerMove *PlayerMove()
{
	// The base processor stands in when none is installed, so the result is never null.
	return g_pInstalledPlayerMove ? g_pInstalledPlayerMove : &g_BasePlayerMove;
}

void SetPlayerMove(CPlayerMove *pPlayerMove)
{
	// Only the pointer is kept, so an installed processor must outlive its use here.
	g_pInstalledPlayerMove = pPlayerMove;
}

void CPlayerMove::StartCommand(CBasePlayer *pPlayer, CUserCmd *pCommand)
{
	PROFILE_SCOPE("CPlayerMove::StartCommand");
	PredictionKey::ResetCommandCounters();
	pPlayer->SetActiveCommand(pCommand);
	SetPredictionSeed(pCommand);
	SetPredictingPlayer(pPlayer);
	// Lag compensation opened here stays in force through the thinks and the move, until
	// FinishCommand closes it.
	g_pLagCompensation->StartLagCompensation(pPlayer, pCommand);
	pPlayer->ApplyOriginRequest();
	for (const UserCmdGroundContact &contact : pCommand->m_GroundContacts)
	{
		CBaseEntity *pEntity = ContactEntity(contact.m_iEntIndex);
		// A contact that resolves to no entity, or to one that is not animating, is passed over.
		if (CBaseAnimating *pAnimating = pEntity ? pEntity->GetBaseAnimating() : nullptr)
			pAnimating->ReportGroundContact(contact.m_flMinHeight, contact.m_flMaxHeight);
	}
}

void CPlayerMove::FinishCommand(CBasePlayer *pPlayer)
{
	PROFILE_SCOPE("CPlayerMove::FinishCommand");
	g_pLagCompensation->FinishLagCompensation(pPlayer);
	pPlayer->SetActiveCommand(nullptr);
	SetPredictionSeed(nullptr);
	SetPredictingPlayer(nullptr);
}

void CPlayerMove::RunPreThink(CBasePlayer *pPlayer)
{
	PROFILE_SCOPE("CPlayerMove::RunPreThink");
	// A false result skips the game rules' think and PreThink, but not the rest of the command.
	if (!pPlayer->PhysicsRunThink())
		return;
	if (g_pGameRules)
		g_pGameRules->PlayerThink(pPlayer);
	pPlayer->PreThink();
}

void CPlayerMove::RunPostThink(CBasePlayer *pPlayer)
{
	PROFILE_SCOPE("CPlayerMove::RunPostThink");
	pPlayer->PostThink();
}

// FL_HAS_BASE_VELOCITY marks a base velocity renewed since the last check. On a belt of speed 100
// the base velocity is set to 100 afresh each command. On the first command off the belt the flag
// is missing, so the player gets an impulse of 100 * (1 + 0.015 * 0.5) = 100.75 and the base
// velocity goes to zero.
void CPlayerMove::CheckMovingGround(CBasePlayer *pPlayer, double frameTime)
{
	CBaseEntity *pGround = pPlayer->GetGroundEntity();
	if ((pPlayer->GetFlags() & FL_GROUNDED) && pGround && (pGround->GetFlags() & FL_CONVEYOR_BELT))
	{
		Vector baseVelocity = pGround->GetGroundVelocityToApply();
		if (pPlayer->GetFlags() & FL_HAS_BASE_VELOCITY)
			baseVelocity += pPlayer->GetBaseVelocity();
		pPlayer->SetBaseVelocity(baseVelocity);
		pPlayer->AddFlag(FL_HAS_BASE_VELOCITY);
	}
	if (!(pPlayer->GetFlags() & FL_HAS_BASE_VELOCITY))
	{
		pPlayer->ApplyAbsVelocityImpulse(pPlayer->GetBaseVelocity() * static_cast<float>(1.0 + frameTime * 0.5));
		pPlayer->SetBaseVelocity(Vector(0.0f, 0.0f, 0.0f));
	}
	// Clearing the flag each time keeps the belt's speed from being added to itself next command,
	// and lets an unrenewed velocity be noticed.
	pPlayer->RemoveFlag(FL_HAS_BASE_VELOCITY);
}

void CPlayerMove::RunCommand(CBasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper)
{
	StartCommand(pPlayer, pCommand);

	// Thinks and movement run on the player's own clock; both values stay set when RunCommand
	// returns.
	g_pFrameState->m_flCurTime = pPlayer->GetTimeBase();
	g_pFrameState->m_flFrameTime = CommandFrameTime(pPlayer);

	if (pCommand->m_iWeaponSelect)
	{
		if (CBaseCombatWeapon *pWeapon = ToBaseCombatWeapon(EntityFromEdictIndex(pCommand->m_iWeaponSelect)))
			pPlayer->SelectItem(pWeapon->GetClassname(), pCommand->m_iWeaponSubtype);
	}
	// Zero leaves an impulse set earlier untouched.
	if (pCommand->m_cImpulse && (!pPlayer->IsInAVehicle() || pPlayer->UsingStandardWeaponsInVehicle()))
		pPlayer->m_nImpulse = pCommand->m_cImpulse;
	// Cleared here and filled again after the thinks, so the client gets zero when no base
	// velocity is left by then.
	pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_vecClientBaseVelocity, Vector(0.0f, 0.0f, 0.0f));
	pPlayer->UpdateButtonState(pCommand->m_iButtons);
	CheckMovingGround(pPlayer, COMMAND_SECONDS);

	// The old view has to be saved before the command's angles replace it.
	g_pMoveData->m_angPlayerPrevious = pPlayer->pl.v_angle;
	// Under any other fix mode, such as the absolute one JumpToPosition sets, the server's angles
	// stand and the command's are ignored.
	if (pPlayer->pl.fixmode == CBasePlayer::FIXANGLE_NONE)
		pPlayer->pl.v_angle = pCommand->m_angViewAngles;
	else if (pPlayer->pl.fixmode == CBasePlayer::FIXANGLE_RELATIVE)
		pPlayer->pl.v_angle = pCommand->m_angViewAngles + pPlayer->pl.angledelta;

	RunPreThink(pPlayer);

	const int thinkTick = pPlayer->GetNextThinkTick();
	if (thinkTick > 0 && thinkTick <= pPlayer->GetTickBase())
	{
		// The schedule is cleared before Think runs; clearing it afterwards would erase a next
		// think that Think itself sets.
		pPlayer->SetNextThink(NEVER_THINK_TIME);
		pPlayer->Think();
	}

	if (pPlayer->GetBaseVelocity().LengthSqr() > 0.0f)
		pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_vecClientBaseVelocity, pPlayer->GetBaseVelocity());

	// Runs for seated players too, so the vehicle's own SetupMove starts from a filled record.
	SetupMove(pPlayer, pCommand, pMoveHelper, g_pMoveData);
	// A seated player's command drives the vehicle instead of moving the player.
	if (IServerVehicle *pVehicle = pPlayer->GetVehicle())
	{
		pVehicle->SetupMove(pPlayer, pCommand, pMoveHelper, g_pMoveData);
		pVehicle->ProcessMove(pPlayer, g_pMoveData);
		pVehicle->FinishMove(pPlayer, pCommand, g_pMoveData);
	}
	else
	{
		g_pGameMovement->MovePlayer(pPlayer, g_pMoveData);
		FinishMove(pPlayer, pCommand, g_pMoveData);
	}
	// Touches go out after the move is copied back, so their handlers see the player's new origin
	// and velocity.
	if (pMoveHelper)
		pMoveHelper->DispatchTouches();

	RunPostThink(pPlayer);
	FinishCommand(pPlayer);
	// Advanced last, so the think check above compares against the tick this command ran on.
	pPlayer->SetTickBase(pPlayer->GetTickBase() + 1);
}

void CPlayerMove::SetupMove(CBasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *, PlayerMoveData *pMove)
{
	PROFILE_SCOPE("CPlayerMove::SetupMove");
	pMove->m_bFirstRun = true;
	pMove->m_nImpulse = pCommand->m_cImpulse;
	pMove->m_angView = pCommand->m_angViewAngles;
	pMove->m_angViewWorld = pCommand->m_angViewAngles;
	if (CBaseEntity *pParent = pPlayer->GetMoveParent())
		LocalToWorldAngles(pMove->m_angViewWorld, pCommand->m_angViewAngles, pParent->EntityToWorldTransform());
	pMove->m_nButtons = pCommand->m_iButtons;
	// At the controls the three movement inputs are zeroed, while the buttons still pass through.
	const bool bAtControls = (pPlayer->GetFlags() & PLAYER_FL_ON_CONTROLS) != 0;
	pMove->m_flForwardInput = bAtControls ? 0.0f : pCommand->m_flForwardMove;
	pMove->m_flSideInput = bAtControls ? 0.0f : pCommand->m_flSideMove;
	pMove->m_flUpInput = bAtControls ? 0.0f : pCommand->m_flUpMove;
	pMove->m_flPlayerSpeedLimit = pPlayer->MaxSpeed();
	pMove->m_nOldButtons = pPlayer->m_Local.m_nOldButtons;
	pMove->m_angPlayer = pPlayer->pl.v_angle;
	pMove->m_vecVelocity = pPlayer->GetAbsVelocity();
	pMove->m_hPlayer = pPlayer->GetRefEHandle();
	pMove->m_vecOrigin = pPlayer->GetAbsOrigin();
	// A live constraint entity supplies its current origin as the center; the stored center serves
	// only without one.
	CBaseEntity *pConstraint = pPlayer->m_hConstraintEntity.Get();
	pMove->m_vecConstraintCenter = pConstraint ? pConstraint->GetAbsOrigin() : pPlayer->m_vecConstraintCenter;
	pMove->m_flConstraintRadius = pPlayer->m_flConstraintRadius;
	pMove->m_flConstraintWidth = pPlayer->m_flConstraintWidth;
	pMove->m_flConstraintSpeedFactor = pPlayer->m_flConstraintSpeedFactor;
}

void CPlayerMove::FinishMove(CBasePlayer *pPlayer, CUserCmd *, PlayerMoveData *pMove)
{
	PROFILE_SCOPE("CPlayerMove::FinishMove");
	pPlayer->SetMaxSpeed(pMove->m_flPlayerSpeedLimit);
	pPlayer->SetAbsOrigin(pMove->m_vecOrigin);
	pPlayer->SetAbsVelocity(pMove->m_vecVelocity);
	// This command's buttons become the old buttons that the next SetupMove reads.
	pPlayer->m_Local.SetNetworked(pPlayer->m_Local.m_nOldButtons, pMove->m_nButtons);
	pMove->m_angPlayer.x = NormalizedPitch(pMove->m_angPlayer.x);
	const int bodyPitch = pPlayer->FindPoseParameter("body_pitch");
	// A negative index means the model lacks the parameter; 0 is a valid one.
	if (bodyPitch >= 0)
		pPlayer->SetPoseParameterByIndex(bodyPitch, pMove->m_angPlayer.x);
	pPlayer->SetLocalAngles(pMove->m_angPlayer);
}
