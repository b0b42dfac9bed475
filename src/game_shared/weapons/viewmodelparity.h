// The animation parity of a view model: the server steps it with every
// sequence it starts, so that the client restarts a sequence even when it is
// the same one. It is sent in three bits and counts round.
#pragma once

inline int NextAnimationParity(int parity)
{
	return (parity + 1) & 7;
}
