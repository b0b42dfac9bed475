/*
 * Maps activity names to numbers through one registry that lives inside Activities(), which the
 * functions here share. Its first use loads g_SharedActivities, but that load never repeats: after
 * ActivityRegistry_Clear, a rebuild has to call ActivityRegistry_RegisterSharedActivities itself,
 * before models add their private names.
 */
#include "game_shared/animation/activityregistry.h"

#include "game_shared/animation/sharedactivities.h"
#include "ostrum0/dbg.h"

namespace
{
void RegisterSharedActivities(CNamedNumberRegistry &registry)
{
	for (const SharedActivity_t &activity : g_SharedActivities)
		registry.RegisterShared(activity.m_pszName, activity.m_nActivity, 0);
}

// The registry holds the shared activities from its first use, before any level.
CNamedNumberRegistry &Activities()
{
	static CNamedNumberRegistry s_Registry("Activity");
	// The static's initializer runs once. It passes s_Registry directly because calling
	// Activities() from inside it would re-enter an initialization still in progress.
	static const bool s_bShared = [] {
		RegisterSharedActivities(s_Registry);
		return true;
	}();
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
	// Takes the checked path, so on a registry that still holds these names each one warns and is
	// skipped; clear first.
	for (const SharedActivity_t &activity : g_SharedActivities)
		ActivityRegistry_RegisterShared(activity.m_pszName, activity.m_nActivity);
}

bool ActivityRegistry_RegisterShared(const char *pszName, int nActivity)
{
	CNamedNumberRegistry &registry = Activities();
	const ActivityListEntry *pFound = registry.FindByName(pszName);
	// The number is tested only when the name is free: a new name asking for a number already
	// taken is refused too, and the warning names the holder.
	if (!pFound)
		pFound = registry.FindByNumber(nActivity);
	if (pFound)
	{
		Warning("***\nShared activity collision! %s<->%s\n***\n", pszName ? pszName : "",
				registry.NameForNumber(pFound->m_nNumber));
		return false;
	}
	return ActivityRegistry_AddEntry(pszName, nActivity, false) != nullptr;
}

int ActivityRegistry_RegisterPrivate(const char *pszName)
{
	return Activities().RegisterPrivate(pszName, 0);
}

const ActivityListEntry *ActivityRegistry_AddEntry(const char *pszName, int nActivity, bool bPrivate)
{
	return Activities().AddEntry(pszName, nActivity, bPrivate, 0);
}

int ActivityRegistry_IndexForName(const char *pszName)
{
	return Activities().NumberForName(pszName);
}

const char *ActivityRegistry_NameForIndex(int nActivity)
{
	return Activities().NameForNumber(nActivity);
}

const ActivityListEntry *ActivityRegistry_EntryForName(const char *pszName)
{
	return Activities().FindByName(pszName);
}

const ActivityListEntry *ActivityRegistry_EntryForIndex(int nActivity)
{
	return Activities().FindByNumber(nActivity);
}

int ActivityRegistry_Version()
{
	return Activities().Version();
}
