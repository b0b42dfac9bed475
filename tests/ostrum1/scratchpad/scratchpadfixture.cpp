/*
 * Reads and writes the raw bytes of the pad's file in the test's game directory, so tests can
 * prepare a file or compare it without going through the pad. The append helpers build expected
 * records field by field, each resting on the one before it: vertex, float, 32-bit integer.
 */
#include "scratchpadfixture.h"

#include <bit>
#include <fstream>
#include <iterator>

void ScratchPadTest::SetUp()
{
	ASSERT_NE(m_pFileSystem, nullptr);
}

std::vector<uint8_t> ScratchPadTest::FileBytes() const
{
	// A file that cannot be opened gives an empty vector, the same answer as an empty file.
	std::ifstream file(m_FileSystem.GameDir() / PAD_FILE, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void ScratchPadTest::WriteFile(const std::vector<uint8_t> &bytes) const
{
	std::ofstream file(m_FileSystem.GameDir() / PAD_FILE, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<CScratchPad3D> ScratchPadTest::ReadBack(bool *pbLoaded) const
{
	auto pPad = std::make_unique<CScratchPad3D>(PAD_FILE, m_pFileSystem, false);
	bool bLoaded = pPad->LoadCommandsFromFile();
	if (pbLoaded)
		*pbLoaded = bLoaded;
	return pPad;
}

void AppendUInt32(std::vector<uint8_t> &bytes, uint32_t nValue)
{
	// Shifting gives the lowest byte first whatever the host's byte order: 0xAABBCCDD becomes DD,
	// CC, BB, AA.
	for (int i = 0; i < 4; ++i)
		bytes.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

void AppendFloat(std::vector<uint8_t> &bytes, float flValue)
{
	AppendUInt32(bytes, std::bit_cast<uint32_t>(flValue));
}

void AppendVertex(std::vector<uint8_t> &bytes, const ScratchPadVertex &vertex)
{
	for (int i = 0; i < 3; ++i)
		AppendFloat(bytes, vertex.m_vecPos[i]);
	for (int i = 0; i < 3; ++i)
		AppendFloat(bytes, vertex.m_vecColour[i]);
	AppendFloat(bytes, vertex.m_flAlpha);
}
