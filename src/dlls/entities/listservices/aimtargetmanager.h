// The aim-target list: the entities whose state flags hold FL_AUTOAIM_TARGET, kept
// up to date from every change of the flags.
#pragma once

#include "dlls/entities/list/entitylist.h"

#include <vector>

class CAimTargetManager final : public IEntityListener
{
public:
	void ReportChangedFlags(CBaseEntity *pEntity, int oldFlags, int newFlags);
	void OnEntityDeleted(CBaseEntity *pEntity) override;
	// Lists again every entity of the entity list that has the flag.
	void ForceRepopulate();
	int ListCount() const { return static_cast<int>(m_Targets.size()); }
	int ListCopy(CBaseEntity **ppList, int maximum) const;
	void Clear() { m_Targets.clear(); }

private:
	void Remove(CBaseEntity *pEntity);

	std::vector<CBaseEntity *> m_Targets;
};

CAimTargetManager &AimTargetManager();
void AimTarget_ReportChangedFlags(CBaseEntity *pEntity, int oldFlags, int newFlags);
void AimTarget_ForceRepopulateList();
int AimTarget_ListCount();
int AimTarget_ListCopy(CBaseEntity **ppList, int maximum);
