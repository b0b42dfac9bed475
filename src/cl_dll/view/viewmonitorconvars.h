// The switches of the monitors: whether in-world screens show their cameras,
// and whether they do so through the camera texture whatever the hardware.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar cl_drawmonitors;
extern ConVar cl_forcehighendmonitors;
