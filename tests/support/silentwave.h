// A RIFF wave of silence, 8-bit mono at 8000 Hz, lasting the seconds given:
// the sound files tests write when a sound's length matters.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport
{
inline std::string SilentWave(float seconds)
{
	const uint32_t dataBytes = static_cast<uint32_t>(seconds * 8000.0f);
	auto le32 = [](uint32_t value) {
		std::string bytes(4, '\0');
		for (int i = 0; i < 4; ++i)
			bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
		return bytes;
	};
	std::string wave = "RIFF" + le32(36 + dataBytes) + "WAVE";
	wave += "fmt " + le32(16);
	wave += std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) + std::string("\x01\x00\x08\x00", 4);
	wave += "data" + le32(dataBytes) + std::string(dataBytes, '\x80');
	return wave;
}
} // namespace testsupport
