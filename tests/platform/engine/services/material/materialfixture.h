// MaterialFixture: a material system over a fresh game directory, and the files
// a test writes under its materials/.
#pragma once

#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/materialsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class MaterialFixture : public ::testing::Test
{
protected:
	void SetUp() override { m_Materials.SetFileSystem(m_FileSystem.Get()); }

	// Writes materials/<name> with the text.
	std::filesystem::path WriteMaterialFile(const std::string &name, const std::string &text) const
	{
		const std::filesystem::path path = m_FileSystem.GameDir() / "materials" / name;
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << text;
		return path;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
};
