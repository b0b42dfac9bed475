// The client's save blocks: the block set "Game" takes, in this order, the
// "Entities" block, the client physics block "Physics" (its handler:
// game_shared/physics/save/physsaverestoremanager.h) and the view-effects
// block "ViewEffects".
#pragma once

class ISaveRestoreBlockHandler;

// The view-effects block. A first form: its block is written and read empty
// until the view effects keep state of their own.
ISaveRestoreBlockHandler *GetViewEffectsRestoreBlockHandler();

// Adds the three block handlers to the block set, entities first; run by the
// client's start-up.
void AddClientSaveBlockHandlers();
// Removes them in the reverse order; run by the client's shutdown.
void RemoveClientSaveBlockHandlers();
