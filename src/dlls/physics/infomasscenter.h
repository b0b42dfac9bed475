// CInfoMassCenter ("info_mass_center"): a marker that moves the centre of mass
// of the body the entity it names will build to the marker's own place. It
// hands the place on at spawn and goes; without a target it stays and does
// nothing. It must spawn before its target makes its body.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CInfoMassCenter : public CPointEntity
{
public:
	CLASS_ALIASES(CInfoMassCenter, CPointEntity);

	void Spawn() override;
};
