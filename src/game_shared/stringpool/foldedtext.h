// Hashing and comparing texts without regard to ASCII case, for hash indexes
// that must agree with Q_stricmp: two texts are equal here exactly when
// Q_stricmp finds them equal (it folds A-Z only, as tolower does in the C
// locale the game runs in). Both work on eight bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The eight bytes of the word with A-Z turned to a-z, every other byte kept.
inline uint64_t FoldWordCase(uint64_t word)
{
	constexpr uint64_t ONES = 0x0101010101010101ull;
	constexpr uint64_t HIGH_BITS = ONES * 0x80;
	// Per byte, without carries between bytes: the low seven bits reach 'A',
	// they pass 'Z', and the byte itself is below 0x80.
	const uint64_t low7 = word & ~HIGH_BITS;
	const uint64_t fromA = low7 + ONES * (0x80 - 'A');
	const uint64_t pastZ = low7 + ONES * (0x80 - 'Z' - 1);
	const uint64_t upper = fromA & ~pastZ & ~word & HIGH_BITS;
	return word | (upper >> 2);
}

// Word i of the text, case-folded; zero-filled past the text's end, and zero
// for a word wholly past it.
inline uint64_t FoldedTextWord(std::string_view text, size_t i)
{
	uint64_t word = 0;
	const size_t offset = i * sizeof(word);
	if (offset >= text.size())
		return 0;
	const size_t rest = text.size() - offset;
	if (rest >= sizeof(word))
		memcpy(&word, text.data() + offset, sizeof(word));
	else
		memcpy(&word, text.data() + offset, rest);
	return FoldWordCase(word);
}

inline size_t FoldedTextWords(std::string_view text)
{
	return (text.size() + sizeof(uint64_t) - 1) / sizeof(uint64_t);
}

struct FoldedTextHash
{
	using is_transparent = void;
	size_t operator()(std::string_view text) const
	{
		uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
		const size_t words = FoldedTextWords(text);
		for (size_t i = 0; i < words; ++i)
			hash = std::rotl(hash ^ (FoldedTextWord(text, i) * 0xBF58476D1CE4E5B9ull), 29) * 0x94D049BB133111EBull;
		hash ^= hash >> 32;
		hash *= 0xD6E8FEB86659FD93ull;
		hash ^= hash >> 29;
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
		const size_t words = FoldedTextWords(a);
		for (size_t i = 0; i < words; ++i)
		{
			if (FoldedTextWord(a, i) != FoldedTextWord(b, i))
				return false;
		}
		return true;
	}
};
