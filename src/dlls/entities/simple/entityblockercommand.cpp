// "test_entity_blocker": drops an entity blocker of the player's size onto the
// ground 256 units in front of the player who runs it.
#include "dlls/entities/simple/simpleentities.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{

void DropEntityBlocker()
{
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	// No player stands behind the command, so there is no place to measure from.
	if (!pPlayer)
		return;
	Vector forward;
	pPlayer->GetVectors(&forward, nullptr, nullptr);
	const Vector point = pPlayer->GetAbsOrigin() + forward * 256.0f;
	const ViewVectors *pView = &GameViewVectors();
	traceresult_t trace;
	// Sweeps the player's standing box down 512 units around the point: at height 64 it goes from
	// 320 to -192. If nothing is in the way, the end position is the bottom of the sweep.
	UTIL_TraceHull(point + Vector(0, 0, 256), point - Vector(0, 0, 256), pView->m_vHullMin, pView->m_vHullMax,
				   MASK_MOVE_SOLID, pPlayer, 0, &trace);
	// A box that begins inside something solid gives no usable resting place, so nothing is
	// created.
	if (trace.m_bAllSolid || trace.m_bStartSolid)
		return;
	CEntityBlocker::Create(trace.m_vecEndPos, pView->m_vHullMin, pView->m_vHullMax, nullptr, true);
	// Shows the blocker, which is otherwise invisible, as a translucent green box for 1000
	// seconds.
	DebugDrawBox(trace.m_vecEndPos, pView->m_vHullMin, pView->m_vHullMax, 0, 255, 0, 64, 1000.0f);
}
} // namespace

ConCommand test_entity_blocker("test_entity_blocker", DropEntityBlocker,
							   "Test command that drops an entity blocker out in front of the player.", FCVAR_CHEAT);
