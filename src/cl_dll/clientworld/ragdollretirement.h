// The client's ragdoll lists: the ragdolls made on the current tick (each with
// its tick, for the effects that push new ragdolls), and the corpses under
// fading retirement, oldest first. Each frame the retirement removes (fades
// out) the oldest corpse beyond the limit that the view cannot see, or, when
// every one of them is in view, as many of the oldest as bring the list down
// to the limit.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include <vector>

struct RagdollRecord_t
{
	CBaseEntityHandle m_hRagdoll;
	int m_nTick = 0;
};

// Forgets the entries of other ticks, then appends the ragdoll with the current tick count.
void AddToRagdollRetirementList(C_BaseEntity *pRagdoll);
// Whether the ragdoll was recorded on the current tick (entries of other ticks are forgotten first).
bool IsRagdollNewThisTick(C_BaseEntity *pRagdoll);
// Takes the corpse out of the fading list when it is there and appends it.
void MoveToFadingCorpseList(C_BaseEntity *pCorpse);
const std::vector<RagdollRecord_t> &RagdollRetirementList();
const std::vector<CBaseEntityHandle> &FadingCorpseList();

// Where a corpse lies for the view: in it, outside the view's visible set, or
// in that set but outside the view itself.
enum RagdollSight_t
{
	RAGDOLL_IN_VIEW,
	RAGDOLL_OUTSIDE_VISIBLE_SET,
	RAGDOLL_OUTSIDE_VIEW,
};
using RagdollSightTest_t = RagdollSight_t (*)(C_BaseEntity *pCorpse);
// The test the retirement asks; null restores the default, which finds every corpse in view.
void SetRagdollSightTest(RagdollSightTest_t pfnTest);

// The limit that defers to "g_ragdoll_maxcount".
constexpr int RAGDOLL_LIMIT_FROM_CONSOLE = -1;
// The level's limit (the ragdoll manager's), or RAGDOLL_LIMIT_FROM_CONSOLE.
void SetMaxFadingCorpses(int maxCount);
int EffectiveMaxFadingCorpses();
// One retirement pass, as every frame runs it.
void RetireFadingCorpses();

// Forgets both lists (a level ends).
void ClearRagdollLists();
