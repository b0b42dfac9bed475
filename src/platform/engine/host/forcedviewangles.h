// The engine's half of a turn the server forces on a player (a spawn, a
// teleport, a vehicle): once the tick's frame has run, each client hears of
// the forced view, the local client's view takes it, and the player's fix-up
// mode returns to none, so the client's commands steer the view again.
#pragma once

class IServerGameClients;

// Hands every connected client's pending forced view to its client and clears
// it; the local client's view angles take the forced angles.
void DeliverForcedViewAngles(IServerGameClients *pClients);
