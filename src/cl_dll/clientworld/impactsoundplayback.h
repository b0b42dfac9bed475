// The client's playing of the impact sounds one physics step queued.
#pragma once

#include "game_shared/physics/impactsoundentry.h"

#include <vector>

// Newest entry first: the surface's hard impact sound, or its soft one when it
// has one and the hit surface is softer than its hard threshold or the impact
// slower than its hard-velocity threshold; at the entry's place from the world
// on the entry's channel with the script's volume x the entry's (at most 1).
// A surface without a hard sound is skipped; a sound without a script entry
// ends the playing. The list is emptied.
void PlayQueuedImpactSounds(std::vector<impactsound_t> &list);
