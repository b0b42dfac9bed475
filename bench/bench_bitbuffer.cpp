// Throughput of the bit buffers on a mix of fields such as a user message holds,
// beside memcpy of the same number of bytes.
#include "ostrum1/network/bitbuf.h"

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

void WriteRecord(CBitWriter &writer, const CRecord &record)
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

void BM_BitWriterFieldMix(benchmark::State &state)
{
	std::vector<uint8_t> buffer(BUFFER_BYTES);
	const std::vector<CRecord> &records = Records();
	for (auto _ : state)
	{
		CBitWriter writer(buffer.data(), BUFFER_BYTES);
		for (const CRecord &record : records)
			WriteRecord(writer, record);
		benchmark::DoNotOptimize(writer.IsOverflowed());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(BM_BitWriterFieldMix);

void BM_BitReaderFieldMix(benchmark::State &state)
{
	std::vector<uint8_t> buffer(BUFFER_BYTES);
	CBitWriter writer(buffer.data(), BUFFER_BYTES);
	for (const CRecord &record : Records())
		WriteRecord(writer, record);

	for (auto _ : state)
	{
		CBitReader reader(buffer.data(), BUFFER_BYTES);
		uint32_t sum = 0;
		for (int i = 0; i < RECORDS; ++i)
		{
			sum += static_cast<uint32_t>(reader.ReadBit());
			sum += reader.ReadUnsignedBits(3);
			sum += reader.ReadUInt8();
			sum += static_cast<uint32_t>(reader.ReadSignedBits(11));
			sum += reader.ReadUInt16();
			sum += reader.ReadUInt32();
			sum += static_cast<uint32_t>(reader.ReadFloat());
			sum += reader.ReadUnsignedBits(5);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(BM_BitReaderFieldMix);

void BM_MemcpySameBytes(benchmark::State &state)
{
	std::vector<uint8_t> source(BUFFER_BYTES, 0x5A);
	std::vector<uint8_t> dest(BUFFER_BYTES);
	for (auto _ : state)
	{
		memcpy(dest.data(), source.data(), PAYLOAD_BYTES);
		benchmark::DoNotOptimize(dest.data());
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(BM_MemcpySameBytes);

// The same fields packed on byte boundaries with one memcpy each: what the mix
// costs without bit packing. Bytes are counted as the bit payload above.
template <typename T> uint8_t *Put(uint8_t *pOut, T value)
{
	memcpy(pOut, &value, sizeof(value));
	return pOut + sizeof(value);
}

void BM_MemcpyFieldMix(benchmark::State &state)
{
	std::vector<uint8_t> buffer(RECORDS * 16);
	const std::vector<CRecord> &records = Records();
	for (auto _ : state)
	{
		uint8_t *pOut = buffer.data();
		for (const CRecord &record : records)
		{
			pOut = Put(pOut, static_cast<uint8_t>(record.m_bFlag));
			pOut = Put(pOut, static_cast<uint8_t>(record.m_nKind));
			pOut = Put(pOut, static_cast<uint8_t>(record.m_nByte));
			pOut = Put(pOut, static_cast<int16_t>(record.m_nDelta));
			pOut = Put(pOut, static_cast<uint16_t>(record.m_nWord));
			pOut = Put(pOut, record.m_nId);
			pOut = Put(pOut, record.m_flValue);
			pOut = Put(pOut, static_cast<uint8_t>(record.m_nTail));
		}
		benchmark::DoNotOptimize(pOut);
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(state.iterations() * PAYLOAD_BYTES);
}
BENCHMARK(BM_MemcpyFieldMix);
} // namespace
