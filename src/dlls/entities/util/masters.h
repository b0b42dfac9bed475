// Masters: entities that decide whether others named after them may act.
#pragma once

#include "interfaces/string_t.h"

class CBaseEntity;

// True without a master name; the master's answer for the activator when the
// first entity of that name is a master; otherwise true, with a warning.
bool UTIL_IsMasterTriggered(string_t sMaster, CBaseEntity *pActivator);
