// CHumanWalkerTestNPC: a bare NPC of the human hull that walks on the ground,
// spawned with 100 health and its normal hull; tests derive their own NPCs
// from it.
#pragma once

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/util.h"

class CHumanWalkerTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CHumanWalkerTestNPC, CAI_BaseNPC);

	void Spawn() override
	{
		Precache();
		SetHullType(HULL_HUMAN);
		UTIL_SetSize(this, AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
		SetSolid(SOLIDTYPE_BOX);
		SetMoveType(MOVETYPE_STEP);
		SetHealth(100);
		AddCapabilities(AI_CAP_MOVE_GROUND);
		InitNPC();
	}
};
