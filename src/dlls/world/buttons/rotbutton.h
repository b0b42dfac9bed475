// CRotButton ("func_rot_button"): a button that turns about one axis between
// its placed angles and those angles plus "distance" degrees, instead of sliding.
#pragma once

#include "dlls/world/buttons/basebutton.h"

class CRotButton : public CBaseButton
{
public:
	CLASS_ALIASES(CRotButton, CBaseButton);
	DATADESC_DECLARE();

	void Spawn() override;
};

// Spawn flags of the rotating buttons.
constexpr int SF_ROTBUTTON_NOT_SOLID = 0x1;
constexpr int SF_ROTBUTTON_REVERSE = 0x2;
