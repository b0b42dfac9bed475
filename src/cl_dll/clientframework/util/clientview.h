// Where the client's view looks from: the view the view renderer took this
// level, and before its first frame the local player's eyes along the
// engine's view angles.
#pragma once

class Vector;

// False, with nothing written, before the first view while there is no local player.
bool GetClientViewOrigin(Vector &origin);
bool GetClientViewForward(Vector &forward);
