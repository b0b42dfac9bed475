/*
 * Records where players were and replays it around one player's command. After the entities think,
 * FrameUpdatePostEntityThink drops old records and adds one for a player whose simulation time
 * advanced, newest at the head. StartLagCompensation turns the command into a target time and has
 * RewindPlayer move other players there, noting their state in m_RestoreRecords and the imposed
 * one in m_ChangeRecords. FinishLagCompensation compares the two to undo what the command left
 * alone. Start and Finish must enclose one command at a time, since the mask and records are
 * shared.
 */
#include "dlls/gameinterface/lagcompensation/lagcompensationmanager.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/usercmd/usercmd.h"
#include "game_shared/movement/gamemovement.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqchannelinfo.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

ConVar sv_unlag("sv_unlag", "1", FCVAR_NONE, "Enables player lag compensation");
ConVar sv_maxunlag("sv_maxunlag", "1.0", FCVAR_NONE, "Maximum lag compensation in seconds", true, 0.0f, true, 1.0f);

namespace
{
constexpr const char *PROFILE_GROUP_LAG_COMPENSATION = "CLagCompensationManager";
// A record further than 64 units from the next newer one is a teleport.
constexpr float TELEPORT_DISTANCE_SQR = 64.0f * 64.0f;
// Squared differences of angles and origins below this are no move.
constexpr float MOVE_EPSILON_SQR = 0.01f;
// When the command's tick disagrees with the measured latency by more, the latency decides.
constexpr double MAX_TICK_DISAGREEMENT = 0.2;
// The longest interpolation counted: the most sv_maxunlag allows.
constexpr float MAX_LERP_SECONDS = 1.0f;

CLagCompensationManager g_LagCompensationManager;

int TimeToTicks(double seconds)
{
	return static_cast<int>(seconds / SERVER_TICK_SECONDS + 0.5);
}

// sv_maxunlag in seconds. Its bounds hold every number but no number, which
// compensates nothing: it would otherwise keep every record for good.
float MaxUnlagSeconds()
{
	const float seconds = sv_maxunlag.GetFloat();
	return std::isnan(seconds) ? 0.0f : seconds;
}

float AngleDistanceSqr(const QAngle &a, const QAngle &b)
{
	const QAngle d = a - b;
	return d.x * d.x + d.y * d.y + d.z * d.z;
}

int MaxPlayerIndex()
{
	return std::min(g_pFrameState->m_nMaxClients, CLagCompensationManager::MAX_PLAYERS);
}

bool IsCompensatedGame()
{
	return g_pFrameState && g_pFrameState->m_nMaxClients > 1 && sv_unlag.GetBool();
}

// Puts the player at wanted, or as far toward it as its box goes from where it
// stands; it stays put when neither way is clear.
void RestorePlayerPosition(CBasePlayer *pPlayer, const Vector &wanted)
{
	traceresult_t trace;
	// A trace that goes nowhere only asks whether the box fits at wanted.
	UTIL_TraceEntity(pPlayer, wanted, wanted, MASK_PLAYER_MOVE, &trace);
	if (!trace.m_bStartSolid && !trace.m_bAllSolid)
	{
		UTIL_SetOrigin(pPlayer, trace.m_vecEndPos, true);
		return;
	}
	const Vector current = pPlayer->GetLocalOrigin();
	UTIL_TraceEntity(pPlayer, current, wanted, MASK_PLAYER_MOVE, &trace);
	if (trace.m_bStartSolid || trace.m_bAllSolid)
		return;
	// Stops 5% short of the contact so that the box does not end up against it: with wanted 10
	// units away and a fraction of 0.5 the player moves 4.75 units.
	UTIL_SetOrigin(pPlayer, current + (wanted - current) * (0.95f * trace.m_flFraction), true);
}

LagRecord ZeroRecord()
{
	LagRecord record;
	record.simulationTime = 0.0f;
	return record;
}
} // namespace

ILagCompensationManager *g_pLagCompensation = &g_LagCompensationManager;

CLagCompensationManager &LagCompensationManager()
{
	return g_LagCompensationManager;
}

void CLagCompensationManager::ClearHistory()
{
	if (!m_bHistoryKept)
		return;
	for (History &history : m_History)
		history.Purge();
	m_bHistoryKept = false;
}

void CLagCompensationManager::FrameUpdatePostEntityThink()
{
	if (!IsCompensatedGame())
	{
		// Switching sv_unlag off in a running game drops the histories here, so switching it on
		// again cannot rewind to stale places.
		ClearHistory();
		return;
	}
	PROFILE_SCOPE_IN_GROUP("FrameUpdatePostEntityThink", PROFILE_GROUP_LAG_COMPENSATION);
	// Cut to a whole second, so a record may outlive the limit by up to a second: at 12.7 with 1.0
	// allowed, 11.7 becomes 11 and records from 11.0 on stay.
	const float deadTime = std::trunc(g_pFrameState->m_flCurTime - MaxUnlagSeconds());
	for (int index = 1; index <= MaxPlayerIndex(); ++index)
	{
		History &history = m_History[index - 1];
		CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (!pPlayer)
		{
			// An empty slot keeps no records, or the next player to take it would inherit them.
			if (history.Count() > 0)
				history.RemoveAll();
			continue;
		}
		while (history.Count() > 0 && history[history.Tail()].simulationTime < deadTime)
			history.Remove(history.Tail());
		// A player whose simulation time has not advanced adds no record, which keeps the times
		// strictly falling from head to tail.
		if (history.Count() == 0 || history[history.Head()].simulationTime < pPlayer->GetSimulationTime())
			RecordPlayer(history, pPlayer);
	}
}

void CLagCompensationManager::RecordPlayer(History &history, CBasePlayer *pPlayer)
{
	m_bHistoryKept = true;
	LagRecord &record = history[history.AddToHead()];
	// The dead are recorded too, without LC_ALIVE: such a record is what stops RewindPlayer from
	// reaching back past a death.
	record.flags = pPlayer->m_lifeState == LIFESTATE_LIVING ? LagRecord::LC_ALIVE : 0;
	record.simulationTime = pPlayer->GetSimulationTime();
	record.angles = pPlayer->GetLocalAngles();
	record.origin = pPlayer->GetLocalOrigin();
	record.mins = pPlayer->CollisionProp()->OBBMins();
	record.maxs = pPlayer->CollisionProp()->OBBMaxs();
}

// Weighs the tick the command claims against the measured latency plus interpolation. With a tick
// of 0.015 s, server tick 1000, latency 0.1 s and 7 interpolation ticks, correct is 0.205 s. A
// command tick of 995 gives target 988, 0.18 s back, close enough to be used. A command tick of
// 900 gives 893, 1.6 s back, so the latency decides: 1000 - 14 = 986.
int CLagCompensationManager::TargetTick(CBasePlayer *pPlayer, const CUserCmd *pCommand)
{
	double correct = 0.0;
	if (IQChannelInfo *pChannel = g_pEngineServer->GetPlayerNetInfo(pPlayer->entindex()))
		correct += pChannel->GetAvgLatency(FLOW_OUTGOING);
	// The client's interpolation comes from its settings: nonsense counts as none.
	float lerpTime = pPlayer->m_fLerpTime;
	if (!std::isfinite(lerpTime) || lerpTime < 0.0f)
		lerpTime = 0.0f;
	const int lerpTicks = TimeToTicks(std::min(lerpTime, MAX_LERP_SECONDS));
	correct += lerpTicks * SERVER_TICK_SECONDS;
	if (!std::isfinite(correct))
		correct = 0.0;
	correct = std::clamp(correct, 0.0, static_cast<double>(MaxUnlagSeconds()));

	// The command's tick is the client's word, so its arithmetic must not overflow.
	const int64_t serverTick = g_pFrameState->m_nTickCount;
	const int64_t targetTick = static_cast<int64_t>(pCommand->m_iTickCount) - lerpTicks;
	const double deltaTime = correct - static_cast<double>(serverTick - targetTick) * SERVER_TICK_SECONDS;
	if (std::fabs(deltaTime) > MAX_TICK_DISAGREEMENT)
		return static_cast<int>(serverTick - TimeToTicks(correct));
	return static_cast<int>(targetTick);
}

const std::vector<bool> *CLagCompensationManager::AcknowledgedPlayers(CBasePlayer *pPlayer)
{
	const CEdictBitVec *pSent = g_pEngineServer->GetEntityTransmitBitsForClient(pPlayer->entindex());
	if (!pSent)
		return nullptr;
	// The extra element lets an entity index be used directly; element 0 stays false. The vector
	// is a member, so the returned pointer describes this player only until the next call.
	m_Acknowledged.assign(static_cast<size_t>(MaxPlayerIndex()) + 1, false);
	for (int index = 1; index <= MaxPlayerIndex(); ++index)
		m_Acknowledged[static_cast<size_t>(index)] = pSent->IsBitSet(index);
	return &m_Acknowledged;
}

void CLagCompensationManager::StartLagCompensation(CBasePlayer *pPlayer, CUserCmd *pCommand)
{
	// Cleared before the early returns, so that finishing a command that was not compensated
	// restores nothing.
	m_RestoreMask = 0;
	m_bRestorePending = false;
	if (!pPlayer->m_bLagCompensation || !IsCompensatedGame() || pPlayer->IsFakeClient() ||
		(pPlayer->m_afPhysicsFlags & CBasePlayer::PFLAG_SPECTATING))
		return;
	PROFILE_SCOPE_IN_GROUP("StartLagCompensation", PROFILE_GROUP_LAG_COMPENSATION);
	std::fill(std::begin(m_RestoreRecords), std::end(m_RestoreRecords), ZeroRecord());
	std::fill(std::begin(m_ChangeRecords), std::end(m_ChangeRecords), ZeroRecord());

	const float targetTime = static_cast<float>(TargetTick(pPlayer, pCommand) * SERVER_TICK_SECONDS);
	const std::vector<bool> *pAcknowledged = AcknowledgedPlayers(pPlayer);
	for (int index = 1; index <= MaxPlayerIndex(); ++index)
	{
		CBasePlayer *pOther = ToBasePlayer(UTIL_PlayerByIndex(index));
		if (pOther && pOther != pPlayer && pPlayer->WantsLagCompensationOn(pOther, pCommand, pAcknowledged))
			RewindPlayer(pOther, targetTime);
	}
}

void CLagCompensationManager::RewindPlayer(CBasePlayer *pPlayer, float targetTime)
{
	const int slot = pPlayer->entindex() - 1;
	const History &history = m_History[slot];
	// The newest record at or before the target time; never further back than
	// the oldest, and nothing when the way back crosses a death or a teleport.
	const LagRecord *pRecord = nullptr;
	for (History::IndexType_t i = history.Head(); i != History::InvalidIndex(); i = history.Next(i))
	{
		const LagRecord &walked = history[i];
		if (!(walked.flags & LagRecord::LC_ALIVE))
			return;
		if (pRecord && (walked.origin - pRecord->origin).LengthSqr() > TELEPORT_DISTANCE_SQR)
			return;
		pRecord = &walked;
		// With records at 10.0, 9.9 and 9.8 and a target of 9.85 the walk ends on 9.8; nothing is
		// blended between records.
		if (walked.simulationTime <= targetTime)
			break;
	}
	if (!pRecord)
		return;

	LagRecord &restore = m_RestoreRecords[slot];
	LagRecord &change = m_ChangeRecords[slot];
	restore.simulationTime = pPlayer->GetSimulationTime();
	int flags = 0;
	if (AngleDistanceSqr(pPlayer->GetLocalAngles(), pRecord->angles) > MOVE_EPSILON_SQR)
	{
		// The present value is saved before it is overwritten, and the imposed one is kept so that
		// RestorePlayer can tell whether the command changed it.
		restore.angles = pPlayer->GetLocalAngles();
		pPlayer->SetLocalAngles(pRecord->angles);
		change.angles = pRecord->angles;
		flags = LagRecord::LC_ANGLES_CHANGED;
	}
	const CCollisionProperty *pCollision = pPlayer->CollisionProp();
	if (!(pCollision->OBBMins() == pRecord->mins) || !(pCollision->OBBMaxs() == pRecord->maxs))
	{
		restore.mins = pCollision->OBBMins();
		restore.maxs = pCollision->OBBMaxs();
		pPlayer->SetCollisionBounds(pRecord->mins, pRecord->maxs);
		change.mins = pRecord->mins;
		change.maxs = pRecord->maxs;
		flags |= LagRecord::LC_SIZE_CHANGED;
	}
	if ((pPlayer->GetLocalOrigin() - pRecord->origin).LengthSqr() > MOVE_EPSILON_SQR)
	{
		restore.origin = pPlayer->GetLocalOrigin();
		pPlayer->SetLocalOrigin(pRecord->origin);
		change.origin = pRecord->origin;
		flags |= LagRecord::LC_ORIGIN_CHANGED;
	}
	if (flags == 0)
		return;
	// One bit per slot: the 32 of MAX_PLAYERS just fill the mask.
	m_RestoreMask |= 1u << slot;
	m_bRestorePending = true;
	restore.flags = flags;
	change.flags = flags;
}

void CLagCompensationManager::FinishLagCompensation(CBasePlayer *)
{
	PROFILE_SCOPE_IN_GROUP("FinishLagCompensation", PROFILE_GROUP_LAG_COMPENSATION);
	if (!m_bRestorePending)
		return;
	for (int index = 1; index <= MaxPlayerIndex(); ++index)
	{
		const int slot = index - 1;
		if (!(m_RestoreMask & (1u << slot)))
			continue;
		if (CBasePlayer *pPlayer = ToBasePlayer(UTIL_PlayerByIndex(index)))
			RestorePlayer(pPlayer, m_RestoreRecords[slot], m_ChangeRecords[slot]);
	}
}

// The size goes back before the origin, because RestorePlayerPosition traces the player's box as
// it is by then.
void CLagCompensationManager::RestorePlayer(CBasePlayer *pPlayer, const LagRecord &restore, const LagRecord &change)
{
	const CCollisionProperty *pCollision = pPlayer->CollisionProp();
	// What the command itself changed on the player stays.
	if ((restore.flags & LagRecord::LC_SIZE_CHANGED) && pCollision->OBBMins() == change.mins &&
		pCollision->OBBMaxs() == change.maxs)
		pPlayer->SetCollisionBounds(restore.mins, restore.maxs);
	if ((restore.flags & LagRecord::LC_ANGLES_CHANGED) && pPlayer->GetLocalAngles() == change.angles)
		pPlayer->SetLocalAngles(restore.angles);
	if (restore.flags & LagRecord::LC_ORIGIN_CHANGED)
	{
		// How far the command itself moved the player, which is carried over: rewound from x 100
		// to 80 and pushed to 83, the player goes back to 103. A shift of 64 units or more counts
		// as a teleport and stands.
		const Vector delta = pPlayer->GetLocalOrigin() - change.origin;
		if (delta.LengthSqr() < TELEPORT_DISTANCE_SQR)
			RestorePlayerPosition(pPlayer, restore.origin + delta);
	}
	if (restore.flags & (LagRecord::LC_ORIGIN_CHANGED | LagRecord::LC_ANGLES_CHANGED | LagRecord::LC_SIZE_CHANGED))
		pPlayer->SetSimulationTime(restore.simulationTime);
}
