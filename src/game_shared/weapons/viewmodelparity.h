// The animation parity of a view model: the server steps it with every
// sequence it starts, so that the client restarts a sequence even when it is
// the same one. It is sent in three bits and counts round; a restored one may
// be any int, so only its three bits are stepped.
#pragma once

inline int NextAnimationParity(int parity)
{
	return ((parity & 7) + 1) & 7;
}
