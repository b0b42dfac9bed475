// The bound on entity creation by a chain of inputs without delay: inputs that
// make entities and fire each other again at once (a maker spawning on its own
// "spawned" output) would otherwise fill the whole entity list in one frame.
#pragma once

class CBaseEntity;

// Entity slots a chain of inputs leaves free, of the networked ones and of the others.
constexpr int CHAIN_RESERVE_SLOTS = 128;

// Whether the creator may make copies of the named template now: false while
// the event queue delivers a link of a chain of inputs without delay and no
// more than CHAIN_RESERVE_SLOTS slots of either kind are free. The first
// refusal of a pass of the queue warns, naming the creator and the template.
bool ChainMayCreateEntities(const CBaseEntity *pCreator, const char *pszTemplate);
