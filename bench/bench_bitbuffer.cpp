// Throughput of the bit buffers on a mix of fields such as a user message holds,
// each beside a plain accumulator bit packer doing the same work in the same run:
// a writer that keeps a 64-bit accumulator seeded from the buffer (so a write
// changes only its own bits, as ours must) and stores each 32-bit word once, and
// a reader that refills a 64-bit accumulator 32 bits at a time. Both references
// check the buffer's bounds as ours do. Before measuring, the references must
// produce the same bytes and values as ours; otherwise nothing is measured.
#include "ostrum1/network/bitbuf.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int BUFFER_BYTES = 64 * 1024;
// One record: 1 + 3 + 8 + 11 + 16 + 32 + 32 + 5 = 108 bits.
constexpr int RECORD_BITS = 108;
constexpr int RECORDS = BUFFER_BYTES * 8 / RECORD_BITS;
constexpr int PAYLOAD_BYTES = (RECORDS * RECORD_BITS + 7) / 8;
// What the buffers hold before writing: the writers must keep the bits past
// the last field.
constexpr uint8_t FILL_BYTE = 0xA5;

struct CRecord
{
	int m_bFlag;
	unsigned int m_nKind;
	unsigned int m_nByte;
	int m_nDelta;
	unsigned int m_nWord;
	unsigned int m_nId;
	float m_flValue;
	unsigned int m_nTail;
};

const std::vector<CRecord> &Records()
{
	static std::vector<CRecord> s_Records = [] {
		std::vector<CRecord> records(RECORDS);
		uint32_t seed = 12345;
		auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
		for (CRecord &record : records)
		{
			record = CRecord{static_cast<int>(next() & 1), next() & 7, next() & 0xFF, static_cast<int>(next() % 2000) - 1000,
							 next() & 0xFFFF, next(), static_cast<float>(next() % 10000) * 0.25f, next() & 31};
		}
		return records;
	}();
	return s_Records;
}

uint32_t LoadWord32(const uint8_t *pBytes)
{
	uint32_t word;
	memcpy(&word, pBytes, 4);
	return word;
}

void StoreWord32(uint8_t *pBytes, uint32_t word)
{
	memcpy(pBytes, &word, 4);
}

// The reference writer: the 32-bit word holding the next bit lives in the low
// half of a 64-bit accumulator, seeded from the buffer, and is stored once full.
// Flush stores the last, partial word with the buffer's bits past the end kept.
class CReferenceBitWriter
{
public:
	CReferenceBitWriter(uint8_t *pData, int nBytes)
		: m_pData(pData), m_nWords(nBytes / 4), m_nBitsLeft(m_nWords * 32), m_accumulator(m_nWords ? LoadWord32(pData) : 0)
	{
	}

	void WriteUnsignedBits(uint32_t value, int nBits)
	{
		if (nBits > m_nBitsLeft) [[unlikely]]
		{
			m_bOverflow = true;
			return;
		}
		m_nBitsLeft -= nBits;
		uint64_t mask = bitbuf::LowMask(nBits);
		m_accumulator = (m_accumulator & ~(mask << m_iOffset)) | ((value & mask) << m_iOffset);
		m_iOffset += nBits;
		if (m_iOffset >= 32)
		{
			StoreWord32(m_pData + m_iWord * 4, static_cast<uint32_t>(m_accumulator));
			m_accumulator >>= 32;
			m_iOffset -= 32;
			if (++m_iWord < m_nWords)
				m_accumulator |= LoadWord32(m_pData + m_iWord * 4) & ~bitbuf::LowMask(m_iOffset);
		}
	}

	void WriteSignedBits(int value, int nBits)
	{
		uint32_t field = static_cast<uint32_t>(value) & static_cast<uint32_t>(bitbuf::LowMask(nBits - 1));
		if (value < 0)
			field |= 1u << (nBits - 1);
		WriteUnsignedBits(field, nBits);
	}

	void Flush()
	{
		if (m_iWord < m_nWords)
			StoreWord32(m_pData + m_iWord * 4, static_cast<uint32_t>(m_accumulator));
	}

	bool IsOverflowed() const { return m_bOverflow; }

private:
	uint8_t *m_pData;
	int m_nWords;
	int m_nBitsLeft;
	uint64_t m_accumulator;
	int m_iWord = 0;
	int m_iOffset = 0;
	bool m_bOverflow = false;
};

// The reference reader: a 64-bit accumulator of the bits not yet read, refilled
// with the next 32-bit word when it holds fewer than a field needs.
class CReferenceBitReader
{
public:
	CReferenceBitReader(const uint8_t *pData, int nBytes) : m_pData(pData), m_nBitsLeft(nBytes / 4 * 32) {}

	uint32_t ReadUnsignedBits(int nBits)
	{
		if (nBits > m_nBitsLeft) [[unlikely]]
		{
			m_bOverflow = true;
			return 0;
		}
		m_nBitsLeft -= nBits;
		if (m_nHeld < nBits)
		{
			m_accumulator |= uint64_t{LoadWord32(m_pData)} << m_nHeld;
			m_pData += 4;
			m_nHeld += 32;
		}
		uint32_t value = static_cast<uint32_t>(m_accumulator & bitbuf::LowMask(nBits));
		m_accumulator >>= nBits;
		m_nHeld -= nBits;
		return value;
	}

	int ReadSignedBits(int nBits)
	{
		int nShift = 32 - nBits;
		return static_cast<int32_t>(ReadUnsignedBits(nBits) << nShift) >> nShift;
	}

	bool IsOverflowed() const { return m_bOverflow; }

private:
	const uint8_t *m_pData;
	int m_nBitsLeft;
	uint64_t m_accumulator = 0;
	int m_nHeld = 0;
	bool m_bOverflow = false;
};

// The field mix, written and read the same way through either implementation.
template <typename Writer> [[gnu::always_inline]] inline void WriteRecord(Writer &writer, const CRecord &record)
{
	writer.WriteUnsignedBits(record.m_bFlag ? 1u : 0u, 1);
	writer.WriteUnsignedBits(record.m_nKind, 3);
	writer.WriteUnsignedBits(record.m_nByte, 8);
	writer.WriteSignedBits(record.m_nDelta, 11);
	writer.WriteUnsignedBits(record.m_nWord, 16);
	writer.WriteUnsignedBits(record.m_nId, 32);
	writer.WriteUnsignedBits(std::bit_cast<uint32_t>(record.m_flValue), 32);
	writer.WriteUnsignedBits(record.m_nTail, 5);
}

// Our writer goes through its named operations, as game code calls them.
[[gnu::always_inline]] inline void WriteRecord(CBitWriter &writer, const CRecord &record)
{
	writer.WriteBit(record.m_bFlag);
	writer.WriteUnsignedBits(record.m_nKind, 3);
	writer.WriteUInt8(record.m_nByte);
	writer.WriteSignedBits(record.m_nDelta, 11);
	writer.WriteUInt16(record.m_nWord);
	writer.WriteUInt32(record.m_nId);
	writer.WriteFloat(record.m_flValue);
	writer.WriteUnsignedBits(record.m_nTail, 5);
}

template <typename Reader> [[gnu::always_inline]] inline uint32_t ReadRecord(Reader &reader)
{
	uint32_t sum = reader.ReadUnsignedBits(1);
	sum += reader.ReadUnsignedBits(3);
	sum += reader.ReadUnsignedBits(8);
	sum += static_cast<uint32_t>(reader.ReadSignedBits(11));
	sum += reader.ReadUnsignedBits(16);
	sum += reader.ReadUnsignedBits(32);
	sum += static_cast<uint32_t>(std::bit_cast<float>(reader.ReadUnsignedBits(32)));
	sum += reader.ReadUnsignedBits(5);
	return sum;
}

[[gnu::always_inline]] inline uint32_t ReadRecord(CBitReader &reader)
{
	uint32_t sum = static_cast<uint32_t>(reader.ReadBit());
	sum += reader.ReadUnsignedBits(3);
	sum += reader.ReadUInt8();
	sum += static_cast<uint32_t>(reader.ReadSignedBits(11));
	sum += reader.ReadUInt16();
	sum += reader.ReadUInt32();
	sum += static_cast<uint32_t>(reader.ReadFloat());
	sum += reader.ReadUnsignedBits(5);
	return sum;
}

// Inlined into each benchmark loop, so either writer may keep its state in
// registers across the fields.
[[gnu::always_inline]] inline void WriteAll(CBitWriter &writer, const std::vector<CRecord> &records)
{
	for (const CRecord &record : records)
		WriteRecord(writer, record);
}

[[gnu::always_inline]] inline void WriteAll(CReferenceBitWriter &writer, const std::vector<CRecord> &records)
{
	for (const CRecord &record : records)
		WriteRecord(writer, record);
	writer.Flush();
}

template <typename Reader> [[gnu::always_inline]] inline uint32_t ReadAll(Reader &reader)
{
	uint32_t sum = 0;
	for (int i = 0; i < RECORDS; ++i)
		sum += ReadRecord(reader);
	return sum;
}

// The buffer our writer fills with the field mix, over FILL_BYTE.
const std::vector<uint8_t> &WrittenBuffer()
{
	static std::vector<uint8_t> s_Buffer = [] {
		std::vector<uint8_t> buffer(BUFFER_BYTES, FILL_BYTE);
		CBitWriter writer(buffer.data(), BUFFER_BYTES);
		WriteAll(writer, Records());
		return buffer;
	}();
	return s_Buffer;
}

// Empty when the references agree with ours, else what differs.
const char *ReferenceMismatch()
{
	static const char *s_pszMismatch = [] () -> const char * {
		const std::vector<uint8_t> &ours = WrittenBuffer();
		std::vector<uint8_t> reference(BUFFER_BYTES, FILL_BYTE);
		CReferenceBitWriter referenceWriter(reference.data(), BUFFER_BYTES);
		WriteAll(referenceWriter, Records());
		if (referenceWriter.IsOverflowed() || reference != ours)
			return "the reference writer's bytes differ from ours";

		CBitReader reader(ours.data(), BUFFER_BYTES);
		CReferenceBitReader referenceReader(ours.data(), BUFFER_BYTES);
		for (const CRecord &record : Records())
		{
			uint32_t expected = static_cast<uint32_t>(record.m_bFlag) + record.m_nKind + record.m_nByte +
								static_cast<uint32_t>(record.m_nDelta) + record.m_nWord + record.m_nId +
								static_cast<uint32_t>(record.m_flValue) + record.m_nTail;
			if (ReadRecord(reader) != expected || ReadRecord(referenceReader) != expected)
				return "a reader's values differ from the records written";
		}
		if (reader.IsOverflowed() || referenceReader.IsOverflowed())
			return "a reader overflowed";
		return "";
	}();
	return s_pszMismatch;
}

bool ReferencesAgree(benchmark::State &state)
{
	if (*ReferenceMismatch() == 0)
		return true;
	state.SkipWithError(ReferenceMismatch());
	return false;
}

template <typename Writer> void BM_WriterFieldMix(benchmark::State &state)
{
	if (!ReferencesAgree(state))
		return;
	std::vector<uint8_t> buffer(BUFFER_BYTES);
	const std::vector<CRecord> &records = Records();
	for (auto _ : state)
	{
		Writer writer(buffer.data(), BUFFER_BYTES);
		WriteAll(writer, records);
		benchmark::DoNotOptimize(writer.IsOverflowed());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
// The fastest of the repetitions is the one least disturbed by other work on the
// machine: run with --benchmark_repetitions and random interleaving to compare.
double Fastest(const std::vector<double> &times)
{
	return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_WriterFieldMix<CBitWriter>)->Name("BM_BitWriterFieldMix")->ComputeStatistics("min", Fastest);
BENCHMARK(BM_WriterFieldMix<CReferenceBitWriter>)->Name("BM_ReferenceWriterFieldMix")->ComputeStatistics("min", Fastest);

template <typename Reader> void BM_ReaderFieldMix(benchmark::State &state)
{
	if (!ReferencesAgree(state))
		return;
	const std::vector<uint8_t> &buffer = WrittenBuffer();
	for (auto _ : state)
	{
		Reader reader(buffer.data(), BUFFER_BYTES);
		benchmark::DoNotOptimize(ReadAll(reader));
	}
	state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(BM_ReaderFieldMix<CBitReader>)->Name("BM_BitReaderFieldMix")->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ReaderFieldMix<CReferenceBitReader>)->Name("BM_ReferenceReaderFieldMix")->ComputeStatistics("min", Fastest);
} // namespace
