// Case folding of ASCII letters, as the "C" locale folds them, for the names
// the game compares or keys without regard to case, byte by byte: entities,
// keys, pooled strings, captions, sounds, user messages and scenes.
#pragma once

inline int AsciiToLower(char c)
{
	unsigned char u = static_cast<unsigned char>(c);
	return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}
