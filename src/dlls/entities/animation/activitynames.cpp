#include "dlls/entities/animation/activitynames.h"

#include "dlls/entities/animation/activity.h"

namespace
{
struct ActivityEntry
{
	Activity m_Activity;
	const char *m_pszName;
};

constexpr ActivityEntry ACTIVITY_NAMES[] = {
	{ACT_INVALID, "ACT_INVALID"},
	{ACT_RESET, "ACT_RESET"},
	{ACT_IDLE, "ACT_IDLE"},
	{ACT_TRANSITION, "ACT_TRANSITION"},
	{ACT_WALK, "ACT_WALK"},
	{ACT_RUN, "ACT_RUN"},
	{ACT_RUN_CROUCH, "ACT_RUN_CROUCH"},
	{ACT_HOP, "ACT_HOP"},
	{ACT_LAND, "ACT_LAND"},
	{ACT_CROUCHIDLE, "ACT_CROUCHIDLE"},
	{ACT_IDLETORUN, "ACT_IDLETORUN"},
	{ACT_RUNTOIDLE, "ACT_RUNTOIDLE"},
	{ACT_DIESIMPLE, "ACT_DIESIMPLE"},
	{ACT_DIEBACKWARD, "ACT_DIEBACKWARD"},
	{ACT_DIEFORWARD, "ACT_DIEFORWARD"},
	{ACT_DIEVIOLENT, "ACT_DIEVIOLENT"},
	{ACT_DIE_HEADSHOT, "ACT_DIE_HEADSHOT"},
	{ACT_DIE_CHESTSHOT, "ACT_DIE_CHESTSHOT"},
	{ACT_DIE_GUTSHOT, "ACT_DIE_GUTSHOT"},
	{ACT_DIE_BACKSHOT, "ACT_DIE_BACKSHOT"},
	{ACT_VM_DRAW, "ACT_VM_DRAW"},
	{ACT_VM_HOLSTER, "ACT_VM_HOLSTER"},
	{ACT_VM_IDLE, "ACT_VM_IDLE"},
	{ACT_VM_PRIMARYATTACK, "ACT_VM_PRIMARYATTACK"},
	{ACT_VM_SECONDARYATTACK, "ACT_VM_SECONDARYATTACK"},
	{ACT_VM_RELOAD, "ACT_VM_RELOAD"},
};
} // namespace

const char *ActivityName(int activity)
{
	for (const ActivityEntry &entry : ACTIVITY_NAMES)
	{
		if (entry.m_Activity == activity)
			return entry.m_pszName;
	}
	return "ACT_INVALID";
}
