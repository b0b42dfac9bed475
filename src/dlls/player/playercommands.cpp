// The player's side of running its client's commands: the tick base, the
// once-per-tick simulation of every queued batch (with stand-ins for the
// commands of lost packets), the per-command entry point and the choice of the
// other players lag compensation rewinds for a command.
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/multiplayconvars.h"
#include "dlls/gameinterface/lagcompensation/ilagcompensationmanager.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/movehelperserver.h"
#include "dlls/player/playermove.h"
#include "dlls/player/savedclock.h"
#include "game_shared/predictionsystem.h"
#include "interfaces/globalvars.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

ConVar sv_noclipduringpause("sv_noclipduringpause", "0", FCVAR_SHARED_VALUE | FCVAR_CHEAT,
							"If cheats are enabled, then you can noclip with the game paused (for doing screenshots, etc.).");

namespace
{
// Beyond this many lost packets their commands are not made up.
constexpr int MAX_DROPPED_PACKETS_FILLED = 24;
// The clock may run this many ticks ahead of the server's before it is pulled back.
constexpr int TICK_BASE_LEAD = 8;
// Where a multiplayer clock is put when it is pulled back: this many ticks ahead.
constexpr int TICK_BASE_RESET_LEAD = 5;
// A new level holds the player still this long unless "developer" is on.
constexpr float SPAWN_HOLD_SECONDS = 3.0f;
// cos(45 degrees): the cone in front of the player where lag compensation rewinds.
constexpr float LAG_COMPENSATION_CONE = 0.707107f;

// Whether a paused noclip player may still fly.
bool NoclipsDuringPause(const CBasePlayer *pPlayer)
{
	return pPlayer->GetMoveType() == MOVETYPE_NOCLIP && ConVarValueOrZero("sv_cheats") != 0.0f &&
		   sv_noclipduringpause.GetInt() != 0;
}

// A paused batch keeps no buttons; unless the player may fly during the pause,
// it keeps no movement or turning either. Lost packets are forgotten.
void FreezePausedBatch(CBasePlayer *pPlayer, PlayerCommandContext &context)
{
	const bool bKeepsMovement = NoclipsDuringPause(pPlayer);
	for (int slot = 0; slot < context.m_nNewCommands; ++slot)
	{
		CUserCmd &command = context.m_Commands[slot];
		if (!bKeepsMovement)
		{
			command.m_flForwardMove = 0.0f;
			command.m_flSideMove = 0.0f;
			command.m_flUpMove = 0.0f;
			command.m_angViewAngles = pPlayer->pl.v_angle;
		}
		command.m_iButtons = 0;
	}
	context.m_nDroppedPackets = 0;
}

// The tick after a stand-in command's tick; a client may send the largest, which wraps round to the smallest.
int NextTickCount(int tickCount)
{
	return static_cast<int>(static_cast<unsigned int>(tickCount) + 1u);
}

// A player who is not alive is never held: its jump is what respawns it.
bool IsHeldStill(const CBasePlayer *pPlayer)
{
	if (pPlayer->m_lifeState != LIFESTATE_LIVING)
		return false;
	if (pPlayer->GetFlags() & PLAYER_FL_FROZEN)
		return true;
	return ConVarValueOrZero("developer") == 0.0f && g_pFrameState->m_nLoadType == MapLoad_NewGame &&
		   g_pFrameState->m_flCurTime < SPAWN_HOLD_SECONDS;
}
} // namespace

int CBasePlayer::CountSimulationTicks() const
{
	int ticks = 0;
	for (const PlayerCommandContext &context : m_CommandContexts)
		ticks += context.m_nNewCommands + context.m_nDroppedPackets;
	return ticks;
}

void CBasePlayer::AlignTickBase(int ticks)
{
	if (ticks < 0)
		return;
	const int tickCount = g_pFrameState->m_nTickCount;
	if (g_pFrameState->m_nMaxClients == 1)
	{
		SetTickBase(tickCount - ticks + 1);
		return;
	}
	const int tickBaseEnd = m_nTickBase + ticks;
	if (tickBaseEnd > tickCount + TICK_BASE_LEAD || tickBaseEnd < tickCount)
		SetTickBase(tickCount - ticks + TICK_BASE_RESET_LEAD);
}

void CBasePlayer::SetTickBaseFromTime(float time)
{
	SetTickBase(static_cast<int>(time / SERVER_TICK_SECONDS + 0.5));
}

float CBasePlayer::GetTimeBase() const
{
	return static_cast<float>(m_nTickBase * SERVER_TICK_SECONDS);
}

void CBasePlayer::PhysicsSimulate()
{
	PROFILE_SCOPE("CBasePlayer::PhysicsSimulate");
	if (CBaseEntity *pParent = GetMoveParent())
		pParent->PhysicsSimulate();
	if (m_nSimulationTick == g_pFrameState->m_nTickCount)
		return;
	m_nSimulationTick = g_pFrameState->m_nTickCount;

	const int ticks = CountSimulationTicks();
	if (ticks > 0)
		AlignTickBase(ticks);

	IMoveHelperServer *pMoveHelper = GetServerMoveHelper();
	const CSavedClock savedClock;
	if (pl.relaytv)
	{
		pl.fixmode = FIXANGLE_NONE;
		CUserCmd command;
		command.m_angViewAngles = EyeAngles();
		SetTickBaseFromTime(g_pFrameState->m_flCurTime);
		pMoveHelper->SetHostPlayer(this);
		PlayerRunCommand(&command, pMoveHelper);
		m_PreviousCmd = command;
		m_CommandContexts.clear();
		return;
	}

	for (PlayerCommandContext &context : m_CommandContexts)
	{
		const int backups = context.m_nTotalCommands - context.m_nNewCommands;
		if (context.m_bPaused)
			FreezePausedBatch(this, context);
		pMoveHelper->SetHostPlayer(this);
		if (m_bPredictWeapons)
			IPredictionSystem::SetSuppressedHost(this);

		int dropped = context.m_nDroppedPackets;
		if (dropped < MAX_DROPPED_PACKETS_FILLED)
		{
			// Lost packets beyond the backups the client resent: the last command
			// stands in for each, one tick later every time.
			for (; dropped > backups; --dropped)
			{
				m_PreviousCmd.m_iTickCount = NextTickCount(m_PreviousCmd.m_iTickCount);
				PlayerRunCommand(&m_PreviousCmd, pMoveHelper);
			}
			for (int slot = context.m_nNewCommands + dropped - 1; slot >= context.m_nNewCommands; --slot)
				PlayerRunCommand(&context.m_Commands[slot], pMoveHelper);
		}
		for (int slot = context.m_nNewCommands - 1; slot >= 0; --slot)
			PlayerRunCommand(&context.m_Commands[slot], pMoveHelper);
		m_PreviousCmd = context.m_Commands[0];
		if (m_pPhysicsController)
		{
			const int shadowTicks = context.m_nNewCommands + dropped + (IsSimulatingOnAlternateTicks() ? 1 : 0);
			UpdatePhysicsShadow(m_vNewQPhysicsPosition, m_vNewQPhysicsVelocity,
								static_cast<float>(shadowTicks * SERVER_TICK_SECONDS));
		}
		IPredictionSystem::SetSuppressedHost(nullptr);
	}
	m_CommandContexts.clear();
}

void CBasePlayer::PlayerRunCommand(CUserCmd *pCommand, IMoveHelper *pMoveHelper)
{
	m_bPhysContactThisCmd = false;
	if (pl.fixmode == FIXANGLE_NONE)
		pl.v_angle = pCommand->m_angViewAngles;
	m_nCmdButtons = pCommand->m_iButtons;
	if (IsHeldStill(this))
	{
		pCommand->m_flForwardMove = 0.0f;
		pCommand->m_flSideMove = 0.0f;
		pCommand->m_flUpMove = 0.0f;
		pCommand->m_iButtons = 0;
		pCommand->m_cImpulse = 0;
		pCommand->m_angViewAngles = pl.v_angle;
	}
	PlayerMove()->RunCommand(this, pCommand, pMoveHelper);
}

bool CBasePlayer::WantsLagCompensationOn(CBasePlayer *pOther, const CUserCmd *pCommand,
										 const std::vector<bool> *pAcknowledged)
{
	if (!mp_friendlyfire.GetBool() && pOther->GetTeamNumber() == GetTeamNumber())
		return false;
	const size_t otherIndex = static_cast<size_t>(pOther->entindex());
	if (pAcknowledged && (otherIndex >= pAcknowledged->size() || !(*pAcknowledged)[otherIndex]))
		return false;
	const Vector toOther = pOther->GetAbsOrigin() - GetAbsOrigin();
	const float reach = 1.5f * pOther->MaxSpeed() * sv_maxunlag.GetFloat();
	if (toOther.Length() < reach)
		return true;
	Vector forward;
	AnglesToForward(pCommand->m_angViewAngles, forward);
	Vector direction = toOther;
	VectorNormalize(direction);
	return DotProduct(direction, forward) >= LAG_COMPENSATION_CONE;
}

void CBasePlayer::UpdateButtonState(int buttons)
{
	m_afButtonLast = m_nButtons;
	m_nButtons = buttons;
	m_afButtonPressed = buttons & ~m_afButtonLast;
	m_afButtonReleased = m_afButtonLast & ~buttons;
}
