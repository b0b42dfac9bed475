// The activity registry, one per library: activity names to numbers. The
// shared activities of activity.h keep their numbers; names a model brings
// that the code does not know get private numbers after the highest. It holds
// the shared activities from its first use; the world rebuilds it at every
// level start.
#pragma once

// Forgets the highest activity number (the world's construction).
void ActivityRegistry_Init();
// Empties the registry and bumps its version.
void ActivityRegistry_Clear();
// Registers the shared activities of activity.h with their numbers.
void ActivityRegistry_RegisterSharedActivities();
// False when the name or the number is already registered.
bool ActivityRegistry_RegisterShared(const char *pszName, int nActivity);
// The number of a model-private activity (new or known); -1 with a warning for
// a shared name or a full registry.
int ActivityRegistry_RegisterPrivate(const char *pszName);
// The number of a registered name; -1 when unknown.
int ActivityRegistry_IndexForName(const char *pszName);
// The name of the first entry with the number; null when none.
const char *ActivityRegistry_NameForIndex(int nActivity);
// Bumped by every clear.
int ActivityRegistry_Version();
