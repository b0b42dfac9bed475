// TGA files built byte by byte for the reader's and writer's tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tgatest
{
struct CTGAFields
{
	int m_nType = 2;
	int m_nWidth = 1;
	int m_nHeight = 1;
	int m_nPixelBits = 32;
	int m_nDescriptor = 0;
	int m_nMapLength = 0;
	int m_nMapEntryBits = 0;
	int m_nIdLength = 0;
};

inline void AppendWord(std::vector<uint8_t> &bytes, int nWord)
{
	bytes.push_back(static_cast<uint8_t>(nWord & 0xFF));
	bytes.push_back(static_cast<uint8_t>((nWord >> 8) & 0xFF));
}

// The 18 header bytes, then the id (bytes 'a', 'b', ...), the colour map and the data.
inline std::vector<uint8_t> TGABytes(const CTGAFields &f, const std::vector<uint8_t> &map,
									 const std::vector<uint8_t> &data)
{
	std::vector<uint8_t> bytes;
	bytes.push_back(static_cast<uint8_t>(f.m_nIdLength));
	bytes.push_back(f.m_nMapLength > 0 ? 1 : 0);
	bytes.push_back(static_cast<uint8_t>(f.m_nType));
	AppendWord(bytes, 0);
	AppendWord(bytes, f.m_nMapLength);
	bytes.push_back(static_cast<uint8_t>(f.m_nMapEntryBits));
	AppendWord(bytes, 0);
	AppendWord(bytes, 0);
	AppendWord(bytes, f.m_nWidth);
	AppendWord(bytes, f.m_nHeight);
	bytes.push_back(static_cast<uint8_t>(f.m_nPixelBits));
	bytes.push_back(static_cast<uint8_t>(f.m_nDescriptor));
	for (int i = 0; i < f.m_nIdLength; ++i)
		bytes.push_back(static_cast<uint8_t>('a' + i % 26));
	bytes.insert(bytes.end(), map.begin(), map.end());
	bytes.insert(bytes.end(), data.begin(), data.end());
	return bytes;
}

// Pixels of any size laid end to end.
inline std::vector<uint8_t> Flatten(std::initializer_list<std::vector<uint8_t>> pixels)
{
	std::vector<uint8_t> out;
	for (const std::vector<uint8_t> &pixel : pixels)
		out.insert(out.end(), pixel.begin(), pixel.end());
	return out;
}
} // namespace tgatest
