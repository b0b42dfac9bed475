// The client's side of the ragdoll lists: the ragdolls made on the current tick
// (each with its tick, for the effects that push new ragdolls), and the
// retirement's view of the level (game_shared/physics/ragdollretirement.h), in
// which a ragdoll is unseen when its box lies outside the view's visible set
// or outside the view itself.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/physics/ragdollretirement.h"

#include <vector>

// A ragdoll remembered as made on a tick.
struct NewRagdollRecord_t
{
	CBaseEntityHandle m_hRagdoll;
	int m_nTick = 0;
};

// Forgets the entries of other ticks, then appends the ragdoll with the current tick count.
void RememberNewRagdoll(C_BaseEntity *pRagdoll);
// Whether the ragdoll was remembered on the current tick (entries of other ticks are forgotten first).
bool IsRagdollNewThisTick(C_BaseEntity *pRagdoll);
const std::vector<NewRagdollRecord_t> &NewRagdollList();

// Forgets the ragdolls new this tick and the retirement's list.
void ClearRagdollLists();
