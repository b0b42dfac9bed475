// Case folding of ASCII letters for the name comparisons of entities, keys and
// pooled strings (names compare without regard to case, byte by byte).
#pragma once

inline int AsciiToLower(char c)
{
	unsigned char u = static_cast<unsigned char>(c);
	return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}
