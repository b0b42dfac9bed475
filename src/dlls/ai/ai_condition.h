// The conditions an NPC's senses and weapon set for its schedules to test, and
// the NPC's record of which hold. Only the conditions weapons set are known so
// far; the NPC's schedules and senses add the rest.
#pragma once

#include <bitset>

enum AI_Condition
{
	COND_NONE = 0,
	COND_NO_PRIMARY_AMMO,
	COND_TOO_CLOSE_TO_ATTACK,
	COND_TOO_FAR_TO_ATTACK,
	COND_NOT_FACING_ATTACK,
	COND_CAN_RANGE_ATTACK1,
	COND_WEAPON_BLOCKED_BY_FRIEND,
	COND_WEAPON_SIGHT_OCCLUDED,
	NUM_AI_CONDITIONS
};

// The conditions that hold for one NPC.
class CAI_ConditionSet
{
public:
	void Set(int condition) { m_Bits.set(static_cast<size_t>(condition)); }
	void Clear(int condition) { m_Bits.reset(static_cast<size_t>(condition)); }
	bool Has(int condition) const { return m_Bits.test(static_cast<size_t>(condition)); }
	void ClearAll() { m_Bits.reset(); }

private:
	std::bitset<NUM_AI_CONDITIONS> m_Bits;
};
