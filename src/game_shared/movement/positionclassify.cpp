// Where the player stands: the stuck check, the ground under it, its water
// level and the surface it walks on.
#include "game_shared/movement/gamemovement.h"

#include "game_shared/movement/movementaccess.h"
#include "interfaces/contents.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

namespace
{
// Whether the engine's "developer" is on.
bool DeveloperOn()
{
	const ConVar *pDeveloper = g_pCVar ? g_pCVar->FindVar("developer") : nullptr;
	return pDeveloper && pDeveloper->GetInt() != 0;
}

// The push of the current bits of a contents value, one unit per direction.
Vector CurrentDirection(int contents)
{
	Vector push(0.0f, 0.0f, 0.0f);
	if (contents & CONTENTS_CURRENT_0)
		push.x += 1.0f;
	if (contents & CONTENTS_CURRENT_90)
		push.y += 1.0f;
	if (contents & CONTENTS_CURRENT_180)
		push.x -= 1.0f;
	if (contents & CONTENTS_CURRENT_270)
		push.y -= 1.0f;
	if (contents & CONTENTS_CURRENT_UP)
		push.z += 1.0f;
	if (contents & CONTENTS_CURRENT_DOWN)
		push.z -= 1.0f;
	return push;
}

// The stuck offset the player's nudge count points at; the count moves on past
// it. A save restores the count as any int: it is taken modulo the table
// (never below 0) and kept within the table from then on, so it never grows
// towards the int range's end.
int TakeStuckOffsetIndex(int &count)
{
	constexpr int COUNT = movement::STUCK_OFFSET_COUNT;
	const int index = (count % COUNT + COUNT) % COUNT;
	count = index + 1;
	return index;
}
} // namespace

bool CGameMovement::ResolveStuck()
{
	traceresult_t trace;
	const CEntityHandleBase blocker = TestHullPosition(m_pMoveData->m_vecOrigin, COLGROUP_PLAYER_MOVE, trace);
	if (!blocker.IsValid())
	{
		m_pPlayer->m_StuckLast = 0;
		return false;
	}

	if (DeveloperOn())
		movement::MoveHelper()->PrintNotifyLine(1 - LIBRARY_SIDE, "%s stuck on object %i/%s",
									  LIBRARY_SIDE == 0 ? "server" : "client", blocker.GetEntryIndex(),
									  movement::MoveHelper()->GetEntityName(blocker));

	const Vector base = m_pMoveData->m_vecOrigin;
#ifdef CLIENT_DLL
	// The network rounds the origin the client predicts from, which can leave
	// the player a fraction of a unit inside the world: every nudge is tried
	// in this one move, and the first free one is taken.
	if (movement::MoveHelper()->IsWorldHandle(blocker))
	{
		m_pPlayer->m_StuckLast = 0;
		traceresult_t nudgeTrace;
		for (int attempt = 0; attempt < movement::STUCK_OFFSET_COUNT; ++attempt)
		{
			const Vector candidate = base + movement::StuckOffset(TakeStuckOffsetIndex(m_pPlayer->m_StuckLast));
			if (!TestHullPosition(candidate, COLGROUP_PLAYER_MOVE, nudgeTrace).IsValid())
			{
				m_pPlayer->m_StuckLast = 0;
				m_pMoveData->m_vecOrigin = candidate;
				return false;
			}
		}
	}
#endif
	const float now = g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
	const int playerIndex = std::clamp(m_pPlayer->entindex(), 0, movement::STUCK_CHECK_PLAYERS - 1);
	float &lastCheck = m_flLastStuckCheck[playerIndex][LIBRARY_SIDE];
	if (now - 0.05f <= lastCheck)
		return true;
	lastCheck = now;

	movement::MoveHelper()->AddTouch(trace, m_pMoveData->m_vecVelocity);

	const int index = TakeStuckOffsetIndex(m_pPlayer->m_StuckLast);
	const Vector candidate = base + movement::StuckOffset(index);

	if (!TestHullPosition(candidate, COLGROUP_PLAYER_MOVE, trace).IsValid())
	{
		// A free fine nudge only shows the player is barely embedded: it is
		// reported free where it stands; a coarse one moves it.
		m_pPlayer->m_StuckLast = 0;
		if (index >= movement::FIRST_COARSE_STUCK_OFFSET)
			m_pMoveData->m_vecOrigin = candidate;
		return false;
	}
	return true;
}

void CGameMovement::ClassifyPosition()
{
	if (movement::MovesAsObserver(m_pPlayer))
		return;

	UpdateWaterLevel();

	const Vector origin = m_pMoveData->m_vecOrigin;
	const Vector point = origin - Vector(0.0f, 0.0f, 2.0f);
	const Vector bump = origin + Vector(0.0f, 0.0f, 2.0f);
	const float verticalSpeed = m_pMoveData->m_vecVelocity.z;
	if (verticalSpeed > 140.0f || (verticalSpeed > 0.0f && m_pPlayer->GetMoveType() == MOVETYPE_CLIMB))
	{
		ChangeGroundEntity(nullptr);
		return;
	}

	traceresult_t trace;
	TracePlayerBBox(bump, point, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);
	if (trace.m_bStartSolid)
		TracePlayerBBox(origin, point, MASK_PLAYER_MOVE, COLGROUP_PLAYER_MOVE, trace);

	if (trace.m_Plane.m_vecNormal.z < 0.7f)
	{
		ChangeGroundEntity(nullptr);
		if (verticalSpeed > 0.0f && m_pPlayer->GetMoveType() != MOVETYPE_NOCLIP)
			m_flSurfaceFriction = 0.25f;
	}
	else
	{
		ChangeGroundEntity(trace.m_pEntity);
	}

	if (m_pPlayer->GetGroundEntity())
	{
		m_pPlayer->m_flWaterJumpTime = 0.0f;
		if (m_pPlayer->m_nWaterLevel < 2 && !trace.m_bStartSolid && !trace.m_bAllSolid && trace.m_flFraction != 0.0f)
			m_pMoveData->m_vecOrigin = trace.m_vecEndPos;
	}

#ifndef CLIENT_DLL
	// The player-surface triggers hear of each change of the ground's material.
	if (!m_pPlayer->IsInAVehicle())
	{
		const char material = m_pPlayer->GetGroundEntity() ? SurfaceMaterial(trace.m_nSurfaceProps) : 0;
		if (material != m_chReportedMaterial)
			movement::MoveHelper()->GroundMaterialChanged(material);
		m_chReportedMaterial = material;
	}
#endif

	if (trace.m_pEntity && trace.m_pEntity->entindex() != 0)
		movement::MoveHelper()->AddTouch(trace, m_pMoveData->m_vecVelocity);
}

void CGameMovement::ChangeGroundEntity(CBaseEntity *pNewGround)
{
	CBaseEntity *pOldGround = m_pPlayer->GetGroundEntity();
	Vector baseVelocity = m_pPlayer->GetBaseVelocity();
	if (pOldGround && !pNewGround)
	{
		const Vector &groundVelocity = pOldGround->GetAbsVelocity();
		baseVelocity.x += groundVelocity.x;
		baseVelocity.y += groundVelocity.y;
		baseVelocity.z = groundVelocity.z;
	}
	else if (!pOldGround && pNewGround)
	{
		const Vector &groundVelocity = pNewGround->GetAbsVelocity();
		baseVelocity.x -= groundVelocity.x;
		baseVelocity.y -= groundVelocity.y;
		baseVelocity.z = groundVelocity.z;
	}
	m_pPlayer->SetBaseVelocity(baseVelocity);
	m_pPlayer->SetGroundEntity(pNewGround);
}

bool CGameMovement::UpdateWaterLevel()
{
	const Vector &mins = GetCurrentHullMins();
	const Vector &maxs = GetCurrentHullMaxs();
	const Vector &origin = m_pMoveData->m_vecOrigin;
	Vector point((mins.x + maxs.x) * 0.5f + origin.x, (mins.y + maxs.y) * 0.5f + origin.y, origin.z + mins.z + 1.0f);

	int level = 0;
	m_pPlayer->m_nWaterType = 0;
	int contents = GetCachedPointContents(point);
	if (contents & MASK_LIQUID)
	{
		m_pPlayer->m_nWaterType = contents;
		level = 1;
		// The current is that of the highest probe still in the water, so a
		// player whose eyes are above the surface is carried too.
		int deepest = contents;
		point.z = origin.z + (mins.z + maxs.z) * 0.5f;
		contents = g_pEngineTrace->GetPointContents(point);
		if (contents & MASK_LIQUID)
		{
			level = 2;
			deepest = contents;
			point.z = origin.z + m_pPlayer->m_vecViewOffset.z;
			contents = g_pEngineTrace->GetPointContents(point);
			if (contents & MASK_LIQUID)
			{
				level = 3;
				deepest = contents;
			}
		}
		const int currents = CONTENTS_CURRENT_0 | CONTENTS_CURRENT_90 | CONTENTS_CURRENT_180 | CONTENTS_CURRENT_270 |
							 CONTENTS_CURRENT_UP | CONTENTS_CURRENT_DOWN;
		if (deepest & currents)
			m_pPlayer->SetBaseVelocity(m_pPlayer->GetBaseVelocity() +
									   CurrentDirection(deepest) * (static_cast<float>(level) * 50.0f));
	}
	m_pPlayer->SetWaterLevel(level);
	return level > 1;
}

void CGameMovement::ProbeGroundSurface()
{
	const Vector &origin = m_pMoveData->m_vecOrigin;
	traceresult_t trace;
	TracePlayerBBox(origin, origin - Vector(0.0f, 0.0f, 64.0f), MASK_PLAYER_MOVE_BRUSHES,
					COLGROUP_PLAYER_MOVE, trace);
	m_nGroundSurface = trace.m_nSurfaceProps;
	IQPhysicsSurfaceProps *pSurfaces = movement::MoveHelper()->GetSurfaceProperties();
	m_pGroundSurfaceData = pSurfaces ? pSurfaces->GetSurfaceData(m_nGroundSurface) : nullptr;
	float friction = 1.0f;
	if (pSurfaces)
		pSurfaces->GetPhysicsProperties(m_nGroundSurface, nullptr, nullptr, &friction, nullptr);
	m_flSurfaceFriction = std::min(friction * 1.25f, 1.0f);
	m_chGroundMaterial = m_pGroundSurfaceData ? static_cast<char>(m_pGroundSurfaceData->m_nGameMaterial & 0xFF) : 0;
}

float CGameMovement::GroundSpeedFactor() const
{
	return m_pGroundSurfaceData ? m_pGroundSurfaceData->m_flMaxSpeedFactor : 1.0f;
}

float CGameMovement::GroundJumpFactor() const
{
	return m_pGroundSurfaceData ? m_pGroundSurfaceData->m_flJumpFactor : 1.0f;
}

char CGameMovement::SurfaceMaterial(int surfaceIndex)
{
	IQPhysicsSurfaceProps *pSurfaces = movement::MoveHelper()->GetSurfaceProperties();
	const surfaceprops_t *pData = pSurfaces ? pSurfaces->GetSurfaceData(surfaceIndex) : nullptr;
	return pData ? static_cast<char>(pData->m_nGameMaterial & 0xFF) : 0;
}
