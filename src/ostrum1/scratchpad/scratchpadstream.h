// The byte form of scratch-pad records: little-endian 32-bit fields, written to
// a growing buffer and read back from bytes with every length checked.
#pragma once

#include "ostrum1/scratchpad/iscratchpad3d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t SCRATCHPAD_VERTEX_BYTES = 28;
constexpr size_t SCRATCHPAD_TEXTPARAMS_BYTES = 56;

class CScratchPadWriter
{
public:
	void PutByte(uint8_t nValue) { m_Bytes.push_back(nValue); }
	void PutUInt32(uint32_t nValue);
	void PutFloat(float flValue);
	void PutVector(const Vector &vec);
	void PutBytes(const void *pData, size_t nBytes);
	void PutVertex(const ScratchPadVertex &vertex);
	// 56 bytes with the padding bytes zeroed.
	void PutTextParams(const ScratchPadTextParams &params);

	const std::vector<uint8_t> &Bytes() const { return m_Bytes; }
	void Reset() { m_Bytes.clear(); }

private:
	std::vector<uint8_t> m_Bytes;
};

// Every Get answers false, and leaves its output alone, when the bytes run out.
class CScratchPadReader
{
public:
	CScratchPadReader(const uint8_t *pData, size_t nBytes) : m_pData(pData), m_nRemaining(nBytes) {}

	size_t Remaining() const { return m_nRemaining; }
	bool GetByte(uint8_t &nValue);
	bool GetUInt32(uint32_t &nValue);
	bool GetFloat(float &flValue);
	bool GetVector(Vector &vec);
	bool GetBytes(void *pOut, size_t nBytes);
	bool GetVertex(ScratchPadVertex &vertex);
	bool GetTextParams(ScratchPadTextParams &params);

private:
	const uint8_t *m_pData;
	size_t m_nRemaining;
};
