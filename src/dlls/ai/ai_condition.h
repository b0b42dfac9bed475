// The conditions an NPC's senses, weapons and inputs set for its schedules to
// test, and the NPC's record of which hold. The shared conditions have fixed
// numbers; a class adds conditions of its own above LAST_SHARED_CONDITION
// through its id space (ai_idspace.h).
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
	COND_CAN_RANGE_ATTACK2,
	// Something of interest happened while the NPC stood idle.
	COND_IDLE_INTERRUPT,
	// A level designer's input or an attack woke the NPC.
	COND_PROVOKED,
	COND_NEW_ENEMY,
	COND_ENEMY_DEAD,
	COND_SEE_ENEMY,
	COND_LIGHT_DAMAGE,
	COND_HEAVY_DAMAGE,
	COND_FLOATING_OFF_GROUND,
	COND_TASK_FAILED,
	COND_SCHEDULE_DONE,
	LAST_SHARED_CONDITION,
};

// Conditions and interrupt masks hold this many bits.
constexpr int AI_MAX_CONDITIONS = 256;

// The conditions that hold for one NPC; numbers outside the set are ignored.
class CAI_ConditionSet
{
public:
	void Set(int condition)
	{
		if (IsValid(condition))
			m_Bits.set(static_cast<size_t>(condition));
	}
	void Clear(int condition)
	{
		if (IsValid(condition))
			m_Bits.reset(static_cast<size_t>(condition));
	}
	bool Has(int condition) const { return IsValid(condition) && m_Bits.test(static_cast<size_t>(condition)); }
	void ClearAll() { m_Bits.reset(); }
	const std::bitset<AI_MAX_CONDITIONS> &Bits() const { return m_Bits; }

private:
	static bool IsValid(int condition) { return condition >= 0 && condition < AI_MAX_CONDITIONS; }

	std::bitset<AI_MAX_CONDITIONS> m_Bits;
};
