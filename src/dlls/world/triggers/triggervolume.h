// CTriggerVolume ("trigger_transition"): a brush volume, named like a landmark,
// that marks the part of the level that travels through that landmark. It never
// receives touches; it is only found by name.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CTriggerVolume : public CPointEntity
{
public:
	CLASS_ALIASES(CTriggerVolume, CPointEntity);

	void Spawn() override;
};
