// Hashing and comparing texts without regard to ASCII case, for hash indexes
// that must agree with Q_stricmp: two texts are equal here exactly when
// Q_stricmp finds them equal (it folds A-Z only, as tolower does in the C
// locale the game runs in).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline unsigned char FoldTextCase(unsigned char c)
{
	return static_cast<unsigned char>(c - 'A') < 26u ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// FNV-1a over the case-folded bytes.
struct FoldedTextHash
{
	using is_transparent = void;
	size_t operator()(std::string_view text) const
	{
		uint64_t hash = 14695981039346656037ull;
		for (const char c : text)
		{
			hash ^= FoldTextCase(static_cast<unsigned char>(c));
			hash *= 1099511628211ull;
		}
		return static_cast<size_t>(hash);
	}
};

struct FoldedTextEqual
{
	using is_transparent = void;
	bool operator()(std::string_view a, std::string_view b) const
	{
		if (a.size() != b.size())
			return false;
		for (size_t i = 0; i < a.size(); ++i)
		{
			if (FoldTextCase(static_cast<unsigned char>(a[i])) != FoldTextCase(static_cast<unsigned char>(b[i])))
				return false;
		}
		return true;
	}
};
