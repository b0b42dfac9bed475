// The player's "+use": releasing what it holds, taking or giving up a train's
// controls, finding the entity in front of the eyes (a line, then widening hull
// probes, then a search of the radius around the eyes) and sending it "Use"
// with the code its use style asks for. It is the server's; the client shares
// only its debug switch.
#include "ostrum1/convar/convar.h"

#ifndef CLIENT_DLL
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/combat/relationship.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/traincontrols.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>
#endif

ConVar sv_debug_player_use("sv_debug_player_use", "0", FCVAR_SHARED_VALUE,
						   "Visualizes +use logic. Green cross=trace success, Red cross=trace too far, Green box=radius "
						   "success");

#ifndef CLIENT_DLL
namespace
{
// Any of these makes an entity usable at all.
constexpr int USABLE_CAPS = FCAP_USE_ON_PRESS | FCAP_USE_HOLD | FCAP_USE_SWITCH | FCAP_USE_DIRECTED;
// Solids, windows, monsters, debris and hitboxes block the search.
constexpr unsigned int MASK_USE_SEARCH = 0x0601400B;
constexpr float USE_LINE_LENGTH = 1024.0f;
constexpr float USE_PROBE_LENGTH = 72.0f;
constexpr float USE_RADIUS = 80.0f;
// The last look straight ahead for an ally.
constexpr unsigned int MASK_USE_ALLY = 0x02004081;
// The slopes, below and above the view, of the hull probes, in the order tried.
constexpr float PROBE_TANGENTS[] = {1.0f, 0.57735f, 0.36397f, 0.26795f, 0.17633f, -0.17633f, -0.26795f};
const Vector PROBE_HULL_MIN(-16.0f, -16.0f, -16.0f);
const Vector PROBE_HULL_MAX(16.0f, 16.0f, 16.0f);
// The least cosine to the view of an entity found in the radius, and the one a
// usable ground entity starts with.
constexpr float RADIUS_MIN_DOT = 0.8f;
constexpr float GROUND_USE_DOT = 0.707f;
constexpr float DEBUG_DRAW_SECONDS = 30.0f;
constexpr float DEBUG_CROSS_SIZE = 16.0f;
constexpr float DEBUG_BOX_HALF_SIZE = 8.0f;
constexpr int TRAIN_CONTROLS_CHANGED = 0xC0;

// The distance of value outside [low, high]; 0 inside.
float IntervalDistance(float value, float low, float high)
{
	if (value < low)
		return low - value;
	if (value > high)
		return value - high;
	return 0.0f;
}

// Whether the entity is a non-player character that counts the player as an ally.
bool IsAllyOf(CBaseEntity *pEntity, CBasePlayer *pPlayer)
{
	CBaseCombatCharacter *pCharacter = pEntity && pEntity->IsNPC() ? ToBaseCombatCharacter(pEntity) : nullptr;
	return pCharacter && pCharacter->IRelationType(pPlayer) == D_LI;
}

// The train a player stands on at its controls, on the ground and not jumping; null otherwise.
CBaseEntity *TrainAtControls(CBasePlayer *pPlayer)
{
	CBaseEntity *pGround = pPlayer->GetGroundEntity();
	if (!pGround || (pPlayer->m_nButtons & BUTTON_JUMP) || !(pPlayer->GetFlags() & FL_GROUNDED))
		return nullptr;
	if (!(pGround->ObjectCaps() & FCAP_USE_DIRECTED) || !pGround->OnControls(pPlayer))
		return nullptr;
	return pGround;
}

void SendUse(CBasePlayer *pPlayer, CBaseEntity *pTarget, UseMode_t useType)
{
	variant_t value;
	value.SetInt(useType);
	pTarget->AcceptInput("Use", pPlayer, pPlayer, value, 0);
}
} // namespace

bool CBasePlayer::IsUseableEntity(CBaseEntity *pEntity, int requiredCaps)
{
	if (!pEntity)
		return false;
	const int caps = pEntity->ObjectCaps();
	return (caps & USABLE_CAPS) != 0 && (caps & requiredCaps) == requiredCaps;
}

void CBasePlayer::NotifyUseDenied()
{
	EmitSound("Player.UseDeny");
}

bool CBasePlayer::ReleaseUseEntity()
{
	CBaseEntity *pHeld = m_hUseEntity.Get();
	if (!pHeld)
		return false;
	pHeld->Use(this, this, USEMODE_SWITCH_OFF, 0.0f);
	m_hUseEntity = nullptr;
	return true;
}

void CBasePlayer::PlayerUse()
{
	if (!((m_afButtonPressed | m_nButtons | m_afButtonReleased) & BUTTON_USE))
		return;
	// An observer's use makes it the relay-TV camera-man or lets that go.
	if (m_afPhysicsFlags & PFLAG_SPECTATING)
	{
#ifndef CLIENT_DLL
		if (m_afButtonPressed & BUTTON_USE)
			ToggleCameraMan(true);
		else if (m_afButtonReleased & BUTTON_USE)
			ToggleCameraMan(false);
#endif
		return;
	}
	// A seated player's use belongs to its vehicle (getting out, after the command).
	if (IsInAVehicle())
		return;
	if (m_afButtonPressed & BUTTON_USE)
	{
		if (ReleaseUseEntity())
			return;
		if (m_afPhysicsFlags & PFLAG_USE_DIRECTION_SET)
		{
			m_iTrain = TRAIN_CONTROLS_CHANGED;
			m_afPhysicsFlags &= ~PFLAG_USE_DIRECTION_SET;
			return;
		}
		if (CBaseEntity *pTrain = TrainAtControls(this))
		{
			m_afPhysicsFlags |= PFLAG_USE_DIRECTION_SET;
			m_iTrain = TRAIN_CONTROLS_CHANGED |
					   TrainSpeedClass(std::trunc(pTrain->m_flSpeed), std::trunc(TrainMaxSpeed(pTrain)));
			EmitSound("Player.UseTrain");
			return;
		}
	}

	CBaseEntity *pTarget = FindUseEntity();
	if (!pTarget)
	{
		if (m_afButtonPressed & BUTTON_USE)
			NotifyUseDenied();
		return;
	}
	const int caps = pTarget->ObjectCaps();
	const bool bHeld = (m_nButtons & BUTTON_USE) && (caps & FCAP_USE_HOLD);
	const bool bPressed = (m_afButtonPressed & BUTTON_USE) && (caps & (FCAP_USE_ON_PRESS | FCAP_USE_SWITCH));
	if (bHeld || bPressed)
	{
		if (caps & FCAP_USE_HOLD)
			m_afPhysicsFlags |= PFLAG_USING;
		SendUse(this, pTarget, (pTarget->ObjectCaps() & FCAP_USE_SWITCH) ? USEMODE_SWITCH_ON : USEMODE_TOGGLE);
	}
	else if ((m_afButtonReleased & BUTTON_USE) && (pTarget->ObjectCaps() & FCAP_USE_SWITCH))
	{
		SendUse(this, pTarget, USEMODE_SWITCH_OFF);
	}
}

CBaseEntity *CBasePlayer::FindUseEntity()
{
	Vector forward, up;
	EyeVectors(&forward, nullptr, &up);
	const Vector eye = EyePosition();

	traceresult_t trace;
	UTIL_TraceLine(eye, eye + forward * USE_LINE_LENGTH, MASK_USE_SEARCH, this, 0, &trace);
	CBaseEntity *pCandidate = trace.m_pEntity;
	for (float tangent : PROBE_TANGENTS)
	{
		if (IsUseableEntity(pCandidate, 0))
			break;
		Vector direction = forward - up * tangent;
		VectorNormalize(direction);
		// The trace helper draws the probe in yellow while "r_visualizetraces" is on.
		UTIL_TraceHull(eye, eye + direction * USE_PROBE_LENGTH, PROBE_HULL_MIN, PROBE_HULL_MAX, MASK_USE_SEARCH,
					   this, 0, &trace);
		pCandidate = trace.m_pEntity;
	}

	const bool bDebug = sv_debug_player_use.GetInt() != 0;
	if (IsUseableEntity(pCandidate, 0))
	{
		Vector delta = trace.m_vecEndPos - trace.m_vecStartPos;
		const float centreZ = WorldSpaceCenter().z;
		delta.z = IntervalDistance(trace.m_vecEndPos.z, centreZ + CollisionProp()->OBBMins().z,
								   centreZ + CollisionProp()->OBBMaxs().z);
		if (delta.Length() < USE_RADIUS)
		{
			if (bDebug)
			{
				DebugDrawLine(eye, trace.m_vecEndPos, 0, 255, 0, true, DEBUG_DRAW_SECONDS);
				DebugDrawCross3D(trace.m_vecEndPos, DEBUG_CROSS_SIZE, 0, 255, 0, true, DEBUG_DRAW_SECONDS);
			}
			return IsAllyOf(pCandidate, this) ? DoubleCheckUseNPC(pCandidate, eye, forward) : pCandidate;
		}
	}

	CBaseEntity *pBest = nullptr;
	float bestDot = 0.0f;
	CBaseEntity *pGround = GetGroundEntity();
	if (pGround && IsUseableEntity(pGround, FCAP_USE_FROM_GROUND))
	{
		pBest = pGround;
		bestDot = GROUND_USE_DOT;
	}
	for (CEntitySphereQuery sphere(eye, USE_RADIUS); CBaseEntity *pEntity = sphere.GetCurrentEntity(); sphere.NextEntity())
	{
		if (!IsUseableEntity(pEntity, FCAP_USE_NEARBY))
			continue;
		Vector point;
		pEntity->CollisionProp()->NearestPointInBounds(eye, &point);
		Vector direction = point - eye;
		VectorNormalize(direction);
		const float dot = direction.Dot(forward);
		if (dot < RADIUS_MIN_DOT || dot <= bestDot)
			continue;
		traceresult_t lineTrace;
		UTIL_TraceLine(eye, point, MASK_USE_SEARCH, this, 0, &lineTrace);
		if (lineTrace.m_flFraction == 1.0f || lineTrace.m_pEntity == pEntity)
		{
			pBest = pEntity;
			bestDot = dot;
		}
	}

	// An ally straight ahead is found even when nothing else is.
	if (!pBest)
	{
		UTIL_TraceLine(eye, eye + forward * USE_RADIUS, MASK_USE_ALLY, this, 0, &trace);
		if (trace.m_pEntity && IsUseableEntity(trace.m_pEntity, 0) && IsAllyOf(trace.m_pEntity, this))
			pBest = trace.m_pEntity;
	}
	if (IsAllyOf(pBest, this))
		pBest = DoubleCheckUseNPC(pBest, eye, forward);

	if (bDebug)
	{
		if (!pBest || pBest == pCandidate)
		{
			const int red = pBest ? 0 : 255;
			DebugDrawLine(eye, trace.m_vecEndPos, red, 255 - red, 0, true, DEBUG_DRAW_SECONDS);
			DebugDrawCross3D(trace.m_vecEndPos, DEBUG_CROSS_SIZE, red, 255 - red, 0, true, DEBUG_DRAW_SECONDS);
		}
		else
		{
			const Vector halfSize(DEBUG_BOX_HALF_SIZE, DEBUG_BOX_HALF_SIZE, DEBUG_BOX_HALF_SIZE);
			DebugDrawBox(pBest->WorldSpaceCenter(), -halfSize, halfSize, 0, 255, 0, 255, DEBUG_DRAW_SECONDS);
		}
	}
	return pBest;
}
#endif
