// CPlayerBitVec: one bit per player slot as the engine exchanges player sets
// with the game: 8 words of 32 bits; bit n stands for the player of entity
// index n + 1.
#pragma once

#include "interfaces/fixedbitvec.h"

using CPlayerBitVec = CFixedBitVec<256>;
