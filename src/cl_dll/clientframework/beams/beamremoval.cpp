/*
 * Does nothing and never reads its argument, so null is accepted.
 */
#include "cl_dll/clientframework/beams/beamremoval.h"

void RemoveBeamsAttachedTo(C_BaseEntity *) {}
