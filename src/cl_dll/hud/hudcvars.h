// Console variables of the HUD the client interface and the client mode read.
#pragma once

#include "ostrum1/convar/convar.h"

// "closecaption": close captions are shown when nonzero.
extern ConVar closecaption;
