// CFuncTrainControls ("func_traincontrols"): an invisible brush that tells the
// track train its "target" names where a player must stand to drive it.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CFuncTrainControls : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncTrainControls, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	// Think: hands the control area to the first func_tracktrain of the target's name.
	void Find();
};
