/*
 * Holds the cheat-flagged switch DrawBeamStrip reads first; 0 stops its strips.
 */
#include "cl_dll/view/beams/beamdraw.h"

ConVar r_DrawBeams("r_DrawBeams", "1", FCVAR_CHEAT);
