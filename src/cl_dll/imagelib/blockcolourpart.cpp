/*
 * Packs fitted endpoints and per-pixel indices into 8 bytes. The order of the two endpoint words
 * tells a decoder whether the block has four colours or three, so exchanging them to suit the form
 * also means renumbering the indices.
 */
#include "cl_dll/imagelib/blockcolourpart.h"

#include <utility>

namespace ImageLib
{
namespace
{
unsigned PackEndpoint(const int nChannels[3])
{
	// Channels must already fit 5, 6 and 5 bits, or they would run into each other.
	return static_cast<unsigned>((nChannels[0] << 11) | (nChannels[1] << 5) | nChannels[2]);
}

uint8_t RemapExchanged(uint8_t nIndex, bool bFourColours)
{
	// Entries 2 and 3 are mirrored thirds and swap like 0 and 1. With three colours 2 is the
	// midpoint, so it stays.
	if (bFourColours)
		return static_cast<uint8_t>(nIndex ^ 1);
	return nIndex < 2 ? static_cast<uint8_t>(1 - nIndex) : nIndex;
}
} // namespace

void WriteColourPart(const ColourFitResult &fit, const int nSlots[BLOCK_PIXELS], uint8_t *pOut)
{
	uint16_t nWord0 = static_cast<uint16_t>(PackEndpoint(fit.m_Endpoint0));
	uint16_t nWord1 = static_cast<uint16_t>(PackEndpoint(fit.m_Endpoint1));
	uint8_t nIndices[BLOCK_PIXELS];
	for (int p = 0; p < BLOCK_PIXELS; ++p)
		nIndices[p] = nSlots[p] >= 0 ? fit.m_Indices[nSlots[p]] : 0;
	bool bFourColours = fit.m_bFourColours;
	if (nWord0 == nWord1)
	{
		// A 16-bit step: the white pair wraps, and the order rule below turns it back.
		nWord1 = static_cast<uint16_t>(nWord1 + 1);
		for (uint8_t &nIndex : nIndices)
			nIndex = 0;
		bFourColours = false;
	}
	const bool bOrdered = bFourColours ? nWord0 > nWord1 : nWord0 <= nWord1;
	if (!bOrdered)
	{
		std::swap(nWord0, nWord1);
		for (uint8_t &nIndex : nIndices)
			nIndex = RemapExchanged(nIndex, bFourColours);
	}
	uint32_t nBits = 0;
	// Index 3 means transparent only in the three-colour form; with four colours it is an ordinary
	// palette entry.
	for (int p = 0; p < BLOCK_PIXELS; ++p)
		nBits |= static_cast<uint32_t>(nSlots[p] >= 0 ? nIndices[p] : 3) << (2 * p);
	pOut[0] = static_cast<uint8_t>(nWord0);
	pOut[1] = static_cast<uint8_t>(nWord0 >> 8);
	pOut[2] = static_cast<uint8_t>(nWord1);
	pOut[3] = static_cast<uint8_t>(nWord1 >> 8);
	for (int i = 0; i < 4; ++i)
		pOut[4 + i] = static_cast<uint8_t>(nBits >> (8 * i));
}
} // namespace ImageLib
