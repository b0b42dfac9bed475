// The bytes of a cache file on disk: read whole, written back, and a
// little-endian 32-bit field patched, for the tests that damage cache files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace cachefiletest
{
inline std::vector<uint8_t> FileBytes(const std::filesystem::path &path)
{
	std::ifstream file(path, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path &path, const std::vector<uint8_t> &bytes)
{
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutInt32(std::vector<uint8_t> &bytes, size_t position, int32_t value)
{
	for (size_t i = 0; i < 4; ++i)
		bytes[position + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}
} // namespace cachefiletest
