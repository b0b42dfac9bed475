// CVehicleSoundsParser: the key handler that fills a vehiclesounds_t from the
// keys of a vehicle script's "vehicle_sounds" block, in the order written.
#pragma once

#include "interfaces/iqphysicskeys.h"

class CVehicleSoundsParser final : public IQPhysicsKeyHandler
{
public:
	// pData is a vehiclesounds_t.
	void ParseKeyValue(void *pData, const char *pKey, const char *pValue) override;
	void SetDefaults(void *pData) override;

private:
	// The records being filled, -1 for none.
	int gear = -1;
	int state = -1;
	int crashsound = -1;
};
