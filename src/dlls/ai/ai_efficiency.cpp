/*
 * Turns efficiency numbers into debug names and decision intervals by table lookup, checking the
 * range first so that a number outside the enum still gets a usable answer.
 */
#include "dlls/ai/ai_efficiency.h"

namespace
{
// Entries stand in enum order, so a new level needs its name at the same index.
constexpr const char *EFFICIENCY_NAMES[AIE_NUM_EFFICIENCIES] = {"AIE_NORMAL", "AIE_EFFICIENT", "AIE_VERY_EFFICIENT",
																"AIE_SUPER_EFFICIENT", "AIE_DORMANT"};
constexpr const char *MOVE_EFFICIENCY_NAMES[AIME_NUM_EFFICIENCIES] = {"AIME_NORMAL", "AIME_EFFICIENT"};
// Sized by AIE_DORMANT (4), which leaves the dormant level without an entry.
constexpr float DECISION_INTERVALS[AIE_DORMANT] = {0.1f, 0.2f, 0.4f, 0.6f};
} // namespace

const char *AI_EfficiencyName(int efficiency)
{
	return efficiency >= 0 && efficiency < AIE_NUM_EFFICIENCIES ? EFFICIENCY_NAMES[efficiency] : "AIE_INVALID";
}

const char *AI_MoveEfficiencyName(int efficiency)
{
	return efficiency >= 0 && efficiency < AIME_NUM_EFFICIENCIES ? MOVE_EFFICIENCY_NAMES[efficiency]
																  : "AIME_INVALID";
}

float AI_DecisionInterval(int efficiency)
{
	return efficiency >= 0 && efficiency < AIE_DORMANT ? DECISION_INTERVALS[efficiency]
													   : DECISION_INTERVALS[AIE_SUPER_EFFICIENT];
}
