// The entity report of the "report_" commands: one line per class, in class-name
// order ignoring case, with the number of its entities, then the totals.
#pragma once

#include <vector>

class CBaseEntity;

// Null entries count as empty.
void ReportEntities(const std::vector<CBaseEntity *> &entities);
