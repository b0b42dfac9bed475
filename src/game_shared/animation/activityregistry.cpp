#include "game_shared/animation/activityregistry.h"

#include "game_shared/animation/activity.h"
#include "game_shared/animation/namednumberregistry.h"

namespace
{
struct SharedActivity_t
{
	const char *m_pszName;
	Activity m_nActivity;
};

#define SHARED_ACTIVITY(name) {#name, name}
constexpr SharedActivity_t SHARED_ACTIVITIES[] = {
	SHARED_ACTIVITY(ACT_RESET),
	SHARED_ACTIVITY(ACT_IDLE),
	SHARED_ACTIVITY(ACT_TRANSITION),
	SHARED_ACTIVITY(ACT_WALK),
	SHARED_ACTIVITY(ACT_RUN),
	SHARED_ACTIVITY(ACT_RUN_CROUCH),
	SHARED_ACTIVITY(ACT_DIESIMPLE),
	SHARED_ACTIVITY(ACT_DIEBACKWARD),
	SHARED_ACTIVITY(ACT_DIEFORWARD),
	SHARED_ACTIVITY(ACT_DIEVIOLENT),
	SHARED_ACTIVITY(ACT_DIERAGDOLL),
	SHARED_ACTIVITY(ACT_DIE_HEADSHOT),
	SHARED_ACTIVITY(ACT_DIE_CHESTSHOT),
	SHARED_ACTIVITY(ACT_DIE_GUTSHOT),
	SHARED_ACTIVITY(ACT_DIE_BACKSHOT),
	SHARED_ACTIVITY(ACT_HOP),
	SHARED_ACTIVITY(ACT_LAND),
	SHARED_ACTIVITY(ACT_CROUCHIDLE),
	SHARED_ACTIVITY(ACT_VM_DRAW),
	SHARED_ACTIVITY(ACT_VM_HOLSTER),
	SHARED_ACTIVITY(ACT_VM_IDLE),
	SHARED_ACTIVITY(ACT_VM_PRIMARYATTACK),
	SHARED_ACTIVITY(ACT_VM_SECONDARYATTACK),
	SHARED_ACTIVITY(ACT_VM_RELOAD),
	SHARED_ACTIVITY(ACT_DIE_FRONTSIDE),
	SHARED_ACTIVITY(ACT_DIE_RIGHTSIDE),
	SHARED_ACTIVITY(ACT_DIE_BACKSIDE),
	SHARED_ACTIVITY(ACT_DIE_LEFTSIDE),
	SHARED_ACTIVITY(ACT_OPEN_DOOR),
	SHARED_ACTIVITY(ACT_IDLETORUN),
	SHARED_ACTIVITY(ACT_RUNTOIDLE),
	SHARED_ACTIVITY(ACT_RUN_PROTECTED),
	SHARED_ACTIVITY(ACT_RANGE_ATTACK1),
	SHARED_ACTIVITY(ACT_TURN_LEFT),
	SHARED_ACTIVITY(ACT_TURN_RIGHT),
	SHARED_ACTIVITY(ACT_SMALL_FLINCH),
	SHARED_ACTIVITY(ACT_FLINCH_CHEST),
	SHARED_ACTIVITY(ACT_180_LEFT),
	SHARED_ACTIVITY(ACT_90_LEFT),
	SHARED_ACTIVITY(ACT_90_RIGHT),
	SHARED_ACTIVITY(ACT_GESTURE_SMALL_FLINCH),
	SHARED_ACTIVITY(ACT_DO_NOT_DISTURB),
};
#undef SHARED_ACTIVITY

bool RegisterSharedActivities(CNamedNumberRegistry &registry)
{
	for (const SharedActivity_t &activity : SHARED_ACTIVITIES)
		registry.RegisterShared(activity.m_pszName, activity.m_nActivity, 0);
	return true;
}

// The registry holds the shared activities from its first use, before any level.
CNamedNumberRegistry &Activities()
{
	static CNamedNumberRegistry s_Registry("Activity");
	static const bool s_bShared = RegisterSharedActivities(s_Registry);
	(void)s_bShared;
	return s_Registry;
}
} // namespace

void ActivityRegistry_Init()
{
	Activities().ResetHighest();
}

void ActivityRegistry_Clear()
{
	Activities().Free();
}

void ActivityRegistry_RegisterSharedActivities()
{
	RegisterSharedActivities(Activities());
}

bool ActivityRegistry_RegisterShared(const char *pszName, int nActivity)
{
	return Activities().RegisterShared(pszName, nActivity, 0);
}

int ActivityRegistry_RegisterPrivate(const char *pszName)
{
	return Activities().RegisterPrivate(pszName, 0);
}

int ActivityRegistry_IndexForName(const char *pszName)
{
	return Activities().NumberForName(pszName);
}

const char *ActivityRegistry_NameForIndex(int nActivity)
{
	return Activities().NameForNumber(nActivity);
}

int ActivityRegistry_Version()
{
	return Activities().Version();
}
