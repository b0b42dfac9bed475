// Where the client's view looks from: the local player's eyes along the
// engine's view angles (the client has no view renderer of its own yet).
#pragma once

class Vector;

// False, with nothing written, while there is no local player.
bool GetClientViewOrigin(Vector &origin);
bool GetClientViewForward(Vector &forward);
