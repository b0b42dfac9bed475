/*
 * Keeps a list of the ragdolls made on the current tick and tells whether a ragdoll can be removed
 * without being seen. The entries are entity handles stamped with a tick count; adding and asking
 * both drop the entries of other ticks first, while NewRagdollList hands out the list as it
 * stands. The unseen test takes the ragdoll's box from its client physics, or from the entity
 * itself when it has none, and asks the engine client about the visible set and then about the
 * view.
 */
#include "cl_dll/clientworld/ragdollretirement.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>

ConVar g_ragdoll_maxcount("g_ragdoll_maxcount", "8", FCVAR_SHARED_VALUE);
ConVar g_debug_ragdoll_removal("g_debug_ragdoll_removal", "0", FCVAR_CHEAT | FCVAR_SHARED_VALUE);

namespace
{
// The debug box and line over a ragdoll the retirement takes: the line's
// height, how long both stay and the box's alpha.
constexpr float RAGDOLL_RETIRE_LINE_HEIGHT = 64.0f;
constexpr float RAGDOLL_RETIRE_MARK_SECONDS = 5.0f;
constexpr int RAGDOLL_RETIRE_BOX_ALPHA = 16;

std::vector<NewRagdollRecord_t> g_NewRagdolls;

int CurrentRagdollTick()
{
	// Without a frame state the tick reads 0, so entries made then stay current until a frame
	// state gives another tick.
	return g_pFrameState ? g_pFrameState->m_nTickCount : 0;
}

void ForgetEarlierTicks()
{
	const int tick = CurrentRagdollTick();
	// Walking from the back means the last entry, which fills the gap, was already checked. With
	// ticks 5, 4, 5 on tick 5, slot 1 takes the entry of slot 2 and two remain; the list's order
	// is not kept.
	for (size_t i = g_NewRagdolls.size(); i-- > 0;)
	{
		if (g_NewRagdolls[i].m_nTick == tick)
			continue;
		g_NewRagdolls[i] = g_NewRagdolls.back();
		g_NewRagdolls.pop_back();
	}
}

// Where the ragdoll lies: its physics' origin and box, or, for an entity
// without a client ragdoll, its own origin and collision box.
void RagdollRetireBox(C_BaseEntity *pRagdoll, Vector &origin, Vector &mins, Vector &maxs)
{
	auto *pAnimating = dynamic_cast<C_BaseAnimating *>(pRagdoll);
	CRagdoll *pPhysics = pAnimating ? pAnimating->GetRagdoll() : nullptr;
	if (pPhysics)
	{
		// Both ways give mins and maxs relative to the origin, so the caller adds the origin to
		// get the world box.
		origin = pPhysics->GetOrigin();
		pPhysics->GetBounds(&mins, &maxs);
		return;
	}
	origin = pRagdoll->GetAbsOrigin();
	mins = pRagdoll->WorldAlignMins();
	maxs = pRagdoll->WorldAlignMaxs();
}

void MarkRetiredRagdoll(const Vector &origin, const Vector &mins, const Vector &maxs, int green, int blue)
{
	if (g_debug_ragdoll_removal.GetInt() == 0 || !g_pDebugOverlay)
		return;
	g_pDebugOverlay->AddBoxOverlay(origin, mins, maxs, QAngle(0, 0, 0), 0, green, blue, RAGDOLL_RETIRE_BOX_ALPHA,
								   RAGDOLL_RETIRE_MARK_SECONDS);
	g_pDebugOverlay->AddLineOverlay(origin, origin + Vector(0, 0, RAGDOLL_RETIRE_LINE_HEIGHT), 0, green, blue, true,
									RAGDOLL_RETIRE_MARK_SECONDS);
}
} // namespace

bool RagdollMayRetireUnseen(C_BaseEntity *pRagdoll)
{
	// With no engine client nothing can be judged unseen, so the ragdoll stays.
	if (!g_pEngineClient)
		return false;
	Vector origin, mins, maxs;
	RagdollRetireBox(pRagdoll, origin, mins, maxs);
	if (!g_pEngineClient->IsBoxInVisibleSet(origin + mins, origin + maxs))
	{
		// A green mark means outside the visible set; the blue one below means inside it but
		// outside the view.
		MarkRetiredRagdoll(origin, mins, maxs, 255, 0);
		return true;
	}
	if (g_pEngineClient->CullBox(origin + mins, origin + maxs))
	{
		MarkRetiredRagdoll(origin, mins, maxs, 0, 255);
		return true;
	}
	return false;
}

void RememberNewRagdoll(C_BaseEntity *pRagdoll)
{
	ForgetEarlierTicks();
	if (pRagdoll)
		g_NewRagdolls.push_back({CBaseEntityHandle(pRagdoll), CurrentRagdollTick()});
}

bool IsRagdollNewThisTick(C_BaseEntity *pRagdoll)
{
	ForgetEarlierTicks();
	return pRagdoll && std::any_of(g_NewRagdolls.rbegin(), g_NewRagdolls.rend(), [pRagdoll](const NewRagdollRecord_t &record) {
			   return record.m_hRagdoll.Get() == pRagdoll;
		   });
}

const std::vector<NewRagdollRecord_t> &NewRagdollList()
{
	return g_NewRagdolls;
}

void ClearRagdollLists()
{
	g_NewRagdolls.clear();
	RagdollRetirement().Clear();
}
