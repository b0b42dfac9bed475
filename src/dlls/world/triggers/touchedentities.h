// The entities the framework's touch links say are touching an entity now, in
// the order of its touch list; links whose entity is gone are left out.
#pragma once

#include <vector>

class CBaseEntity;

std::vector<CBaseEntity *> EntitiesTouching(const CBaseEntity *pEntity);
