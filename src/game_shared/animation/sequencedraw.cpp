/*
 * Picks a random integer for sequence choices, either from the running generator or from one
 * seeded by a checksum of the command seed, a salt, the key text and a draw number. The order and
 * the bytes of these inputs decide the result, so both libraries must feed them alike.
 */
#include "game_shared/animation/sequencedraw.h"

#include "game_shared/predictioncontext.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "qstdlib/random.h"

#include <cstdint>
#include <cstring>

namespace
{
// The draw's salt after the command seed and its number after the key text.
constexpr int SEQUENCE_DRAW_SALT = 0;
constexpr int SEQUENCE_DRAW_NUMBER = 251;

void AddDrawInput(CRC32_t &crc, int nValue)
{
	// Bytes go in lowest first whatever the machine's byte order: 251 is fed as 251, 0, 0, 0.
	const auto bits = static_cast<std::uint32_t>(nValue);
	const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
									static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
	Crc32Update(&crc, bytes, sizeof(bytes));
}
} // namespace

int SequenceDrawForCommandSeed(int nCommandSeed, int nTotal)
{
	CRC32_t crc;
	Crc32Begin(&crc);
	AddDrawInput(crc, nCommandSeed);
	AddDrawInput(crc, SEQUENCE_DRAW_SALT);
	Crc32Update(&crc, SEQUENCE_DRAW_KEY, static_cast<int>(std::strlen(SEQUENCE_DRAW_KEY)));
	AddDrawInput(crc, SEQUENCE_DRAW_NUMBER);
	Crc32End(&crc);
	RandomSeed(static_cast<int>(crc));
	return RandomInt(0, nTotal - 1);
}

int SequenceDraw(int nTotal)
{
	if (GetPredictingPlayer())
		return SequenceDrawForCommandSeed(GetPredictionSeed(), nTotal);
	return RandomInt(0, nTotal - 1);
}
