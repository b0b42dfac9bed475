// A sound's length from its wave header: the data chunk over the byte rate,
// whatever chunks come between, and 0 for anything that is no usable wave.
#include "engine/services/waveduration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// Shifts out the low byte first whatever the host's own byte order: 8000, which is 0x1F40, becomes
// 40 1F 00 00.
std::string WaveLe32(uint32_t value)
{
	std::string bytes(4, '\0');
	for (int i = 0; i < 4; ++i)
		bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
	return bytes;
}

std::string FmtChunk(uint32_t byteRate)
{
	// The explicit length of 4 keeps the zero bytes; built from the bare literal, the string would
	// end at the first one.
	return "fmt " + WaveLe32(16) + std::string("\x01\x00\x01\x00", 4) + WaveLe32(byteRate) + WaveLe32(byteRate) +
		   std::string("\x01\x00\x08\x00", 4);
}

std::string Riff(const std::string &chunks)
{
	// The stated size counts "WAVE" and the chunks, but not the eight bytes before them.
	return "RIFF" + WaveLe32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
} // namespace

TEST(WaveDurationTest, TheDataChunkOverTheByteRate)
{
	struct Case
	{
		const char *pszName;
		std::string bytes;
		float seconds;
	};
	const std::string data2s = "data" + WaveLe32(16000) + std::string(16000, '\x80');
	// An odd chunk takes a pad byte its size leaves out. 6000 stated bytes at 4000 a second give
	// 1.5 s though two follow. Added to a 32-bit offset, 0xFFFFFFF0 would wrap round.
	const Case cases[] = {
		{"plain", Riff(FmtChunk(8000) + data2s), 2.0f},
		{"odd chunk before the format",
		 Riff("LIST" + WaveLe32(3) + "abc" + std::string(1, '\0') + FmtChunk(8000) + data2s), 2.0f},
		{"data cut short keeps its stated length", Riff(FmtChunk(4000) + "data" + WaveLe32(6000) + "xx"), 1.5f},
		{"no data chunk", Riff(FmtChunk(8000)), 0.0f},
		{"byte rate 0", Riff(FmtChunk(0) + data2s), 0.0f},
		{"not a wave", std::string("RIFX") + std::string(40, 'x'), 0.0f},
		{"empty", std::string(), 0.0f},
		{"chunk size past the end", Riff("junk" + WaveLe32(0xFFFFFFF0u) + FmtChunk(8000) + data2s), 0.0f},
	};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(WaveDuration(c.bytes), c.seconds) << c.pszName;
}
