// The frame of one move: the record's set-up, speed limits, punch and roll,
// timers, periodic checks and the dispatch by move type.
#include "game_shared/movement/gamemovement.h"

#include "dlls/entities/movement/movementconvars.h"
#ifndef CLIENT_DLL
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#endif
#include "game_shared/usercmd/usercmd.h"
#include "game_shared/movement/gamemovementconvars.h"
#include "game_shared/movement/movementaccess.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>

// The server prefers the vectors of the running game rules and falls back to the defaults when
// there are no rules or they supply none.
const ViewVectors &movement::RulesViewVectors()
{
#ifdef CLIENT_DLL
	return GameViewVectors();
#else
	if (g_pGameRules)
		if (const ViewVectors *pVectors = g_pGameRules->GetViewVectors())
			return *pVectors;
	return DefaultViewVectors();
#endif
}

CGameMovement::CGameMovement() = default;

CGameMovement::~CGameMovement() = default;

// Runs one move from start to finish. The player and move record are kept in members that the
// other methods read, so those methods depend on this set-up.
void CGameMovement::MovePlayer(CBasePlayer *pPlayer, PlayerMoveData *pMove)
{
	const float savedFrameTime = g_pFrameState->m_flFrameTime;
	// The shared frame time is scaled for the whole move: 0.015 s at a value of 0.5 moves the
	// player by 0.0075 s. It must be restored below, or later users of the frame state would
	// inherit the scaled time.
	g_pFrameState->m_flFrameTime *= pPlayer->m_flLaggedMovementValue;

	m_pPlayer = pPlayer;
	m_pMoveData = pMove;
	// Contents cached during an earlier move may belong to another player or an outdated world, so
	// the cache starts empty.
	m_nCachedContents = movement::EMPTY_CONTENTS_CACHE;
	m_bMoveScaled = false;
	// The starting limit; PrepareMoveParameters lowers it to the player's own limit and applies
	// the slowing factors.
	pMove->m_flSpeedLimit = sv_maxspeed.GetFloat();

	PlayerMove();

	// Updated only after the move, so that during it the previous buttons can still be compared
	// with the current ones.
	pMove->m_nOldButtons = pMove->m_nButtons;
	g_pFrameState->m_flFrameTime = savedFrameTime;
}

const Vector &CGameMovement::GetHullMins(bool bDucked) const
{
	const ViewVectors &vectors = movement::RulesViewVectors();
	return bDucked ? vectors.m_vDuckHullMin : vectors.m_vHullMin;
}

const Vector &CGameMovement::GetHullMaxs(bool bDucked) const
{
	const ViewVectors &vectors = movement::RulesViewVectors();
	return bDucked ? vectors.m_vDuckHullMax : vectors.m_vHullMax;
}

const Vector &CGameMovement::GetEyeOffset(bool bDucked) const
{
	const ViewVectors &vectors = movement::RulesViewVectors();
	return bDucked ? vectors.m_vDuckView : vectors.m_vView;
}

const Vector &CGameMovement::GetCurrentHullMins() const
{
	// An observer's hull does not depend on ducking, so this test comes first.
	if (movement::MovesAsObserver(m_pPlayer))
		return movement::RulesViewVectors().m_vObsHullMin;
	return GetHullMins(m_pPlayer->m_Local.m_bDucked);
}

const Vector &CGameMovement::GetCurrentHullMaxs() const
{
	if (movement::MovesAsObserver(m_pPlayer))
		return movement::RulesViewVectors().m_vObsHullMax;
	return GetHullMaxs(m_pPlayer->m_Local.m_bDucked);
}

void CGameMovement::PlayerMove()
{
	PROFILE_SCOPE("CGameMovement::PlayerMove");

	PrepareMoveParameters();
	m_pMoveData->m_vecWishVelocityOut.Init();
	m_pMoveData->m_vecJumpVelocityOut.Init();
	movement::MoveHelper()->ClearTouches();
	CountDownTimers();
	AnglesToVectors(m_pMoveData->m_angView, &m_vecViewForward, &m_vecViewRight, &m_vecViewUp);

	const int moveType = m_pPlayer->GetMoveType();
	// The periodic stuck check leaves out the move types listed here. When ResolveStuck returns
	// true the rest of the move is dropped, and MovePlayer still restores the frame time.
	if (IsCheckDue(movement::CHECK_STUCK) && moveType != MOVETYPE_NONE && moveType != MOVETYPE_RESERVED &&
		moveType != MOVETYPE_NOCLIP && moveType != MOVETYPE_SPECTATE)
	{
		if (ResolveStuck())
			return;
	}

	ClassifyPosition();
	m_nPrevWaterLevel = m_pPlayer->m_nWaterLevel;
	// Stored positive for falling: a vertical velocity of -300 gives 300. On the ground this step
	// leaves the last airborne value in place.
	if (!m_pPlayer->GetGroundEntity())
		movement::SetLocal(m_pPlayer, m_pPlayer->m_Local.m_flFallVelocity, -m_pMoveData->m_vecVelocity.z);
	m_nOnLadderMark = 0;
	if (IsCheckDue(movement::CHECK_GROUND))
		ProbeGroundSurface();
	m_pPlayer->UpdateStepSound(m_pGroundSurfaceData, m_pMoveData->m_vecOrigin, m_pMoveData->m_vecVelocity);

	UpdateDuckJumpView();
	UpdateDuck();

	if (!m_pPlayer->pl.deadflag && !(m_pPlayer->GetFlags() & movement::FLAG_ONTRAIN))
	{
		// A climbing player whom UpdateLadder no longer holds goes back to walking before the
		// dispatch below, so the ladder frame does not run without a ladder.
		if (!UpdateLadder() && m_pPlayer->GetMoveType() == MOVETYPE_CLIMB)
		{
			m_pPlayer->SetMoveType(MOVETYPE_WALKING, MOVECOLLIDE_STANDARD);
			m_pPlayer->SetMoveCollide(MOVECOLLIDE_STANDARD);
		}
	}

	// The move type is read afresh, because the ladder step above may have changed it since
	// moveType was taken.
	switch (m_pPlayer->GetMoveType())
	{
	case MOVETYPE_NONE:
		break;
	case MOVETYPE_RESERVED:
	case MOVETYPE_WALKING:
		RunWalkingFrame();
		break;
	case MOVETYPE_FLY:
	case MOVETYPE_BALLISTIC:
		RunFlyFrame();
		break;
	case MOVETYPE_NOCLIP:
		RunNoclipFrame(sv_noclipspeed.GetFloat(), sv_noclipaccelerate.GetFloat());
		break;
	case MOVETYPE_CLIMB:
		RunLadderFrame();
		break;
	case MOVETYPE_SPECTATE:
		RunObserverFrame();
		break;
	default:
		DevMsg(1, "Bogus pmove player movetype %i on (%i) 0=cl 1=sv\n", m_pPlayer->GetMoveType(), 1 - LIBRARY_SIDE);
		break;
	}
}

void CGameMovement::PrepareMoveParameters()
{
	PlayerMoveData *mv = m_pMoveData;
	const int moveType = m_pPlayer->GetMoveType();
	if (moveType != MOVETYPE_RESERVED && moveType != MOVETYPE_NOCLIP && moveType != MOVETYPE_SPECTATE)
	{
		const float inputSqr = mv->m_flForwardInput * mv->m_flForwardInput + mv->m_flSideInput * mv->m_flSideInput +
							   mv->m_flUpInput * mv->m_flUpInput;
		// A player limit of 0 means no limit of its own.
		if (mv->m_flPlayerSpeedLimit != 0.0f)
			mv->m_flSpeedLimit = std::min(mv->m_flPlayerSpeedLimit, mv->m_flSpeedLimit);
		// The stronger slowdown wins and the two are not multiplied: factors of 0.5 and 0.8 give
		// 0.5.
		const float factor = std::min(GroundSpeedFactor(), ComputeConstraintFactor());
		mv->m_flSpeedLimit *= factor;
		if (inputSqr != 0.0f && inputSqr > mv->m_flSpeedLimit * mv->m_flSpeedLimit)
		{
			// One scale for the three inputs keeps their direction. Inputs of 400 and 300 have
			// length 500, so a limit of 250 halves them to 200 and 150.
			const float scale = mv->m_flSpeedLimit / std::sqrt(inputSqr);
			mv->m_flForwardInput *= scale;
			mv->m_flSideInput *= scale;
			mv->m_flUpInput *= scale;
		}
	}

	// Ducked with no duck transition still in progress.
	const bool bFullyDucked = m_pPlayer->m_Local.m_bDucked && !m_pPlayer->m_Local.m_bDucking;
	if (!m_bMoveScaled && (mv->m_nButtons & BUTTON_SPEED) && !bFullyDucked)
		m_bMoveScaled = true;

	// On a train, frozen or without health, the player's input is dropped; velocity is not touched
	// here.
	if ((m_pPlayer->GetFlags() & (movement::FLAG_ONTRAIN | movement::FLAG_FROZEN)) || m_pPlayer->GetHealth() <= 0)
	{
		mv->m_flForwardInput = 0.0f;
		mv->m_flSideInput = 0.0f;
		mv->m_flUpInput = 0.0f;
	}

	// The punch is advanced before it is added to the angles below, so the view uses this frame's
	// value.
	DecayPunch();

	if (m_pPlayer->GetHealth() > 0)
	{
		const Vector &punch = m_pPlayer->m_Local.m_vecPunchAngle;
		const QAngle viewed(mv->m_angPlayer.x + punch.x, mv->m_angPlayer.y + punch.y, mv->m_angPlayer.z + punch.z);
		mv->m_angPlayer.x = viewed.x;
		mv->m_angPlayer.y = viewed.y;
		if (moveType == MOVETYPE_RESERVED || moveType == MOVETYPE_NOCLIP)
			mv->m_angPlayer.z = 0.0f;
		else
			mv->m_angPlayer.z =
				ComputeViewRoll(viewed, mv->m_vecVelocity, sv_rollangle.GetFloat(), sv_rollspeed.GetFloat());
	}
	else
	{
		// Without health the view keeps its previous angles and drops to the dead view height.
		mv->m_angPlayer = mv->m_angPlayerPrevious;
		m_pPlayer->SetViewOffset(movement::RulesViewVectors().m_vDeadViewHeight);
	}

	// Brings a yaw just above the half turn back into range, for example 190 to -170. A single
	// turn is taken off.
	if (mv->m_angPlayer.y > 180.0f)
		mv->m_angPlayer.y -= 360.0f;
}

// Slows movement outwards in the outer band of a constraint circle. With radius 100, width 20 and
// speed factor 0.5 the band starts at 80, and at distance 90 the result is 10 / 20 * (0.5 - 1) + 1
// = 0.75.
float CGameMovement::ComputeConstraintFactor()
{
	const PlayerMoveData *mv = m_pMoveData;
	if (mv->m_flConstraintRadius == 0.0f)
		return 1.0f;
	const Vector fromCentre = mv->m_vecOrigin - mv->m_vecConstraintCenter;
	const float distSqr = fromCentre.LengthSqr();
	const float inner = mv->m_flConstraintRadius - mv->m_flConstraintWidth;
	// No slowing inside the band's inner edge or from the radius outwards. A width of 0 makes both
	// edges equal and returns here, before the division by the width.
	if (distSqr <= inner * inner || distSqr >= mv->m_flConstraintRadius * mv->m_flConstraintRadius)
		return 1.0f;

	Vector wish = m_vecViewForward * mv->m_flForwardInput + m_vecViewRight * mv->m_flSideInput +
				  m_vecViewUp * mv->m_flUpInput;
	VectorNormalize(wish);
	Vector outward = fromCentre;
	VectorNormalize(outward);
	// Movement back towards the centre keeps full speed.
	if (DotProduct(outward, wish) < 0.0f)
		return 1.0f;
	const float dist = std::sqrt(distSqr);
	return (dist - inner) / mv->m_flConstraintWidth * (mv->m_flConstraintSpeedFactor - 1.0f) + 1.0f;
}

// Rolls in proportion to sideways speed up to a ceiling, with the sign of the side. For rollAngle
// 2 and rollSpeed 200, a side speed of 100 gives 1 and -300 gives -2. A rollSpeed of 0 cannot pass
// the comparison, so it is not divided by.
float CGameMovement::ComputeViewRoll(const QAngle &angles, const Vector &velocity, float rollAngle, float rollSpeed)
{
	Vector right;
	AnglesToVectors(angles, nullptr, &right, nullptr);
	const float side = DotProduct(velocity, right);
	const float sign = side < 0.0f ? -1.0f : 1.0f;
	const float speed = std::fabs(side);
	if (speed < rollSpeed)
		return sign * (speed * rollAngle / rollSpeed);
	return sign * rollAngle;
}

// Moves the view punch as a damped spring pulled back to zero, and stops once both the angle and
// its velocity are tiny.
void CGameMovement::DecayPunch()
{
	CPlayerLocalData &local = m_pPlayer->m_Local;
	if (local.m_vecPunchAngle.LengthSqr() <= 0.001f && local.m_vecPunchAngleVel.LengthSqr() <= 0.001f)
		return;

	const float t = movement::FrameTime();
	Vector punch = local.m_vecPunchAngle + local.m_vecPunchAngleVel * t;
	// At t = 0.015 the velocity keeps 1 - 0.135 = 0.865 of itself, and the pull is 0.975 times the
	// punch already advanced above. The bounds matter on long frames: damping must not reverse the
	// velocity, and the pull stops growing at 2.
	Vector punchVel = local.m_vecPunchAngleVel * std::max(0.0f, 1.0f - 9.0f * t);
	const float spring = std::clamp(65.0f * t, 0.0f, 2.0f);
	punchVel -= punch * spring;
	punch.x = std::clamp(punch.x, -89.0f, 89.0f);
	punch.y = std::clamp(punch.y, -179.0f, 179.0f);
	punch.z = std::clamp(punch.z, -89.0f, 89.0f);
	movement::SetPunchAngle(m_pPlayer, punch);
	movement::SetLocal(m_pPlayer, local.m_vecPunchAngleVel, punchVel);
}

namespace
{
// Counts a millisecond timer down, stopping at 0.
float CountDown(float timer, float elapsedMs)
{
	// A timer at or below 0 is returned unchanged, so a negative value is not raised to 0.
	if (timer <= 0.0f)
		return timer;
	return std::max(timer - elapsedMs, 0.0f);
}
} // namespace

void CGameMovement::CountDownTimers()
{
	// Frame time is in seconds and these timers in milliseconds: 0.015 s takes off 15. The time is
	// the scaled one set by MovePlayer, so a slowed player's timers run slower too.
	const float elapsedMs = movement::FrameTime() * 1000.0f;
	CPlayerLocalData &local = m_pPlayer->m_Local;
	movement::SetLocal(m_pPlayer, local.m_flDucktime, CountDown(local.m_flDucktime, elapsedMs));
	movement::SetLocal(m_pPlayer, local.m_flDuckJumpTime, CountDown(local.m_flDuckJumpTime, elapsedMs));
	movement::SetLocal(m_pPlayer, local.m_flJumpTime, CountDown(local.m_flJumpTime, elapsedMs));
	m_pPlayer->m_flSwimSoundTime = CountDown(m_pPlayer->m_flSwimSoundTime, elapsedMs);
}

void CGameMovement::ReservedHook(int)
{
}

// Periods are counted in command numbers, not in time; kinds without an entry are due on each
// command.
int CGameMovement::GetCheckPeriod(int kind)
{
	switch (kind)
	{
	case movement::CHECK_GROUND:
		return 20;
	case movement::CHECK_STUCK:
		return 26;
	case movement::CHECK_LADDER:
		return 13;
	default:
		return 1;
	}
}

// Adding the entity index spreads the checks of different players over different commands. With
// period 20, entity 3 is due at commands 17, 37 and so on; without an active command the index
// alone decides.
bool CGameMovement::IsCheckDue(int kind)
{
	const int period = GetCheckPeriod(kind);
	if (period <= 1)
		return true;
	const CUserCmd *pCommand = m_pPlayer->GetActiveCommand();
	// A client's command numbers are outside input: the sum wraps instead of overflowing.
	const unsigned int sum = static_cast<unsigned int>(pCommand ? pCommand->m_iCommandNumber : 0) +
							 static_cast<unsigned int>(m_pPlayer->entindex());
	return sum % static_cast<unsigned int>(period) == 0;
}

void CGameMovement::TracePlayerBBox(const Vector &start, const Vector &end, unsigned int mask, int collisionGroup,
								   traceresult_t &trace)
{
	PROFILE_SCOPE("CGameMovement::TracePlayerBBox");
	raydesc_t ray;
	// The hull is chosen from the player's present observer and duck state, so a change of either
	// alters the traces that follow.
	ray.Init(start, end, GetCurrentHullMins(), GetCurrentHullMaxs());
	movement::UTIL_TraceRay(ray, mask, LookupEntity(m_pMoveData->m_hPlayer), collisionGroup, &trace);
}

CEntityHandleBase CGameMovement::TestHullPosition(const Vector &position, int collisionGroup, traceresult_t &trace)
{
	// Start and end are the same, so this tests whether the hull fits at the position. A default
	// handle is returned when no blocking entity is reported.
	TracePlayerBBox(position, position, MASK_PLAYER_MOVE, collisionGroup, trace);
	if ((trace.m_nContents & MASK_PLAYER_MOVE) && trace.m_pEntity)
		return trace.m_pEntity->GetRefEHandle();
	return CEntityHandleBase();
}

int CGameMovement::GetCachedPointContents(const Vector &point)
{
	// Points within one unit of the cached one share its contents. A hit does not move the cached
	// point, so small steps add up and lead to a new query once they exceed that distance.
	if (m_nCachedContents != movement::EMPTY_CONTENTS_CACHE && (point - m_vecCachedContentsPoint).LengthSqr() <= 1.0f)
		return m_nCachedContents;
	m_nCachedContents = g_pEngineTrace ? g_pEngineTrace->GetPointContents(point) : 0;
	m_vecCachedContentsPoint = point;
	return m_nCachedContents;
}
