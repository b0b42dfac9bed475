// A scratch pad over the real file-system module, rooted at a fresh game
// directory for each test, and the helpers that look at what it wrote.
#pragma once

#include "ostrum1/scratchpad/scratchpad3d.h"
#include "support/tempgamefilesystem.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ScratchPadTest : public ::testing::Test
{
protected:
	static constexpr const char *PAD_FILE = "debug.pad";

	void SetUp() override;

	std::vector<uint8_t> FileBytes() const;
	void WriteFile(const std::vector<uint8_t> &bytes) const;
	// A second pad on the same file that reads it back.
	std::unique_ptr<CScratchPad3D> ReadBack(bool *pbLoaded = nullptr) const;

	testsupport::CTempGameFileSystem m_FileSystem{FILESYSTEM_WRITE_PATH_ID};
	IQFileSystem *m_pFileSystem = m_FileSystem.Get();
};

// Little-endian bytes of the pad's fields, to spell out expected files.
void AppendUInt32(std::vector<uint8_t> &bytes, uint32_t nValue);
void AppendFloat(std::vector<uint8_t> &bytes, float flValue);
void AppendVertex(std::vector<uint8_t> &bytes, const ScratchPadVertex &vertex);
