// The client's ragdoll lists, first form: the ragdolls in the order they were
// made (with the tick of each) and the corpses that fade out, kept for the
// retirement of the oldest ones. Nothing retires them yet.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include <vector>

struct RagdollRecord_t
{
	CBaseEntityHandle m_hRagdoll;
	int m_nTick = 0;
};

// Appends the ragdoll with the current tick count.
void AddToRagdollRetirementList(C_BaseEntity *pRagdoll);
// Takes the corpse out of the fading list when it is there and appends it.
void MoveToFadingCorpseList(C_BaseEntity *pCorpse);
const std::vector<RagdollRecord_t> &RagdollRetirementList();
const std::vector<CBaseEntityHandle> &FadingCorpseList();
// Forgets both lists (a level ends).
void ClearRagdollLists();
