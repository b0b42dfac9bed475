// CEdictBitVec: one bit per edict slot (0 .. MAX_EDICTS-1), the engine's set of
// entities sent to a client.
#pragma once

#include "interfaces/edict.h"
#include "interfaces/fixedbitvec.h"

using CEdictBitVec = CFixedBitVec<MAX_EDICTS>;
