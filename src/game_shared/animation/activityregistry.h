// The activity registry, one per library: activity names to numbers. The
// shared activities of activity.h keep their numbers; names a model brings
// that the code does not know get private numbers after the highest. It holds
// the shared activities from its first use; the world rebuilds it at every
// level start.
#pragma once

#include "game_shared/animation/namednumberregistry.h"

// One registered name: its id, the key of its name and whether it is private.
using ActivityListEntry = CNamedNumberRegistry::Entry_t;

// Forgets the highest activity number (the world's construction).
void ActivityRegistry_Init();
// Empties the registry and bumps its version.
void ActivityRegistry_Clear();
// Registers the shared activities of activity.h with their numbers, in id order.
void ActivityRegistry_RegisterSharedActivities();
// False, after the collision warning, when the name or the number is already registered.
bool ActivityRegistry_RegisterShared(const char *pszName, int nActivity);
// The number of a model-private activity (new or known); -1 with a warning for
// a shared name or a full registry.
int ActivityRegistry_RegisterPrivate(const char *pszName);
// Appends an entry (the two register operations use it); null when it cannot be added.
const ActivityListEntry *ActivityRegistry_AddEntry(const char *pszName, int nActivity, bool bPrivate);
// The number of a registered name; -1 when unknown.
int ActivityRegistry_IndexForName(const char *pszName);
// The name of the first entry with the number; null when none.
const char *ActivityRegistry_NameForIndex(int nActivity);
// The entry of a name or of a number (the first with it); null when none.
const ActivityListEntry *ActivityRegistry_EntryForName(const char *pszName);
const ActivityListEntry *ActivityRegistry_EntryForIndex(int nActivity);
// Bumped by every clear.
int ActivityRegistry_Version();
