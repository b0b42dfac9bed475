// Reading a model's break pieces from the "break" blocks of its collision text.
#pragma once

#include "game_shared/physics/propdata/breakparser.h"

#include <vector>

// Appends one description per readable "break" block of the model's collision
// text, in the order written; nothing without collision text. A broken block
// is reported by the physics library and left out.
void ReadBreakBlocks(std::vector<BreakModelDesc_t> &list, int modelIndex, float flDefaultBurstScale,
					 int nDefaultCollisionGroup);
// The same from a collision text directly, named for the library's reports.
void ReadBreakBlocksFromText(std::vector<BreakModelDesc_t> &list, const char *pszText, const char *pszName,
							 float flDefaultBurstScale, int nDefaultCollisionGroup);
