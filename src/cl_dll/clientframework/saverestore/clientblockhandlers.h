// The client's save blocks: the block set "Game" takes, in this order, the
// "Entities" block, the client physics block "Physics" and the view-effects
// block "ViewEffects".
#pragma once

class ISaveRestoreBlockHandler;

// The client physics block. A first form: its block is written and read
// empty until client physics keeps state of its own.
ISaveRestoreBlockHandler *GetPhysSaveRestoreBlockHandler();
// The view-effects block. A first form: its block is written and read empty
// until the view effects keep state of their own.
ISaveRestoreBlockHandler *GetViewEffectsRestoreBlockHandler();

// Adds the three block handlers to the block set, entities first; run by the
// client's start-up.
void AddClientSaveBlockHandlers();
// Removes them in the reverse order; run by the client's shutdown.
void RemoveClientSaveBlockHandlers();
