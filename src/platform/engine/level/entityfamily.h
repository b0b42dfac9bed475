// The families the class reference groups the entity classes in, told by the
// class's name: triggers, logic, doors and movers, trains and tracks, physics,
// effects, sound, makers, and other for the rest.
#pragma once

#include <span>

// The families' titles in the order the reference gives them; the last is "Other".
std::span<const char *const> EntityFamilies();

// The index in EntityFamilies() of the class's family.
int EntityFamilyOf(const char *pszClassName);
