// "ai_sequence_debug": while on, entities whose debug-overlay bit 0x1000 is
// set print their sequence changes, frame advances and layer changes.
#pragma once

#include "ostrum1/convar/convar.h"

extern ConVar ai_sequence_debug;
