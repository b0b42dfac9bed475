// The conditions an NPC's senses, weapons and inputs set for its schedules to
// test, and the NPC's record of which hold. The base NPC's conditions are
// numbered from 0 in the order below; a class derived from it numbers its own
// from LAST_SHARED_CONDITION on through its id space (ai_idspace.h).
#pragma once

#include <bitset>

enum AI_Condition
{
	COND_NONE = 0,
	COND_IN_PVS,
	COND_IDLE_INTERRUPT,
	COND_LOW_PRIMARY_AMMO,
	COND_NO_PRIMARY_AMMO,
	COND_NO_SECONDARY_AMMO,
	COND_NO_WEAPON,
	COND_SEE_HATE,
	COND_SEE_FEAR,
	COND_SEE_DISLIKE,
	COND_SEE_ENEMY,
	COND_LOST_ENEMY,
	COND_ENEMY_OCCLUDED,
	COND_TARGET_OCCLUDED,
	COND_HAVE_ENEMY_LOS,
	COND_HAVE_TARGET_LOS,
	COND_LIGHT_DAMAGE,
	COND_HEAVY_DAMAGE,
	COND_PHYSICS_DAMAGE,
	COND_REPEATED_DAMAGE,
	COND_CAN_RANGE_ATTACK1,
	COND_CAN_RANGE_ATTACK2,
	COND_CAN_MELEE_ATTACK1,
	COND_CAN_MELEE_ATTACK2,
	COND_PROVOKED,
	COND_NEW_ENEMY,
	COND_ENEMY_TOO_FAR,
	COND_ENEMY_FACING_ME,
	COND_BEHIND_ENEMY,
	COND_ENEMY_DEAD,
	COND_ENEMY_UNREACHABLE,
	COND_SEE_PLAYER,
	COND_SEE_NEMESIS,
	COND_TASK_FAILED,
	COND_SCHEDULE_DONE,
	COND_SMELL,
	COND_TOO_CLOSE_TO_ATTACK,
	COND_TOO_FAR_TO_ATTACK,
	COND_NOT_FACING_ATTACK,
	COND_WEAPON_HAS_LOS,
	COND_WEAPON_BLOCKED_BY_FRIEND,
	COND_WEAPON_PLAYER_IN_SPREAD,
	COND_WEAPON_PLAYER_NEAR_TARGET,
	COND_WEAPON_SIGHT_OCCLUDED,
	COND_BETTER_WEAPON_AVAILABLE,
	COND_HEALTH_ITEM_AVAILABLE,
	COND_GIVE_WAY,
	COND_WAY_CLEAR,
	COND_HEAR_DANGER,
	COND_HEAR_THUMPER,
	COND_HEAR_BUGBAIT,
	COND_HEAR_COMBAT,
	COND_HEAR_WORLD,
	COND_HEAR_PLAYER,
	COND_HEAR_BULLET_IMPACT,
	COND_HEAR_PHYSICS_DANGER,
	COND_HEAR_MOVE_AWAY,
	COND_NO_HEAR_DANGER,
	COND_FLOATING_OFF_GROUND,
	COND_RECEIVED_ORDERS,
	COND_PLAYER_ADDED_TO_SQUAD,
	COND_PLAYER_REMOVED_FROM_SQUAD,
	COND_PLAYER_PUSHING,
	COND_NPC_FREEZE,
	COND_NPC_UNFREEZE,
	COND_TALKER_RESPOND_TO_QUESTION,
	// The first id of a class derived from the base NPC.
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
	void SetAll() { m_Bits.set(); }
	const std::bitset<AI_MAX_CONDITIONS> &Bits() const { return m_Bits; }

private:
	static bool IsValid(int condition) { return condition >= 0 && condition < AI_MAX_CONDITIONS; }

	std::bitset<AI_MAX_CONDITIONS> m_Bits;
};
