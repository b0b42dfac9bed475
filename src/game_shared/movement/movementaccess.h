// What the movement's source files share beside the class: the current move
// helper, the rules' hull sizes, writes to the player's networked local data
// and, in the client build, the client library's frame time and traces.
#pragma once

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "interfaces/ienginetraceclient.h"
#else
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/player/baseplayer.h"
#endif
#include "game_shared/movement/gamemovement.h"
#include "game_shared/movement/imovehelper.h"
#include "game_shared/viewvectors.h"

class IHandleEntity;

namespace movement
{
inline IMoveHelper *MoveHelper()
{
	return g_pActiveMoveHelper;
}

// The rules' view vectors, or the game's own before rules exist.
const ViewVectors &RulesViewVectors();

// Writes a field of the player's local data: with its change notice on the
// server, as a plain store on the client.
template <typename Member, typename Value> void SetLocal(CBasePlayer *pPlayer, Member &member, const Value &value)
{
#ifdef CLIENT_DLL
	(void)pPlayer;
	member = value;
#else
	pPlayer->m_Local.SetNetworked(member, value);
#endif
}

// Sets the player's punch angle; on the server, players watching it through
// its eyes take the same punch.
inline void SetPunchAngle(CBasePlayer *pPlayer, const Vector &angle)
{
#ifdef CLIENT_DLL
	pPlayer->m_Local.m_vecPunchAngle = angle;
#else
	pPlayer->SetPunchAngle(angle);
#endif
}

// Whether the game runs with one player.
inline bool IsSinglePlayer()
{
	return !g_pFrameState || g_pFrameState->m_nMaxClients == 1;
}

// Whether the player moves with the observer's hull and skips the ground
// search: the server asks its physics flag, the client (which predicts only
// the local player) its observer mode.
inline bool MovesAsObserver(const CBasePlayer *pPlayer)
{
#ifdef CLIENT_DLL
	return pPlayer->IsObserver();
#else
	return (pPlayer->m_afPhysicsFlags & PHYSFLAG_OBSERVER) != 0;
#endif
}

#ifdef CLIENT_DLL
// The client's frame time; 0 without the engine's global variables.
inline float FrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// A trace against the world and the client's entities that passes over the
// ignored entity, what it owns and what owns it, and what does not collide
// with the group; without the engine's trace service it reaches its end.
void UTIL_TraceRay(const raydesc_t &ray, unsigned int mask, const IHandleEntity *pIgnore, int collisionGroup,
				   traceresult_t *pTrace);
#else
// The server's own frame time and traces.
using ::FrameTime;
using ::UTIL_TraceRay;
#endif
} // namespace movement
