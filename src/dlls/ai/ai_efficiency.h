// How often an NPC thinks and decides (its efficiency and movement
// efficiency) and how deeply it sleeps, with the names the debug texts show.
#pragma once

// The interval between AI decisions falls from every think to none at all.
enum AI_Efficiency_t : int
{
	AIE_NORMAL = 0,
	AIE_EFFICIENT,
	AIE_VERY_EFFICIENT,
	AIE_SUPER_EFFICIENT,
	// No AI, no movement, no animation.
	AIE_DORMANT,
	AIE_NUM_EFFICIENCIES,
};

enum AI_MoveEfficiency_t : int
{
	AIME_NORMAL = 0,
	AIME_EFFICIENT,
	AIME_NUM_EFFICIENCIES,
};

// What wakes a sleeping NPC, from anything at all to only the "Wake" input.
enum AI_SleepState_t : int
{
	SLEEP_AWAKE = 0,
	SLEEP_WAIT_FOR_THREAT,
	SLEEP_WAIT_FOR_PVS,
	SLEEP_WAIT_FOR_INPUT,
};

// "AIE_NORMAL" ... "AIE_DORMANT"; "AIE_INVALID" outside the table (a damaged save).
const char *AI_EfficiencyName(int efficiency);
// "AIME_NORMAL" or "AIME_EFFICIENT"; "AIME_INVALID" otherwise.
const char *AI_MoveEfficiencyName(int efficiency);
// Seconds between AI decisions at the efficiency: 0.1, 0.2, 0.4, 0.6; the
// dormant efficiency (and anything else) decides never, read as 0.6.
float AI_DecisionInterval(int efficiency);
